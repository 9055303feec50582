#pragma once
// Components: the app's behaviours, attached to nodes. The scene calls their hooks in this order:
//
//   onCreate       once, when the node first becomes active in hierarchy (at load for nodes active then)
//   onEnable       every time the node becomes active in hierarchy (right after onCreate the first time)
//   onStart        once, at the start of the first frame after it was enabled, before its first onFrame
//   onPhysicsStep  at every fixed physics step (0.02 s of scaled time), before the world moves
//   onCollisionBegin  after the physics step in which a collision with `other` began
//   onTriggerBegin    after the physics step in which a body began to overlap this node's sensor (or
//                     this node's body began to overlap another's sensor)
//   onFrame        every frame
//   onLateFrame    every frame, after every component's onFrame
//   onShown        when the node's rect comes onto the canvas while the component is enabled
//   onHidden       when it leaves the canvas, or the component is disabled while shown
//   onDraw         every frame, in the immediate-mode draw pass after the frame hooks and timers
//   onDisable      every time the node stops being active in hierarchy, or the component is switched off
//                  with setEnabled(false); its repeating calls and routines end
//   onDestroy      when its node is removed (end of frame) or the scene is torn down, if it was created
//
// Besides these, onPointerDown/Up/Enter/Exit/Drag follow the pointer over the node's rect, onFocusChanged
// tells when the app goes to the background and back, and onQuit runs once when the app closes.
//
// Showing a node runs onCreate/onEnable of everything under it before setActive returns; hiding runs
// onDisable. Only components that are enabled receive onStart, onPhysicsStep, onFrame, onDraw and
// onCollisionBegin.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "scene/handle.h"
#include "scene/routine.h"

namespace scene {

class Engine;
class Gui;
class Input;
class Node;
class Prefs;
class Scene;
class SceneLoader;
class Sound;
class Time;

class Component {
public:
    Component() = default;
    // A copy (for copied nodes) shares no state with the original: it is created and enabled anew.
    Component(const Component& other) : typeName_(other.typeName_), enabledSelf_(other.enabledSelf_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() {}
    virtual void onCollisionBegin(Node& /*other*/) {}
    virtual void onTriggerBegin(Node& /*other*/) {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onShown() {}
    virtual void onHidden() {}
    virtual void onPointerDown() {}
    virtual void onPointerUp() {}
    virtual void onPointerEnter() {}
    virtual void onPointerExit() {}
    virtual void onPointerDrag() {}
    virtual void onFocusChanged(bool /*focused*/) {}
    virtual void onQuit() {}
    virtual void onDraw(Gui& /*gui*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Runs once when the scene file is imported, before anything is activated: the place for
    // authoring-time checks and fills.
    virtual void onImport() {}

    Node& node() const { return *node_; }
    Scene& scene() const;
    Engine& engine() const;
    const std::string& typeName() const { return typeName_; }
    Handle<Component> handle() const { return Handle<Component>(life_.watch()); }

    bool created() const { return created_; }
    // Whether the engine calls this component now: switched on and on a node active in hierarchy.
    bool enabled() const { return enabled_; }
    // The component's own switch. Off, it gets no calls while the rest of the node goes on working.
    bool enabledSelf() const { return enabledSelf_; }
    void setEnabled(bool on);

    // Timed calls, on scaled time. `call` is a lambda (`[this] { spawn(); }`) or a member function of this
    // component (`&Spawner::spawn`). repeat calls first after `delay`, then every `period` seconds; callLater
    // calls once after `delay`. Both return an id that cancelRepeat takes; a member function's calls can
    // also be cancelled by naming it again. A component's timed calls all end when it is disabled.
    int repeat(std::function<void()> call, double delay, double period);
    int callLater(std::function<void()> call, double delay);
    void cancelRepeat(int id);
    template <class T>
    int repeat(void (T::*method)(), double delay, double period) {
        return addTimed(bound(method), keyOf(method), delay, period);
    }
    template <class T>
    int callLater(void (T::*method)(), double delay) {
        return addTimed(bound(method), keyOf(method), delay, 0);
    }
    template <class T>
    void cancelRepeat(void (T::*method)()) {
        cancelTimed(keyOf(method));
    }
    // A method named in a text would be looked up when the call is due and could miss without a sound:
    // timed calls take the method itself.
    template <size_t N>
    int repeat(const char (&)[N], double, double) {
        static_assert(N == 0, "repeat takes a callable: repeat([this] { spawn(); }, delay, period)");
        return 0;
    }
    template <size_t N>
    int callLater(const char (&)[N], double) {
        static_assert(N == 0, "callLater takes a callable: callLater([this] { explode(); }, delay)");
        return 0;
    }

    // Runs `routine` at once up to its first wait; the id stops it early. Routines end at disable.
    int startRoutine(Routine routine);
    void stopRoutine(int id);
    void stopAllRoutines();

    // The services a script uses: the debug log, time, input, saved settings and scene loading.
    void log(std::string_view line) const;
    Time time() const;
    Input& input() const;
    Prefs prefs() const;
    SceneLoader sceneLoader() const;
    // The audio of the scene: clips played at a point, with no source of their own.
    Sound& sound() const;
    // The screen in pixels.
    int screenWidth() const;
    int screenHeight() const;
    // A uniformly distributed whole number from `from` up to but not including `to`.
    int randomRange(int from, int to) const;

private:
    friend class Scene;
    friend class Node;
    friend class ComponentRegistry;
    template <class T>
    std::function<void()> bound(void (T::*method)()) {
        static_assert(std::is_base_of_v<Component, T>, "a timed call runs a member function of a component");
        T* self = dynamic_cast<T*>(this);
        if (!self) throw std::logic_error(typeName_ + " has no method of " + typeid(T).name() + " to call");
        return [self, method] { (self->*method)(); };
    }
    // A member function's identity: its class and the bytes of its pointer.
    template <class T>
    static std::string keyOf(void (T::*method)()) {
        std::string key = typeid(T).name();
        key.append(reinterpret_cast<const char*>(&method), sizeof method);
        return key;
    }
    int addTimed(std::function<void()> call, std::string key, double delay, double period);
    void cancelTimed(const std::string& key);
    Node* node_ = nullptr;
    std::string typeName_;
    bool created_ = false;
    bool enabled_ = false;
    bool started_ = false;
    bool enabledSelf_ = true;
    bool shown_ = false;
    size_t enabledSlot_ = 0;
    Lifetime<Component> life_{this};
};

// A checkable reference to a component of type T.
template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    explicit ComponentRef(const T& c) : h_(c.handle()) {}
    explicit ComponentRef(Handle<Component> h) : h_(std::move(h)) {}
    T* get() const { return static_cast<T*>(h_.get()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    const Handle<Component>& handle() const { return h_; }

private:
    Handle<Component> h_;
};

}  // namespace scene
