/*
 * Keeps a tree of named nodes and works out where each one lies in the scene. Reading a placement
 * first brings the parent's up to date, then recomputes only if the node's own fields or the
 * parent's stamp differ from those kept; setRect and setWorldPosition run that mapping backwards.
 * Activating or adding a node tells the scene only once flags and links are in place. The free
 * functions work a node's toggle and dropdown, and escape and split the paths that name nodes.
 */
#include "scene/node.h"

#include <cmath>

#include "scene/component.h"
#include "scene/engine.h"
#include "scene/scene.h"

namespace scene {

Node::Node(Scene& scene, std::string name)
    : scene_(scene), readingPass_(scene.readingPassCounter()), name_(std::move(name)) {}
// The body runs before the members are destroyed, so the engine is handed a node whose children
// and components still exist.
Node::~Node() {
    scene_.engine().nodeGone(*this);
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->activeSelf_) return false;
    }
    return true;
}

bool Node::inTree() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n == &scene_.root();
}

// Compares the effective state before and after the flag changes. Under an inactive parent, or
// outside the tree, both are false, so the flag changes and the scene is told nothing.
void Node::setActive(bool active) {
    if (active == activeSelf_) return;
    bool was = activeInHierarchy() && inTree();
    activeSelf_ = active;
    bool now = activeInHierarchy() && inTree();
    if (!was && now) scene_.becameActive(*this);
    if (was && !now) scene_.becameInactive(*this);
}

const WorldPlacement& Node::checkedWorld() const {
    static const WorldPlacement kScene{};  // the root: the scene's own frame (a constant, no state)
    const unsigned long pass = readingPass_;
    const WorldPlacement* up = parent_ ? &parent_->world() : &kScene;
    // Read only after parent_->world() above, which may raise the stamp. 0 stands for no parent,
    // since a parent just worked out has a stamp of at least 1.
    unsigned long upStamp = parent_ ? parent_->world_.stamp : 0;
    WorldCache& c = world_;
    c.checkedInPass = pass;
    if (c.valid && c.parentStamp == upStamp && c.position == position && c.rotation == rotation &&
        c.scale == scale && c.size == size)
        return c.placed;
    WorldPlacement& w = c.placed;
    w.scale = {up->scale.x * scale.x, up->scale.y * scale.y, up->scale.z * scale.z};
    // The offset is scaled, turned, then added: under a parent at (1, 0, 0) with scale 2 and a 90
    // degree turn about z, position (1, 0, 0) lands at (1, 2, 0).
    w.position = up->position + up->rotation.apply({up->scale.x * position.x, up->scale.y * position.y,
                                                    up->scale.z * position.z});
    w.rotation = parent_ ? up->rotation * rotation : rotation;
    // Positions in units carry float rounding of a hundred-thousandth of a pixel; the rect is held to a
    // 1/256 pixel grid, so that a rect set in whole pixels reads back in whole pixels and edges that meet
    // still meet.
    auto grid = [](double v) { return static_cast<float>(std::round(v * 256) / 256); };
    double width = size.x * std::abs(static_cast<double>(w.scale.x));
    double height = size.y * std::abs(static_cast<double>(w.scale.y));
    double cx = w.position.x * static_cast<double>(kPixelsPerUnit) + kCanvasWidth / 2.0;
    double cy = kCanvasHeight / 2.0 - w.position.y * static_cast<double>(kPixelsPerUnit);
    float left = grid(cx - width / 2), top = grid(cy - height / 2);
    // Width and height are differences of snapped edges, not snapped themselves, so the right and
    // bottom edges stay on the grid too.
    w.rect = {left, top, grid(cx + width / 2) - left, grid(cy + height / 2) - top};
    c.position = position;
    c.rotation = rotation;
    c.scale = scale;
    c.size = size;
    c.parentStamp = upStamp;
    c.valid = true;
    ++c.stamp;
    return w;
}

// Under an unscaled parent at the origin, {860, 490, 200, 100} has its centre at (960, 540), which
// gives position (0, 0); with an own scale of 2 the size becomes 100 by 50.
void Node::setRect(const Rect& canvas) {
    const WorldPlacement* up = parent_ ? &parent_->world() : nullptr;
    double cx = canvas.x + canvas.w / 2.0, cy = canvas.y + canvas.h / 2.0;
    Vec3 centre{static_cast<float>((cx - kCanvasWidth / 2.0) / kPixelsPerUnit),
                static_cast<float>((kCanvasHeight / 2.0 - cy) / kPixelsPerUnit), 0};
    centre.z = up ? up->position.z + position.z : position.z;
    transform().setWorldPosition(centre);
    float sx = std::abs((up ? up->scale.x : 1) * scale.x), sy = std::abs((up ? up->scale.y : 1) * scale.y);
    // A zero scale cannot be divided out, so the canvas size is then stored as it is.
    size = {sx > 0 ? canvas.w / sx : canvas.w, sy > 0 ? canvas.h / sy : canvas.h};
}

Vec3 Transform::worldPosition() const {
    return node_.world().position;
}
Quaternion Transform::worldRotation() const {
    return node_.world().rotation;
}
Vec3 Transform::worldScale() const {
    return node_.world().scale;
}

