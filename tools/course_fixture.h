#pragma once
// The world a course sample's claim is run in: a headless engine with an in-memory store, the nodes of
// the claim's fixture, the sample's component on one of them, and what a check may do to it (frames,
// taps, axes, keys, focus, collisions) or ask of it (the log, labels, the store, the loaded scene). The
// generated checks (see course_claims.h) derive from it, so a claim's lines name these members as they
// are.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "scene/api.h"
#include "scene/engine.h"
#include "scene/interaction.h"
#include "scene/links.h"
#include "scene/log.h"
#include "scene/registry.h"
#include "scene/store.h"

namespace claims {

using namespace scene;

// The build list a sample loads scenes from, by name or index. Each of them is the fixture built anew; the
// first is built when the check starts.
inline const std::vector<std::string> kBuildList{"Menu", "Level1", "Level2", "Level3"};

// What a world may have beyond the engine's own components: the app's component types and a physics world
// (practice's tune exercises run the lessons' demos). A course claim's world has neither.
struct WorldSetup {
    std::function<void(ComponentRegistry&)> registerTypes;
    std::function<std::unique_ptr<PhysicsWorld>(Engine&)> makePhysics;
};

class World {
public:
    // `where` names the sample in messages ("content/dialogue.yaml row 5 (en)"); `lang` is "en" or "tr".
    World(std::string where, std::string lang, const std::string& contentDir, const WorldSetup& setup = {});
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The claim's steps, written by the generator.
    virtual void run() = 0;

    // Builds the fixture scene (scene-file nodes) and runs its creation hooks.
    void load(const std::string& nodes);
    // Puts `component` on the node at `path` (empty: a node "Sample" made under the root) and returns it.
    template <class T>
    T& attach(const std::string& path, std::unique_ptr<T> component) {
        T& c = *component;
        holder(path).attach(std::move(component));
        return c;
    }

    // The first component of the registered type `typeName` that the fixture's scene file built.
    template <class T>
    T& built(const std::string& typeName) {
        auto* c = dynamic_cast<T*>(engine_->scene().firstComponent(typeName));
        if (!c) throw std::runtime_error("the fixture's nodes build no " + typeName);
        return *c;
    }
    // Where a check registers the sample's component, for the fixture's scene file to build it.
    ComponentRegistry& registry() { return registry_; }

    // What a sample's context field is set to from a fixture node: the node itself (Node&, Node*, NodeRef),
    // one of its widgets or components (by reference, pointer or ref).
    template <class T>
    T bind(const std::string& path);

    // ---- steps ----
    void frames(int count);
    // As many frames of 1/60 s as make `seconds` of real time.
    void seconds(double seconds);
    // A tap on the node: a button's click, a toggle's flip or a dropdown's opening, else the pointer-down
    // and pointer-up callbacks of its components.
    void tap(const std::string& path);
    // A finger's press and release at the centre of the node's rect on the canvas: whatever the pointer
    // reaches there is tapped (the topmost button, toggle or dropdown, the pointer callbacks of the node
    // under it), so a node placed elsewhere by the transform tree misses. Stops the check when the node has
    // no rect or is a control that another covers there.
    void touch(const std::string& path);
    void axis(const std::string& name, float value);
    void press(const std::string& keyName);
    void release(const std::string& keyName);
    void focus(bool focused);
    void quit();
    void collide(const std::string& a, const std::string& b);
    void trigger(const std::string& a, const std::string& b);
    void show(const std::string& path);
    void hide(const std::string& path);
    // Asks for the node's removal, carried out at the end of the next frame.
    void remove(const std::string& path);

