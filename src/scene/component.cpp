/*
 * Connects a script's calls to the engine's services. Each call goes from the node to its scene
 * and on to the engine, so a component must be on a node before it uses them; setEnabled() is the
 * one that checks. Timed calls and routines are registered with the component as their owner,
 * which lets them be cancelled by owner. Time, Prefs and SceneLoader are handed out as small
 * values that refer to the engine's own objects.
 */
#include "scene/component.h"

#include <cmath>

#include "scene/api.h"
#include "scene/engine.h"
#include "scene/node.h"
#include "scene/scene.h"

namespace scene {

Scene& Component::scene() const {
    return node_->scene();
}
Engine& Component::engine() const {
    return node_->scene().engine();
}

// Start times come from the scaled clock, so slow motion stretches delays and periods alike.
// callLater() passes a period of 0 for a call that does not repeat.
int Component::addTimed(std::function<void()> call, std::string key, double delay, double period) {
    Engine& e = engine();
    return e.timers().add(*this, std::move(call), std::move(key), e.clock().time(), delay, period);
}

int Component::repeat(std::function<void()> call, double delay, double period) {
    return addTimed(std::move(call), {}, delay, period);
}

int Component::callLater(std::function<void()> call, double delay) {
    return addTimed(std::move(call), {}, delay, 0);
}

void Component::cancelRepeat(int id) {
    engine().timers().cancel(id);
}

void Component::cancelTimed(const std::string& key) {
    engine().timers().cancel(*this, key);
}

// Without a node there is no scene to carry out the switch, so only the component's own wish is
// stored.
void Component::setEnabled(bool on) {
    if (node_) {
        scene().setEnabled(*this, on);
    } else {
        enabledSelf_ = on;
    }
}

// Returns 0 when nothing was started, which includes a routine that has already finished.
int Component::startRoutine(Routine routine) {
    // A disabled component runs no routines: the call does nothing.
    if (!enabled_ || routine.done()) return 0;
    Engine& e = engine();
    return e.routines().start(*this, std::move(routine), e.clock().time());
}

void Component::stopRoutine(int id) {
    engine().routines().stop(id);
}

void Component::stopAllRoutines() {
    engine().routines().stopAll(*this);
}

void Component::log(std::string_view line) const {
    engine().log().write(line);
}

// Setting the scale through this temporary changes the engine's clock, and so the whole game.
Time Component::time() const {
    return Time(engine().clock());
}

Input& Component::input() const {
    return engine().input();
}

Prefs Component::prefs() const {
    return Prefs(engine().store());
}

int Component::screenWidth() const {
    return engine().gui().screenWidth;
}

int Component::screenHeight() const {
    return engine().gui().screenHeight;
}

int Component::randomRange(int from, int to) const {
    return engine().randomRange(from, to);
}

Sound& Component::sound() const {
    return engine().sound();
}

SceneLoader Component::sceneLoader() const {
    return SceneLoader(engine());
}

void SceneLoader::load(const std::string& name) {
    engine_.requestLoad(name);
}

void SceneLoader::load(int buildIndex) {
    engine_.requestLoad(buildIndex);
}

float Time::delta() const {
    return static_cast<float>(clock_.delta());
}
// A constant, whatever the time scale or the last frame's length.
float Time::physicsDelta() const {
    return static_cast<float>(Engine::kPhysicsStep);
}
double Time::sinceStart() const {
    return clock_.time();
}
float Time::scale() const {
    return static_cast<float>(clock_.timeScale());
}
void Time::setScale(float scale) {
    clock_.setTimeScale(scale);
}

float Math::pow(float base, float exponent) {
    return std::pow(base, exponent);
}

}  // namespace scene
