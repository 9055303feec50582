#pragma once
// Components: the app's behaviours, attached to nodes. The scene calls their hooks in this order:
//
//   onCreate       once, when the node first becomes active in hierarchy (at load for nodes active then)
//   onEnable       every time the node becomes active in hierarchy (right after onCreate the first time)
//   onStart        once, at the start of the first frame after it was enabled, before its first onFrame
//   onPhysicsStep  at every fixed physics step (0.02 s of scaled time), before the world moves
//   onCollisionBegin  after the physics step in which a collision with `other` began
//   onFrame        every frame
//   onDraw         every frame, in the immediate-mode draw pass after the frame hooks and timers
//   onDisable      every time the node stops being active in hierarchy; its repeating calls are cancelled
//   onDestroy      when its node is removed (end of frame) or the scene is torn down, if it was created
//
// Showing a node runs onCreate/onEnable of everything under it before setActive returns; hiding runs
// onDisable. Only components that are enabled receive onStart, onPhysicsStep, onFrame, onDraw and
// onCollisionBegin.
#include <memory>
#include <string>

#include "scene/handle.h"

namespace scene {

class Engine;
class Gui;
class Node;
class Scene;

class Component {
public:
    Component() = default;
    // A copy (for copied nodes) shares no state with the original: it is created and enabled anew.
    Component(const Component& other) : typeName_(other.typeName_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() {}
    virtual void onCollisionBegin(Node& /*other*/) {}
    virtual void onFrame() {}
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
    bool enabled() const { return enabled_; }

    // Repeating call of this component's operation `operation` (registered, no argument), first after
    // `delay` then every `period` seconds of scaled time. Cancelled by name, and all of them at disable.
    void repeat(const std::string& operation, double delay, double period);
    void cancelRepeat(const std::string& operation);

private:
    friend class Scene;
    friend class Node;
    friend class ComponentRegistry;
    Node* node_ = nullptr;
    std::string typeName_;
    bool created_ = false;
    bool enabled_ = false;
    bool started_ = false;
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
