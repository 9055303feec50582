#include "scene/engine.h"

#include <algorithm>

namespace scene {

Engine::Engine(ComponentRegistry& registry, KeyValueStore& store, DebugLog& log, LinkOpener& links)
    : registry_(registry), store_(store), log_(log), links_(links) {}

Engine::~Engine() {
    scene_.reset();
    physics_.reset();
}

float Engine::axis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Engine::setAxis(const std::string& name, float value) {
    axes_[name] = std::clamp(value, -1.0f, 1.0f);
}

int Engine::randomRange(int from, int to) {
    if (to <= from) return from;
    return std::uniform_int_distribution<int>(from, to - 1)(random_);
}

void Engine::setPhysics(std::unique_ptr<PhysicsWorld> physics) {
    physics_ = std::move(physics);
}

void Engine::loadScene(int buildIndex) {
    // The old scene goes first: its components' destroy hooks must not see the new one.
    scene_.reset();
    scene_ = factory_(*this, buildIndex);
    scene_->activateAll();
    scene_->runStarts();
}

void Engine::runFrame(double unscaledDelta) {
    clock_.advance(unscaledDelta);
    scene_->runStarts();

    physicsBacklog_ += clock_.delta();
    // A hair of slack so that 50 frames of 0.02 s add up to 50 steps despite rounding.
    while (physicsBacklog_ >= kPhysicsStep - 1e-9) {
        physicsBacklog_ -= kPhysicsStep;
        scene_->runPhysicsStep();
        if (physics_) {
            physics_->step(kPhysicsStep, [this](Node& a, Node& b) { scene_->deliverCollision(a, b); });
        }
    }

    scene_->runFrame();
    timers_.run(clock_.time(), registry_, log_);
    for (auto& task : frameTasks_) task(unscaledDelta);
    gui_.beginFrame();
    scene_->runDraw(gui_);

    scene_->processRemovals();
    store_.commit();
    ++frames_;
    if (reloadRequest_ >= 0) {
        int index = reloadRequest_;
        reloadRequest_ = -1;
        ++reloads_;
        loadScene(index);
    }
}

void Engine::shutdown() {
    store_.commit();
}

void Engine::copyExtras(const Node& from, Node& to) {
    if (physics_) physics_->copyBody(from, to);
}

void Engine::nodeGone(Node& node) {
    if (physics_) physics_->forget(node);
}

}  // namespace scene
