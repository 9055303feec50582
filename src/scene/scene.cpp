/*
 * Drives component lifecycle hooks as nodes and components become active or inactive, are
 * attached, copied or removed. enable() and disable() maintain enabled_, which the frame walks
 * read by index, so hooks may append to it or null its slots in mid-walk. A component hears
 * onCreate before its first onEnable, and runStarts() must mark it started before the frame,
 * physics and draw walks reach it. remove() merely queues a node; processRemovals() later
 * disables, destroys and frees it, and compacts enabled_ when enough slots are null.
 */
#include "scene/scene.h"

#include <charconv>

#include "scene/engine.h"
#include "scene/registry.h"

namespace scene {

Scene::Scene(Engine& engine) : engine_(engine), root_(std::make_unique<Node>(*this, "")) {}

Scene::~Scene() {
    tearingDown_ = true;
    // Disabling comes before destroying, so onDisable and onHidden run while the whole tree still
    // exists.
    if (root_->activeSelf()) becameInactive(*root_);
    destroyTree(*root_);
}

Node* Scene::find(const std::string& path) const {
    Node* n = root_.get();
    for (const auto& seg : splitPath(path)) {
        if (seg.empty()) continue;
        Node* next = nullptr;
        // "#12" picks the child at index 12; a lone "#" or "#a" is looked up as an ordinary name.
        if (seg.size() > 1 && seg[0] == '#' && seg.find_first_not_of("0123456789", 1) == std::string::npos) {
            // An index too large for a number names no child.
            size_t index = 0;
            auto [end, ec] = std::from_chars(seg.data() + 1, seg.data() + seg.size(), index);
            if (ec == std::errc() && end == seg.data() + seg.size()) next = n->child(index);
        } else {
            next = n->childNamed(seg);
        }
        if (!next) return nullptr;
        n = next;
    }
    // A path without usable segments ends at the root, which is reported as not found.
    return n == root_.get() ? nullptr : n;
}

namespace {
void visitTree(Node& n, const std::function<void(Node&)>& visit) {
    for (const auto& c : n.children()) {
        visit(*c);
        visitTree(*c, visit);
    }
}
}  // namespace

void Scene::forEachNode(const std::function<void(Node&)>& visit) const {
    visitTree(*root_, visit);
}

Node* Scene::findByTag(const std::string& tag) const {
    Node* found = nullptr;
    forEachNode([&](Node& n) {
        // The walk cannot be stopped early, so the check on `found` is what keeps the first match.
        if (!found && n.tag() == tag) found = &n;
    });
    return found;
}

Component* Scene::firstComponent(const std::string& typeName) const {
    Component* found = nullptr;
    forEachNode([&](Node& n) {
        if (found) return;
        for (const auto& c : n.components()) {
            if (c->typeName() == typeName) {
                found = c.get();
                return;
            }
        }
    });
    return found;
}

void Scene::activateAll() {
    becameActive(*root_);
}

void Scene::enable(Component& c) {
    c.enabled_ = true;
    // The slot lets disable() clear the entry without a search. It is stored before onEnable, so a
    // hook that disables its own component already finds it.
    c.enabledSlot_ = enabled_.size();
    enabled_.push_back(c.handle());
    c.onEnable();
}

void Scene::disable(Component& c) {
    c.enabled_ = false;
    // The slot is nulled, not erased, because a walk may be going over enabled_ by index right
    // now.
    if (c.enabledSlot_ < enabled_.size() && enabled_[c.enabledSlot_].get() == &c) {
        enabled_[c.enabledSlot_] = {};
        ++nullSlots_;
    }
    engine_.timers().cancelAll(c);
    engine_.routines().stopAll(c);
    // A component disabled while on the canvas still gets the onHidden that pairs with its
    // onShown, ahead of onDisable.
    if (c.shown_) {
        c.shown_ = false;
        c.onHidden();
    }
    c.onDisable();
}

void Scene::becameActive(Node& node) {
    if (building_) return;
    // Parent first, then children; a hook may hide the node again, which ends the walk below it.
    for (size_t i = 0; i < node.components_.size(); ++i) {
        if (!node.activeInHierarchy()) return;
        Component& c = *node.components_[i];
        if (!c.created_) {
            c.created_ = true;
            c.onCreate();
        }
        // Tested again after onCreate, which may have disabled the component or hidden the node.
        if (!c.enabled_ && c.enabledSelf_ && node.activeInHierarchy()) enable(c);
    }
    for (size_t i = 0; i < node.children_.size(); ++i) {
        if (!node.activeInHierarchy()) return;
        Node& child = *node.children_[i];
        if (child.activeSelf_) becameActive(child);
    }
}

void Scene::becameInactive(Node& node) {
    if (building_) return;
    for (size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (c.enabled_) disable(c);
    }
    for (size_t i = 0; i < node.children_.size(); ++i) {
        Node& child = *node.children_[i];
        if (child.activeSelf_) becameInactive(child);
    }
}

void Scene::componentAttached(Node& node, Component& c) {
    // On an inactive node nothing runs now; becameActive() creates and enables the component
    // later.
    if (!building_ && node.inTree() && node.activeInHierarchy()) {
        c.created_ = true;
        c.onCreate();
        if (!c.enabled_ && c.enabledSelf_ && node.activeInHierarchy()) enable(c);
    }
}

void Scene::setEnabled(Component& c, bool on) {
    // enabledSelf_ is what was asked for, enabled_ what is in force. On an inactive node only the
    // request is recorded, and becameActive() acts on it.
    c.enabledSelf_ = on;
    if (building_) return;
    Node& n = c.node();
    if (!on && c.enabled_) {
        disable(c);
    } else if (on && !c.enabled_ && n.inTree() && n.activeInHierarchy()) {
        if (!c.created_) {
            c.created_ = true;
            c.onCreate();
        }
        if (!c.enabled_ && c.enabledSelf_ && n.activeInHierarchy()) enable(c);
    }
}

void Scene::forEachEnabledComponent(const std::function<void(Component&)>& visit) {
    forEachEnabled(visit);
}

template <class Hook>
void Scene::forEachEnabled(Hook hook) {
    // Components enabled during the walk wait for the next one: they have not started yet.
    const size_t count = enabled_.size();
    // The handle is read afresh at each step, so a component that an earlier hook destroyed or
    // disabled is skipped.
    for (size_t i = 0; i < count; ++i) {
        Component* c = enabled_[i].get();
        if (c && c->enabled_ && c->started_) hook(*c);
    }
}

void Scene::runStarts() {
    // The size is read anew each time, so a component enabled by an onStart hook starts in this
    // same pass.
    for (size_t i = 0; i < enabled_.size(); ++i) {
        Component* c = enabled_[i].get();
        if (c && c->enabled_ && !c->started_) {
            c->started_ = true;
            c->onStart();
        }
    }
}

void Scene::runPhysicsStep() {
    forEachEnabled([](Component& c) { c.onPhysicsStep(); });
}
void Scene::runFrame() {
    forEachEnabled([](Component& c) { c.onFrame(); });
    forEachEnabled([](Component& c) { c.onLateFrame(); });
    // On the canvas or not, as of the end of this frame's movement: every component's node is looked at
    // first, then the hooks of those that came or went run.
    const Rect canvas{0, 0, 1920, 1080};
    std::vector<Handle<Component>> changed;
    {
        // The hold ends with this block, before the hooks run, because those may move nodes.
        ReadingPlacements reading(*this);
        forEachEnabled([&](Component& c) {
            const Rect& r = c.node().rect();
            bool visible =
                r.w > 0 && r.h > 0 && r.x < canvas.w && r.x + r.w > 0 && r.y < canvas.h && r.y + r.h > 0;
            if (visible != c.shown_) changed.push_back(c.handle());
        });
    }
    // Handles, because an earlier hook may have freed a component. A disabled one is skipped:
    // disable() has already sent its onHidden.
    for (const auto& h : changed) {
        Component* c = h.get();
        if (!c || !c->enabled_) continue;
        c->shown_ = !c->shown_;
        if (c->shown_) {
            c->onShown();
        } else {
            c->onHidden();
        }
    }
}
void Scene::runDraw(Gui& gui) {
    forEachEnabled([&](Component& c) { c.onDraw(gui); });
}

void Scene::deliverCollision(Node& a, Node& b, bool trigger) {
    // Both nodes are held by handle and looked up again before each hook, since a hook may end the
    // life of either.
    NodeRef ha = a.handle(), hb = b.handle();
    auto tell = [trigger](const NodeRef& self, const NodeRef& other) {
        Node* n = self.get();
        if (!n) return;
        for (size_t i = 0; i < n->components_.size(); ++i) {
            Component& c = *n->components_[i];
            if (!c.enabled_ || !other.get()) continue;
            if (trigger) {
                c.onTriggerBegin(*other.get());
            } else {
                c.onCollisionBegin(*other.get());
            }
        }
    };
    tell(ha, hb);
    tell(hb, ha);
}

void Scene::remove(Node& node) {
    if (&node == root_.get() || node.removalPending_) return;
    // The flag keeps a node from being queued twice. Until processRemovals() runs, the node stays
    // in the tree.
    node.removalPending_ = true;
    removals_.push_back(node.handle());
}

void Scene::destroyTree(Node& node) {
    for (size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        // onDestroy goes only to components that had onCreate; those on nodes that were never
        // active hear neither.
        if (c.created_) c.onDestroy();
        c.created_ = false;
    }
    for (size_t i = 0; i < node.children_.size(); ++i) destroyTree(*node.children_[i]);
}

void Scene::processRemovals() {
    // Hooks may queue further removals, which this loop also reaches. A queued node already freed
    // along with its parent shows up as a null handle.
    for (size_t i = 0; i < removals_.size(); ++i) {
        Node* n = removals_[i].get();
        if (!n || !n->parent_) continue;
        if (n->activeInHierarchy()) becameInactive(*n);
        destroyTree(*n);
        n->parent_->detachChild(*n);  // the node and everything under it are freed here
    }
    removals_.clear();
    // With 70 null slots, a list of 130 is compacted (140 > 130) but one of 200 is not. Erasing
    // keeps the enable order, and the slot numbers must then be rewritten because disable() relies
    // on them.
    if (nullSlots_ > 64 && nullSlots_ * 2 > enabled_.size()) {
        std::erase_if(enabled_, [](const Handle<Component>& h) { return !h; });
        for (size_t i = 0; i < enabled_.size(); ++i) enabled_[i]->enabledSlot_ = i;
        nullSlots_ = 0;
    }
}

namespace {
// Copies depth first into a node outside the tree, where componentAttached() runs no hooks. A node
// field missing from this list keeps its default in the copy.
std::unique_ptr<Node> cloneTree(Scene& scene, const Node& original, ComponentRegistry& registry) {
    auto copy = scene.makeNode(original.name());
    copy->setTag(original.tag());
    copy->setActive(original.activeSelf());
    copy->prepare = original.prepare;
    copy->size = original.size;
    copy->position = original.position;
    copy->rotation = original.rotation;
    copy->scale = original.scale;
    copy->button = original.button;
    copy->label = original.label;
    copy->text = original.text;
    copy->image = original.image;
    copy->slider = original.slider;
    copy->input = original.input;
    copy->toggle = original.toggle;
    copy->dropdown = original.dropdown;
    copy->scrollbar = original.scrollbar;
    copy->anchors = original.anchors;
    copy->sprite = original.sprite;
    if (original.animator) {
        copy->animator = original.animator;
        copy->animator->play(original.animator->state());  // a copy starts its state afresh
    }
    for (const auto& c : original.components()) {
        // A component type the registry does not know cannot be copied; the copy goes without it.
        if (auto made = registry.clone(*c)) copy->attach(std::move(made));
    }
    for (const auto& child : original.children()) copy->addChild(cloneTree(scene, *child, registry));
    return copy;
}

}  // namespace

Node& Scene::copy(const Node& original, Node& parent, Vec3 position) {
    auto made = cloneTree(*this, original, engine_.registry());
    // Only the top node takes the new position; nodes below it keep their local ones.
    made->position = position;
    engine_.copyExtras(original, *made);  // before the hooks of the copy run
    return parent.addChild(std::move(made));
}

Node* Scene::copy(const Template& original, Node& parent, Vec3 position) {
    const Node* n = original.get();
    return n ? &copy(*n, parent, position) : nullptr;
}

}  // namespace scene
