#pragma once
// Scene nodes: a tree of named, tagged nodes with an own active flag. A node is active in hierarchy when its
// own flag and every ancestor's are set. Components and widgets hang on nodes; the scene owns them all.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "scene/animation.h"
#include "scene/body.h"
#include "scene/handle.h"
#include "scene/math.h"
#include "scene/widgets.h"

namespace scene {

class Component;
class Scene;
class Node;

using NodeRef = Handle<Node>;
// A node kept as a blueprint (usually inactive), set in the scene file, that Scene::copy copies.
using Template = NodeRef;

// A widget that few nodes carry, kept on the heap so that the many nodes without one stay small. It is used
// as a std::optional is: emplace, test, ->, *, value_or, and copies that copy the widget.
template <class T>
class Rare {
public:
    Rare() = default;
    Rare(std::nullopt_t) {}
    Rare(const Rare& other) : p_(other.p_ ? std::make_unique<T>(*other.p_) : nullptr) {}
    Rare(Rare&&) noexcept = default;
    Rare& operator=(const Rare& other) {
        if (!other.p_)
            p_.reset();
        else if (p_)
            *p_ = *other.p_;  // in place, as an optional does: pointers to the widget stay good
        else
            p_ = std::make_unique<T>(*other.p_);
        return *this;
    }
    Rare& operator=(Rare&&) noexcept = default;
    Rare& operator=(std::nullopt_t) {
        p_.reset();
        return *this;
    }
    Rare& operator=(T value) {
        if (p_)
            *p_ = std::move(value);
        else
            p_ = std::make_unique<T>(std::move(value));
        return *this;
    }
    template <class... Args>
    T& emplace(Args&&... args) {
        p_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *p_;
    }
    void reset() { p_.reset(); }
    bool has_value() const { return p_ != nullptr; }
    explicit operator bool() const { return p_ != nullptr; }
    T* operator->() { return p_.get(); }
    const T* operator->() const { return p_.get(); }
    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }
    template <class U>
    T value_or(U&& fallback) const {
        return p_ ? *p_ : static_cast<T>(std::forward<U>(fallback));
    }

private:
    std::unique_ptr<T> p_;
};

// The slot of kind W on a node: a std::optional<W>, or a Rare<W> for the kinds few nodes carry.
template <class W>
auto& widgetOf(Node& n);
// The kinds of widget a node carries in place of a component; node.component<W>() reaches them too.
template <class T>
constexpr bool isNodeWidget =
    std::is_same_v<T, Button> || std::is_same_v<T, RichLabel> || std::is_same_v<T, TextLabel> ||
    std::is_same_v<T, Image> || std::is_same_v<T, Slider> || std::is_same_v<T, InputField> ||
    std::is_same_v<T, Toggle> || std::is_same_v<T, Dropdown> || std::is_same_v<T, Scrollbar> ||
    std::is_same_v<T, ScrollView> || std::is_same_v<T, Anchors> || std::is_same_v<T, Body> ||
    std::is_same_v<T, SpriteRenderer> || std::is_same_v<T, Animator>;

// A node's placement, reached with node.transform(): its position, rotation and scale, each measured from
// its parent, and the ways to change them. Positions are in units: 1 unit is 100 canvas pixels and one metre
// of the physics world, y pointing up; the scene's origin is the centre of the 1920x1080 canvas, which spans
// 19.2 by 10.8 units. A child is placed in its parent's frame: moving, turning or scaling the parent carries
// the child along. A view onto the node's own fields, so changes land on the node at once.
class Transform {
public:
    Transform(Node& node, Vec3& position, Quaternion& rotation, Vec3& scale)
        : position(position), rotation(rotation), scale(scale), node_(node) {}
    Vec3& position;        // from the parent's origin, along the parent's axes
    Quaternion& rotation;  // relative to the parent's
    Vec3& scale;           // relative to the parent's; 1 is the node's own size

    // Moves by `offset` (units, along the parent's axes) from where the node is now.
    void translate(const Vec3& offset) { position += offset; }
    // Turns by `degrees` about the node's own x, y and z axes, as the node is turned now: first about its
    // own z, then about its own x, then about its own y. A flat picture turns on the canvas by the z angle.
    void rotate(const Vec3& degrees) {
        rotation = rotation.rotatedAboutOwnAxes(degrees.x, degrees.y, degrees.z);
    }
    // The rotation relative to the parent as three angles in degrees, each from 0 up to 360: the angles that
    // setEuler would take to give this rotation (z applied first, then x, then y). x always reads within 90
    // degrees of 0 (0 to 90 or 270 up to 360), so after turns about several axes the three numbers are not
    // the sums of the degrees given to rotate.
    Vec3 euler() const { return rotation.euler(); }
    void setEuler(const Vec3& degrees) { rotation = Quaternion::fromEuler(degrees.x, degrees.y, degrees.z); }
    // Turns the node so that its forward direction (0, 0, 1) points at `target`, a point in the parent's
    // frame.
    void lookAt(const Vec3& target) { rotation = Quaternion::lookRotation(target - position); }