// Undoes toWorld in reverse order: take off the position, turn back, divide by the scale. An axis
// with scale 0 is left undivided.
Vec3 Transform::toLocal(const Vec3& world) const {
    const WorldPlacement& own = node_.world();
    Vec3 v = own.rotation.inverse().apply(world - own.position);
    auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
    return {divide(v.x, own.scale.x), divide(v.y, own.scale.y), divide(v.z, own.scale.z)};
}

Vec3 Transform::toWorld(const Vec3& local) const {
    const WorldPlacement& own = node_.world();
    return own.position +
           own.rotation.apply({own.scale.x * local.x, own.scale.y * local.y, own.scale.z * local.z});
}

// Positions are measured in the parent's frame, so the parent's toLocal does the conversion, not
// this node's.
void Transform::setWorldPosition(const Vec3& world) {
    Node* p = node_.parent();
    position = p ? p->transform().toLocal(world) : world;
}

namespace {
// Fewer children than this are scanned; more get an index of their names.
constexpr size_t kIndexedChildren = 16;
}  // namespace

void Node::setName(std::string name) {
    name_ = std::move(name);
    if (parent_) parent_->nameIndexValid_ = false;
}

Node* Node::childNamed(const std::string& name) const {
    if (children_.size() < kIndexedChildren) {
        for (const auto& c : children_) {
            scene_.countNameCompared();
            if (c->name_ == name) return c.get();
        }
        return nullptr;
    }
    // With 16 children the first lookup counts 17 names compared, and later ones count 1 until the
    // index is dropped.
    if (!nameIndexValid_) {
        nameIndex_.clear();
        // Back to front, so that the first of several children with one name is the one kept.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            scene_.countNameCompared();
            nameIndex_[(*it)->name_] = it->get();
        }
        nameIndexValid_ = true;
    }
    scene_.countNameCompared();
    auto it = nameIndex_.find(name);
    return it == nameIndex_.end() ? nullptr : it->second;
}

Node& Node::addChild(std::unique_ptr<Node> child) {
    Node& c = *child;
    nameIndexValid_ = false;
    c.parent_ = this;
    children_.push_back(std::move(child));
    // Comes last because both tests walk the parent link set above.
    if (c.activeInHierarchy() && c.inTree()) scene_.becameActive(c);
    return c;
}

std::unique_ptr<Node> Node::detachChild(Node& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == &child) {
            // Ownership is moved out before the erase, which would otherwise destroy the node. No
            // hook is called from here.
            auto owned = std::move(*it);
            children_.erase(it);
            nameIndexValid_ = false;
            owned->parent_ = nullptr;
            return owned;
        }
    }
    return nullptr;
}

Component& Node::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.node_ = this;
    components_.push_back(std::move(component));
    scene_.componentAttached(*this, c);
    return c;
}

void Node::attachNew(std::unique_ptr<Component> component, std::type_index type) {
    // Named as the registry knows the type, so that copies of this node carry it too.
    if (const std::string* name = scene_.engine().registry().nameOf(type)) component->typeName_ = *name;
    // The type name is set before this call, as attach reports the component to the scene at once.
    attach(std::move(component));
}

// Relies on the dropdown's value being a valid index; only an empty list is checked for.
void showChoice(Node& n) {
    if (!n.dropdown || !n.text || n.dropdown->options.empty()) return;
    n.text->text = n.dropdown->options[static_cast<size_t>(n.dropdown->value)];
}

void tapToggleOrDropdown(Node& n) {
    if (n.toggle) n.toggle->set(!n.toggle->isOn);
    if (n.dropdown && !n.dropdown->options.empty()) n.dropdown->open = !n.dropdown->open;
}

bool chooseOption(Node& n, int index) {
    if (!n.dropdown || !n.dropdown->open || index < 0 ||
        index >= static_cast<int>(n.dropdown->options.size()))
        return false;
    // Closed before set, so that code reached from there finds the list already shut; the label
    // follows once the value is stored.
    n.dropdown->open = false;
    n.dropdown->set(index);
    showChoice(n);
    return true;
}

// The + 1 skips the dropdown's own row: at y 100 and height 40, option 0 starts at 140 and option
// 2 at 220.
Rect optionRect(const Node& n, size_t index) {
    const Rect& r = n.rect();
    return {r.x, r.y + r.h * static_cast<float>(index + 1), r.w, r.h};
}

// Backslashes are escaped as well as slashes, so that splitPath can recover the exact name.
std::string escapeName(const std::string& name) {
    std::string out;
    for (char ch : name) {
        if (ch == '/' || ch == '\\') out += '\\';
        out += ch;
    }
    return out;
}

// A node without a parent yields an empty path, so its children's paths start with their own name
// and no leading slash.
std::string Node::path() const {
    if (!parent_) return {};
    std::string up = parent_->path();
    return up.empty() ? escapeName(name_) : up + "/" + escapeName(name_);
}

// Starts with one segment, so an empty path gives one empty string and "a//b" gives three parts. A
// lone backslash at the very end is kept as a character.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < path.size(); ++i) {
        char ch = path[i];
        if (ch == '\\' && i + 1 < path.size()) {
            parts.back() += path[++i];
        } else if (ch == '/') {
            parts.emplace_back();
        } else {
            parts.back() += ch;
        }
    }
    return parts;
}

}  // namespace scene
