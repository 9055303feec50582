#pragma once
// One loaded scene: the node tree under an unnamed root, the lifecycle walks over it, and the queue of
// removals carried out at the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/component.h"
#include "scene/node.h"

namespace scene {

class Engine;
class Gui;

class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();  // disables and then destroys every component, parents before children
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    Node& root() { return *root_; }
    std::unique_ptr<Node> makeNode(std::string name) {
        return std::make_unique<Node>(*this, std::move(name));
    }

    // A node by path from the root (see splitPath; a segment "#k" is child k); nullptr when nothing is there.
    Node* find(const std::string& path) const;
    // The first node in scene order whose tag is `tag`; nullptr when none is.
    Node* findByTag(const std::string& tag) const;
    // Child names compared or indexed by lookups so far: what finding nodes by name has cost.
    size_t namesCompared() const { return namesCompared_; }
    void countNameCompared() const { ++namesCompared_; }
    // Every node in scene order (depth first, parent before children), the root excluded.
    void forEachNode(const std::function<void(Node&)>& visit) const;
    // The first component of the registered type `typeName` in scene order.
    Component* firstComponent(const std::string& typeName) const;

    // Removal of a node with its children at the end of the frame.
    void remove(Node& node);
    // A copy of `original` with its children, components and widgets, under `parent` at `position`: a local
    // position, measured from the parent as every child's is. Rotation and scale are the original's.
    Node& copy(const Node& original, Node& parent, Vec3 position);
    // The same from a template set in the scene file; nullptr (and nothing made) when it is gone.
    Node* copy(const Template& original, Node& parent, Vec3 position);

    // A pass that reads placements and changes none (drawing): while one is held, each node's placement is
    // checked once against its own and its parents' and then read as kept, so that reading a node's rect
    // costs the same however deep it hangs. Passes may nest; the outermost one ends the hold.
    class ReadingPlacements {
    public:
        explicit ReadingPlacements(Scene& scene) : scene_(scene), outer_(!scene.readingPass_) {
            if (outer_) scene_.readingPass_ = ++scene_.passes_;
        }
        ~ReadingPlacements() {
            if (outer_) scene_.readingPass_ = 0;
        }
        ReadingPlacements(const ReadingPlacements&) = delete;
        ReadingPlacements& operator=(const ReadingPlacements&) = delete;

    private:
        Scene& scene_;
        bool outer_;
    };
    // The pass being held, 0 when none is; nodes keep a reference to it.
    unsigned long readingPass() const { return readingPass_; }
    const unsigned long& readingPassCounter() const { return readingPass_; }

    // While building, attaching nodes and components runs no hooks; activateAll() runs them afterwards.
    void setBuilding(bool building) { building_ = building; }

    // Activates the tree at load: creation and enable hooks of everything active in hierarchy.
    void activateAll();

    // The walks of one frame, called by the engine in its frame order.
    void runStarts();
    void runPhysicsStep();
    void runFrame();
    void runDraw(Gui& gui);
    // `trigger`: one side is a sensor, so the components hear onTriggerBegin instead.
    void deliverCollision(Node& a, Node& b, bool trigger = false);
    // Every started, enabled component, in enable order (focus changes, quitting, pointer events).
    void forEachEnabledComponent(const std::function<void(Component&)>& visit);
    // Called by Component::setEnabled.
    void setEnabled(Component& c, bool on);
    void processRemovals();

    // Called by Node::setActive.
    void becameActive(Node& node);
    void becameInactive(Node& node);
    void componentAttached(Node& node, Component& component);

private:
    void enable(Component& c);
    void disable(Component& c);
    void destroyTree(Node& node);
    template <class Hook>
    void forEachEnabled(Hook hook);

    Engine& engine_;
    std::unique_ptr<Node> root_;
    // Enabled components in the order they were enabled; disabled ones leave a null slot until compaction.
    std::vector<Handle<Component>> enabled_;
    size_t nullSlots_ = 0;
    std::vector<NodeRef> removals_;
    bool tearingDown_ = false;
    bool building_ = false;
    mutable size_t namesCompared_ = 0;
    unsigned long passes_ = 0, readingPass_ = 0;
};

}  // namespace scene