    // Where the node is in the scene, with every parent's move, turn and scale applied; and the way to put it
    // somewhere in the scene, whatever its parents.
    Vec3 worldPosition() const;
    void setWorldPosition(const Vec3& world);
    Quaternion worldRotation() const;
    Vec3 worldScale() const;
    // A point of the scene as this node's children measure it (in the node's own frame), and back.
    Vec3 toLocal(const Vec3& world) const;
    Vec3 toWorld(const Vec3& local) const;

private:
    Node& node_;
};

// A node's placement in the scene, worked out from its own and its parents' transforms.
struct WorldPlacement {
    Vec3 position;
    Quaternion rotation;
    Vec3 scale{1, 1, 1};
    Rect rect;  // on the canvas: pixels, top-left corner, y down
};

// Canvas pixels (x right from the left edge, y down from the top) to scene units and back.
inline Vec3 canvasToUnits(float x, float y) {
    return {(x - kCanvasWidth / 2.0f) / kPixelsPerUnit, (kCanvasHeight / 2.0f - y) / kPixelsPerUnit, 0};
}
inline Vec2 unitsToCanvas(const Vec3& p) {
    return {p.x * kPixelsPerUnit + kCanvasWidth / 2.0f, kCanvasHeight / 2.0f - p.y * kPixelsPerUnit};
}

// A straight line between the centres of two nodes' rects, drawn while both are active in hierarchy.
struct Connector {
    NodeRef from, to;
    float width = 4;  // reference pixels
    Color color;
};

