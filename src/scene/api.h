#pragma once
// The scripting API: everything a component needs, in one include. A script is a class derived from
// Component that overrides the callbacks it needs and reaches the world through node(), scene(), time(),
// input(), prefs(), log() and the routines and timed calls of Component. The course teaches exactly this.
//
// One unit of length for everything a script places or moves: 1 unit is 100 canvas pixels and one metre of
// the physics world. Positions, distances, speeds (units per second), forces, body moves (moveTo) and copies
// are all in it. The canvas, 1920 by 1080 pixels, is 19.2 by 10.8 units, with the scene's origin (0, 0) at
// its centre and y pointing up, so "3 units a second" crosses the screen in about 6 seconds. A node's
// position is measured from its parent (Transform); a copy's position too (Scene::copy); bodies and
// worldPosition() work in the scene.
#include <string>

#include "scene/animation.h"
#include "scene/audio.h"
#include "scene/body.h"
#include "scene/component.h"
#include "scene/gui.h"
#include "scene/input.h"
#include "scene/math.h"
#include "scene/node.h"
#include "scene/numbers.h"
#include "scene/routine.h"
#include "scene/scene.h"
#include "scene/store.h"
#include "scene/widgets.h"

namespace scene {

class Clock;
class Engine;

// Game time, as a script reads it. Frame delta, time since start and the timers follow the time scale.
class Time {
public:
    explicit Time(Clock& clock) : clock_(clock) {}
    // Seconds the last frame took, scaled.
    float delta() const;
    // Seconds between two physics steps: always 0.02 of scaled time.
    float physicsDelta() const;
    // Scaled seconds since the game started, as of the start of this frame.
    double sinceStart() const;
    // How fast time runs: 1 normal, 0.25 slow motion, 0 stopped. Negative values count as 0.
    float scale() const;
    void setScale(float scale);

private:
    Clock& clock_;
};

// Saved settings: values kept on the device under a key, integers and texts. Writes are kept at the end of
// the frame anyway; save() writes them at once.
class Prefs {
public:
    explicit Prefs(KeyValueStore& store) : store_(store) {}
    // 0 or the empty text when the key was never written (or holds the other kind).
    int getInt(const std::string& key) const { return store_.getInt(key); }
    std::string getText(const std::string& key) const { return store_.getText(key); }
    void setInt(const std::string& key, int value) { store_.setInt(key, value); }
    void setText(const std::string& key, const std::string& value) { store_.setText(key, value); }
    bool has(const std::string& key) const { return store_.has(key); }
    void remove(const std::string& key) { store_.remove(key); }
    void removeAll() { store_.deleteAll(); }
    // True when everything reached storage.
    bool save() { return store_.commit(); }

private:
    KeyValueStore& store_;
};

// Switches scenes: the current one is torn down and the new one built, once this frame is over. A scene is
// named by its name in the build list or by its build index there.
class SceneLoader {
public:
    explicit SceneLoader(Engine& engine) : engine_(engine) {}
    void load(const std::string& name);
    void load(int buildIndex);

private:
    Engine& engine_;
};

// Small math helpers.
namespace Math {
// The value `t` of the way from `a` to `b`, with `t` held between 0 and 1.
inline float lerp(float a, float b, float t) {
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return a + (b - a) * t;
}
template <class T>
T max(T a, T b) {
    return a < b ? b : a;
}
template <class T>
T min(T a, T b) {
    return b < a ? b : a;
}
float pow(float base, float exponent);
}  // namespace Math

}  // namespace scene
