/*
 * Links nodes into a tree, looks up children by name, and turns a node's place into an escaped
 * path that can be split again. Whether a node is active is worked out by walking up the parent
 * links, and setActive and addChild use that walk to decide whether to tell the scene. Adding,
 * detaching and renaming children mark the parent's name index stale, and the next lookup that
 * needs it rebuilds it.
 */
#include "scene/node.h"

#include "scene/component.h"
#include "scene/engine.h"
#include "scene/scene.h"

namespace scene {

Node::Node(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}
Node::~Node() {
    // Runs before the members are destroyed, so the engine is told while the name and children
    // still exist.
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

void Node::setActive(bool active) {
    if (active == activeSelf_) return;
    // Taken before the flag changes, so that the two states can be compared. Under an inactive
    // parent both are false and only the flag changes.
    bool was = activeInHierarchy() && inTree();
    activeSelf_ = active;
    bool now = activeInHierarchy() && inTree();
    if (!was && now) scene_.becameActive(*this);
    if (was && !now) scene_.becameInactive(*this);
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
    // The map holds raw pointers and is not emptied when marked stale, so it must not be read
    // before this check.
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
    // Both checks walk parent_, which must be set by now. A subtree built apart from the root is
    // announced only when its top node joins the tree.
    if (c.activeInHierarchy() && c.inTree()) scene_.becameActive(c);
    return c;
}

std::unique_ptr<Node> Node::detachChild(Node& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == &child) {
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
    attach(std::move(component));
}

void showChoice(Node& n) {
    if (!n.dropdown || !n.text || n.dropdown->options.empty()) return;
    n.text->text = n.dropdown->options[static_cast<size_t>(n.dropdown->value)];
}

void tapToggleOrDropdown(Node& n) {
    if (n.toggle) n.toggle->set(!n.toggle->isOn);
    if (n.dropdown && !n.dropdown->options.empty()) {
        // Wraps round: with three options, value 2 becomes (2 + 1) % 3 = 0.
        n.dropdown->set((n.dropdown->value + 1) % static_cast<int>(n.dropdown->options.size()));
        showChoice(n);
    }
}

std::string escapeName(const std::string& name) {
    std::string out;
    for (char ch : name) {
        if (ch == '/' || ch == '\\') out += '\\';
        out += ch;
    }
    return out;
}

// The root yields an empty path and so adds no segment. A node "a/b" under "x" gives "x/a\/b",
// which splitPath turns back into "x" and "a/b".
std::string Node::path() const {
    if (!parent_) return {};
    std::string up = parent_->path();
    return up.empty() ? escapeName(name_) : up + "/" + escapeName(name_);
}

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < path.size(); ++i) {
        char ch = path[i];
        // A backslash takes the next character literally; one at the very end is kept as it is.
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