class Node {
public:
    Node(Scene& scene, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // True once the node hangs under the scene root; hooks run only for such nodes.
    bool inTree() const;
    // Sets the own flag. When that changes whether the node is active in hierarchy, the creation, enable
    // or disable hooks under it run before this returns.
    void setActive(bool active);

    Node* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // Adds a child; its hooks run at once if the child ends up active in hierarchy.
    Node& addChild(std::unique_ptr<Node> child);
    // The first child called `name`, nullptr when none. A node with many children (a list of panels) keeps
    // an index of their names, so that finding each of n children costs O(n) in all, not O(n^2).
    Node* childNamed(const std::string& name) const;

    // The path from the scene root: names joined by "/", a "/" inside a name written "\/".
    std::string path() const;
    Scene& scene() const { return scene_; }
    Handle<Node> handle() const { return Handle<Node>(life_.watch()); }

    // Components, in the order they were attached.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component& attach(std::unique_ptr<Component> component);
    // Adds a new component of type T and returns it; its creation and enable hooks run at once when the
    // node is active.
    template <class T>
    T* attach() {
        auto made = std::make_unique<T>();
        T* p = made.get();
        attachNew(std::move(made), typeid(T));
        return p;
    }
    // The first component of type T, or the node's widget of that kind; null when there is none.
    template <class T>
    T* component() const {
        if constexpr (isNodeWidget<T>) {
            auto& w = widgetOf<T>(const_cast<Node&>(*this));
            return w ? &*w : nullptr;
        } else {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
            return nullptr;
        }
    }

    // Placement, each relative to the parent (see Transform): position in units, rotation, scale.
    Vec3 position;
    Quaternion rotation;
    Vec3 scale{1, 1, 1};
    // The size of the node's rectangle in canvas pixels at scale 1, centred on its position.
    Vec2 size;
    Transform transform() { return {*this, position, rotation, scale}; }
    // The placement in the scene. Kept from one call to the next and worked out again only when the node's
    // own placement or a parent's has changed since, so that reading it every frame costs a few comparisons.
    const WorldPlacement& world() const {
        // Inside a reading pass a node checked once is read as kept (Scene::ReadingPlacements).
        if (readingPass_ != 0 && world_.checkedInPass == readingPass_ && world_.valid) return world_.placed;
        return checkedWorld();
    }
    // Where the node is drawn and hit on the canvas: its size scaled, centred on its position in the scene.
    // The rectangle before its own turn; the painter turns what it draws by the node's rotation in the scene.
    const Rect& rect() const { return world().rect; }
    // Places the node so that its rect is `canvas`: its position under its parent and its size (as if
    // nothing above it is turned). Layout code and scene files place widgets this way.
    void setRect(const Rect& canvas);

    // Widgets: at most one of each kind. The kinds most nodes go without are kept apart (Rare), which
    // keeps a node a few hundred bytes smaller.
    std::optional<Button> button;
    std::optional<RichLabel> label;
    std::optional<TextLabel> text;
    std::optional<Image> image;
    Rare<Slider> slider;
    Rare<InputField> input;
    Rare<Toggle> toggle;
    Rare<Dropdown> dropdown;
    Rare<Scrollbar> scrollbar;
    Rare<Anchors> anchors;
    std::optional<ScrollArea> scroll;
    Rare<ScrollView> scrollView;  // Scene::copy leaves it out, as it points at other nodes
    // Lines a component asks the renderer for: drawn after this node's own widgets, under its children.
    // Scene::copy leaves them out, as they point at other nodes.
    std::vector<Connector> connectors;
    // A screen that opens over others (scene key `prepare`): while it is closed the renderer prepares what
    // it will draw, so that opening it lays nothing out.
    bool prepare = false;

    // The demos' world objects: a 2D physics body (stepped by the physics world), a sprite and its player.
    // Scene::copy leaves these to Engine::copyExtras.
    Rare<Body> body;
    Rare<SpriteRenderer> sprite;
    Rare<Animator> animator;

    // Set once removal has been asked for; carried out at the end of the frame.
    bool removalPending() const { return removalPending_; }

private:
    friend class Scene;
    void attachNew(std::unique_ptr<Component> component, std::type_index type);
    // Only the scene takes a node out of the tree, at the end of the frame (Scene::remove), so no walk
    // over the tree ever loses the node it stands on.
    std::unique_ptr<Node> detachChild(Node& child);

    const WorldPlacement& checkedWorld() const;

    Scene& scene_;
    const unsigned long& readingPass_;  // the scene's reading pass, 0 outside one
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool removalPending_ = false;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // Name to first child with it; built on demand, dropped whenever the children or their names change.
    mutable std::unordered_map<std::string, Node*> nameIndex_;
    mutable bool nameIndexValid_ = false;
    // The last placement worked out, and what it was worked out from.
    struct WorldCache {
        WorldPlacement placed;
        Vec3 position, scale;
        Quaternion rotation;
        Vec2 size;
        unsigned long parentStamp = 0;
        unsigned long stamp = 0;          // counts the changes of `placed`; children compare it with theirs
        unsigned long checkedInPass = 0;  // the reading pass (Scene::ReadingPlacements) that last checked it
        bool valid = false;
    };
    mutable WorldCache world_;
    Lifetime<Node> life_{this};
};

// A reference to the widget of kind W on a node, checkable like a NodeRef.
template <class W>
struct WidgetRef {
    NodeRef node;
    W* get() const;
    W* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
};

template <>
inline auto& widgetOf<Button>(Node& n) {
    return n.button;
}
template <>
inline auto& widgetOf<RichLabel>(Node& n) {
    return n.label;
}
template <>
inline auto& widgetOf<TextLabel>(Node& n) {
    return n.text;
}
template <>
inline auto& widgetOf<Image>(Node& n) {
    return n.image;
}
template <>
inline auto& widgetOf<Slider>(Node& n) {
    return n.slider;
}
template <>
inline auto& widgetOf<InputField>(Node& n) {
    return n.input;
}
template <>
inline auto& widgetOf<Toggle>(Node& n) {
    return n.toggle;
}
template <>
inline auto& widgetOf<Dropdown>(Node& n) {
    return n.dropdown;
}
template <>
inline auto& widgetOf<Scrollbar>(Node& n) {
    return n.scrollbar;
}
template <>
inline auto& widgetOf<ScrollView>(Node& n) {
    return n.scrollView;
}
template <>
inline auto& widgetOf<Anchors>(Node& n) {
    return n.anchors;
}
template <>
inline auto& widgetOf<Body>(Node& n) {
    return n.body;
}
template <>
inline auto& widgetOf<SpriteRenderer>(Node& n) {
    return n.sprite;
}
template <>
inline auto& widgetOf<Animator>(Node& n) {
    return n.animator;
}

// Scene fields that point at a node's body, sprite renderer or animation player.
using BodyRef = WidgetRef<Body>;
using SpriteRendererRef = WidgetRef<SpriteRenderer>;
using AnimatorRef = WidgetRef<Animator>;

template <class W>
W* WidgetRef<W>::get() const {
    Node* n = node.get();
    if (!n) return nullptr;
    auto& w = widgetOf<W>(*n);
    return w ? &*w : nullptr;
}

// Taps on a toggle or a dropdown, as the window's pointer and keys and the driver make them: the toggle
// flips, the dropdown opens its list of options or closes it. A dropdown with a text label shows its chosen
// option there.
void tapToggleOrDropdown(Node& n);
void showChoice(Node& n);
// Chooses option `index` of an open dropdown and closes its list; false when the list is not open or has no
// such option.
bool chooseOption(Node& n, int index);
// Where option `index` of a dropdown's open list lies: rows as tall as the dropdown, one under another below
// it.
Rect optionRect(const Node& n, size_t index);

// Splits a path into segments: "/" separates, "\/" is a slash inside a name, "\\" a backslash.
std::vector<std::string> splitPath(const std::string& path);
std::string escapeName(const std::string& name);

}  // namespace scene
