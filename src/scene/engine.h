#pragma once
// The engine: the context every component reaches the world through. It owns the current scene and runs
// the frame; the store, log, link opener and component registry are given to it by the app.
//
// One frame, in this order:
//   1. the clock advances (scaled delta = real delta x time scale)
//   2. start hooks of components enabled since the last frame
//   3. fixed physics steps for the scaled time that has built up (0.02 s each): step hooks, the world,
//      then collision-begin hooks (never from inside the world's step, which may not be changed then)
//   4. frame hooks
//   5. due repeating calls, then the frame tasks of platform services (a simulated ads service, say)
//   6. the immediate-mode draw pass
//   7. removals, then the store commit (one transaction for the frame), then a requested scene reload:
//      last, so that nothing of this frame touches a node that is gone.
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "scene/audio.h"
#include "scene/gui.h"
#include "scene/input.h"
#include "scene/links.h"
#include "scene/log.h"
#include "scene/registry.h"
#include "scene/routine.h"
#include "scene/scene.h"
#include "scene/store.h"
#include "scene/timers.h"

namespace scene {

// The 2D physics world behind node bodies; the engine steps it and turns its contacts into hooks.
class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    // Moves every body by `dt` seconds and writes node positions; calls `begin` for every pair whose
    // contact began in this step, after the step has finished; `trigger` when one of them is a sensor.
    virtual void step(double dt, const std::function<void(Node&, Node&, bool trigger)>& begin) = 0;
    // A node was removed or the scene torn down: forget its body.
    virtual void forget(Node& node) = 0;
    // Copies the body of `from` onto `to`.
    virtual void copyBody(const Node& from, Node& to) = 0;
};

class Engine {
public:
    static constexpr double kPhysicsStep = 0.02;

    Engine(ComponentRegistry& registry, KeyValueStore& store, DebugLog& log, LinkOpener& links);
    ~Engine();

    ComponentRegistry& registry() { return registry_; }
    KeyValueStore& store() { return store_; }
    DebugLog& log() { return log_; }
    LinkOpener& links() { return links_; }
    Clock& clock() { return clock_; }
    TimerQueue& timers() { return timers_; }
    RoutineQueue& routines() { return routines_; }
    Input& input() { return input_; }
    Sound& sound() { return sound_; }
    Gui& gui() { return gui_; }
    Scene& scene() { return *scene_; }
    bool hasScene() const { return scene_ != nullptr; }

    // Input axes from -1 to 1, held by the window or the driver (see Input::axis).
    float axis(const std::string& name) const { return input_.axis(name); }
    void setAxis(const std::string& name, float value) { input_.setAxis(name, value); }
    // A uniformly distributed integer in [from, to).
    int randomRange(int from, int to);
    void seed(uint64_t s) { random_.seed(s); }

    void setPhysics(std::unique_ptr<PhysicsWorld> physics);
    PhysicsWorld* physics() { return physics_.get(); }

    // App-wide services (course content and the like), one per type.
    template <class T>
    void provide(std::shared_ptr<T> service) {
        services_[typeid(T)] = std::const_pointer_cast<void>(std::static_pointer_cast<const void>(service));
    }
    template <class T>
    std::shared_ptr<T> serviceHandle() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    template <class T>
    T* service() const {
        return serviceHandle<T>().get();
    }

    // Platform work outside the scene, run every frame after the repeating calls with the real frame time.
    void addFrameTask(std::function<void(double unscaledDelta)> task) {
        frameTasks_.push_back(std::move(task));
    }

    // Builds the scene with a build index; set by the app. May throw LoadError.
    using SceneFactory = std::function<std::unique_ptr<Scene>(Engine&, int buildIndex)>;
    void setSceneFactory(SceneFactory factory) { factory_ = std::move(factory); }
    // Replaces the current scene at once: tears the old one down, builds the new one, runs its creation
    // hooks and then its start hooks.
    void loadScene(int buildIndex);
    // Carried out after the current frame.
    void requestReload(int buildIndex) { reloadRequest_ = buildIndex; }
    // The build list: scene names in build-index order, for loading by name. Set by the app.
    void setSceneNames(std::vector<std::string> names) { sceneNames_ = std::move(names); }
    const std::vector<std::string>& sceneNames() const { return sceneNames_; }
    // Asks for the scene with this name or build index after the current frame; one log line and nothing
    // else when there is no such scene.
    void requestLoad(const std::string& name);
    void requestLoad(int buildIndex);

    // The app went to the background (false) or came back (true): every enabled component hears it.
    void setFocus(bool focused);
    bool focused() const { return focused_; }

    void runFrame(double unscaledDelta);
    // Tells every enabled component onQuit (once), then commits what is pending; called at a normal exit.
    void shutdown();

    long frameCount() const { return frames_; }
    int reloadCount() const { return reloads_; }

    // What the app is about to show next (the panel ahead of the one shown): the renderer prepares what
    // these nodes draw, hidden as they are, in frames with time to spare, so that showing them lays out
    // and bakes nothing, and the sound output is opened when they hold a sound source. Handles, so a node
    // freed meanwhile is simply skipped.
    void setShownNext(std::vector<NodeRef> nodes);
    const std::vector<NodeRef>& shownNext() const { return shownNext_; }
    // Likewise a label that stays shown but will take `text` next (a line that follows the panel): one
    // text for each label, the last one set.
    struct TextAhead {
        NodeRef label;
        std::string text;
    };
    void setTextAhead(const Node& label, std::string text);
    const std::vector<TextAhead>& textsAhead() const { return textsAhead_; }

    // Called by Scene::copy to carry over what lives outside the node (its body).
    void copyExtras(const Node& from, Node& to);
    // Called when a node is freed.
    void nodeGone(Node& node);

private:
    ComponentRegistry& registry_;
    KeyValueStore& store_;
    DebugLog& log_;
    LinkOpener& links_;
    Clock clock_;
    TimerQueue timers_;
    RoutineQueue routines_;
    Input input_;
    Sound sound_;
    Gui gui_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Scene> scene_;
    SceneFactory factory_;
    std::map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::function<void(double)>> frameTasks_;
    std::vector<std::string> sceneNames_;
    std::vector<NodeRef> shownNext_;
    std::vector<TextAhead> textsAhead_;
    bool focused_ = true;
    bool quit_ = false;
    std::mt19937_64 random_{0};
    double physicsBacklog_ = 0;
    long frames_ = 0;
    int reloads_ = 0;
    int reloadRequest_ = -1;
};

}  // namespace scene