    // ---- what a claim asks ----
    // The text of one language: pick("Hello", "Merhaba").
    const char* pick(const char* en, const char* tr) const { return lang_ == "en" ? en : tr; }
    bool logged(const std::string& line) const;
    int logCount(const std::string& line) const;
    std::vector<std::string> logLines() const { return log_.all(); }
    Node* find(const std::string& path) const;
    Node& node(const std::string& path) const;
    // A label's text: a TextLabel's or a RichLabel's.
    std::string text(const std::string& path) const;
    // Whether the node's SoundSource is playing.
    bool playing(const std::string& path) const;
    // The name of the scene built last (kBuildList), and how many were built.
    std::string loadedScene() const;
    static const std::vector<std::string>& buildList() { return kBuildList; }
    int scenesBuilt() const { return built_; }
    KeyValueStore& store() { return store_; }
    Engine& engine() { return *engine_; }
    Scene& currentScene() { return engine_->scene(); }

    // Values a sample's `then` lines keep for the steps after it.
    std::map<std::string, double> noted;

    // Records a claim; a false one is reported with the course file's line. A claim checked on every frame
    // counts once.
    void expect(bool holds, const char* claim, int line);

    // The check's own handle on the sample's component: a step that names `sample` after a frame in which
    // the sample's code removed its node would read freed memory, so it asks first (the generator writes
    // `if (sampleGone(LINE)) return;` ahead of it).
    void watch(const Component& sample) {
        sample_ = sample.handle();
        watching_ = true;
    }
    // True, with a failure at `line`, when the watched sample is gone; the check then ends there.
    bool sampleGone(int line);

    struct Failure {
        int line;
        std::string message;
        bool sampleGone = false;  // the step could not run: the sample's component was removed
    };
    const std::vector<Failure>& failures() const { return failures_; }
    int claims() const { return static_cast<int>(checked_.size()); }
    const std::string& where() const { return where_; }

private:
    Node& holder(const std::string& path);
    template <class W>
    W& widget(const std::string& path);

    std::string where_, lang_;
    DebugLog log_{false};
    MemoryStore store_;
    RecordingLinkOpener links_;
    ComponentRegistry registry_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Interaction> pointer_;
    std::string nodes_;
    int lastBuilt_ = -1;
    int built_ = 0;
    Handle<Component> sample_;
    bool watching_ = false;
    std::set<int> checked_;  // the course file lines of the claims checked
    std::vector<Failure> failures_;
};

template <class W>
W& World::widget(const std::string& path) {
    Node& n = node(path);
    W* w = n.component<W>();
    if (!w) throw std::runtime_error("the fixture node '" + path + "' has none of the kind the field needs");
    return *w;
}

template <class T>
T World::bind(const std::string& path) {
    using Plain = std::remove_cvref_t<T>;
    if constexpr (std::is_reference_v<T>) {
        if constexpr (std::is_same_v<Plain, Node>) {
            return node(path);
        } else {
            return widget<Plain>(path);
        }
    } else if constexpr (std::is_pointer_v<T>) {
        using Pointee = std::remove_pointer_t<T>;
        if constexpr (std::is_same_v<Pointee, Node>) {
            return &node(path);
        } else {
            return &widget<Pointee>(path);
        }
    } else if constexpr (std::is_same_v<Plain, NodeRef>) {
        return node(path).handle();
    } else {
        // WidgetRef<W> and ComponentRef<W>.
        Plain ref;
        if constexpr (requires { ref.node; }) {
            ref.node = node(path).handle();
        } else if (auto* c = node(path).component<std::remove_pointer_t<decltype(ref.get())>>()) {
            ref = Plain(*c);
        }
        if (!ref)
            throw std::runtime_error("the fixture node '" + path + "' has none of the kind the field needs");
        return ref;
    }
}

// The world a course sample's check runs in: the app's own physics, so that claims about motion hold or fail
// for real (defined by the claims runner, which links the physics backend).
WorldSetup claimsSetup();

// One generated check: which sample, and how to make its world.
struct Claim {
    std::string file;   // "content/dialogue.yaml"
    std::string where;  // "row 5"
    std::string lang;
    std::function<std::unique_ptr<World>(const std::string& contentDir)> make;
};

}  // namespace claims
