/*
 * Drives one scene at a time through its life: loads it, advances it frame by frame and tells its
 * components of focus changes and the app's end. runFrame fixes the order of the phases, from
 * starts and physics through frame hooks, timers and drawing to removals, and a reload asked for
 * meanwhile waits for the frame's end. A scene has to be loaded before the first runFrame, while a
 * physics world is optional.
 */
#include "scene/engine.h"

#include <algorithm>

#include "scene/anchors.h"
#include "scene/audio.h"

namespace scene {

Engine::Engine(ComponentRegistry& registry, KeyValueStore& store, DebugLog& log, LinkOpener& links)
    : registry_(registry), store_(store), log_(log), links_(links), sound_(log, "content/sounds") {}

Engine::~Engine() {
    // The scene goes first, so that physics_ is still there if a node's teardown reaches nodeGone.
    scene_.reset();
    physics_.reset();
}

void Engine::requestLoad(const std::string& name) {
    auto it = std::find(sceneNames_.begin(), sceneNames_.end(), name);
    if (it == sceneNames_.end()) {
        log_.write("SceneLoader: no scene named '" + name + "' in the build list");
        return;
    }
    requestReload(static_cast<int>(it - sceneNames_.begin()));
}

void Engine::requestLoad(int buildIndex) {
    // Without a build list the app has the one scene it was started with.
    int count = sceneNames_.empty() ? 1 : static_cast<int>(sceneNames_.size());
    if (buildIndex < 0 || buildIndex >= count) {
        log_.write("SceneLoader: no scene with build index " + std::to_string(buildIndex) +
                   " (the build list has " + std::to_string(count) + ")");
        return;
    }
    requestReload(buildIndex);
}

void Engine::setFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    if (scene_) scene_->forEachEnabledComponent([focused](Component& c) { c.onFocusChanged(focused); });
}

int Engine::randomRange(int from, int to) {
    // The top is excluded: (0, 3) gives 0, 1 or 2. An empty range gives `from`, as the
    // distribution needs its lower bound no greater than its upper.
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

    // A frame of 0.05 s with no backlog runs two steps and carries 0.01 s over to the next.
    physicsBacklog_ += clock_.delta();
    // A hair of slack so that 50 frames of 0.02 s add up to 50 steps despite rounding.
    while (physicsBacklog_ >= kPhysicsStep - 1e-9) {
        physicsBacklog_ -= kPhysicsStep;
        scene_->runPhysicsStep();
        if (physics_) {
            physics_->step(kPhysicsStep, [this](Node& a, Node& b, bool trigger) {
                scene_->deliverCollision(a, b, trigger);
            });
        }
    }

    scene_->runFrame();
    applyAnchors(scene_->root());
    timers_.run(clock_.time());
    routines_.run(clock_.time());
    sound_.update(unscaledDelta);
    for (auto& task : frameTasks_) task(unscaledDelta);
    gui_.beginFrame();
    scene_->runDraw(gui_);

    scene_->processRemovals();
    store_.commit();
    input_.endFrame();
    ++frames_;
    // Loading comes last, once no hook of the old scene is running. The request is cleared
    // beforehand so that one made while the new scene starts survives to the next frame.
    if (reloadRequest_ >= 0) {
        int index = reloadRequest_;
        reloadRequest_ = -1;
        ++reloads_;
        loadScene(index);
    }
}

// quit_ keeps onQuit to a single run, while the store is committed on every call.
void Engine::shutdown() {
    if (!quit_ && scene_) {
        quit_ = true;
        scene_->forEachEnabledComponent([](Component& c) { c.onQuit(); });
    }
    store_.commit();
}

void Engine::setShownNext(std::vector<NodeRef> nodes) {
    shownNext_ = std::move(nodes);
    auto holdsSound = [](const Node& n, auto& self) -> bool {
        if (n.component<SoundSource>()) return true;
        for (const auto& child : n.children())
            if (self(*child, self)) return true;
        return false;
    };
    for (const NodeRef& next : shownNext_)
        if (const Node* n = next.get(); n && holdsSound(*n, holdsSound)) sound().prepareDevice();
}

void Engine::setTextAhead(const Node& label, std::string text) {
    // Drops the label's earlier text and entries whose label is gone, so each label has at most
    // one.
    std::erase_if(textsAhead_, [&](const TextAhead& t) { return !t.label.get() || t.label.get() == &label; });
    textsAhead_.push_back({label.handle(), std::move(text)});
}

void Engine::copyExtras(const Node& from, Node& to) {
    if (physics_) physics_->copyBody(from, to);
}

void Engine::nodeGone(Node& node) {
    if (physics_) physics_->forget(node);
}

}  // namespace scene
