#include "scene/interaction.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "scene/engine.h"
#include "scene/scroll.h"

namespace scene {
namespace {

// Whether a node's own widgets make it a target of the pointer.
bool blocksPointer(const Node& node) {
    // A visible image blocks without being a control, so it can cover a button; one with alpha 0
    // lets the pointer through.
    return node.button || node.slider || node.input || node.toggle || node.dropdown || node.scrollbar ||
           (node.image && node.image->color.a > 0);
}

bool controlOf(const Node& n) {
    return n.button || n.slider || n.input || n.toggle || n.dropdown || n.scrollbar;
}

// The rect a pointer hits: controls grow to the smallest comfortable touch target around their centre.
Rect hitRect(const Node& n) {
    Rect r = n.rect();
    if (!controlOf(n)) return r;
    float w = std::max(r.w, Interaction::kMinTouchTarget), h = std::max(r.h, Interaction::kMinTouchTarget);
    return {r.x - (w - r.w) / 2, r.y - (h - r.h) / 2, w, h};
}

// A scroll view's content outside its viewport is neither drawn nor reached.
bool clippedAway(const Node& parent, const Node& child, float x, float y) {
    return parent.scrollView && parent.scrollView->content.get() == &child && !parent.rect().contains(x, y);
}

// Visits parents before children and siblings in order, so a later match overwrites an earlier one
// in `hit`. An inactive node hides its whole subtree. A child that reaches outside its parent's
// rect is still tested, unless a scroll view clips it.
void topmostAt(Node& n, float x, float y, Node*& hit) {
    if (!n.activeSelf()) return;
    if (blocksPointer(n) && hitRect(n).contains(x, y)) hit = &n;
    for (const auto& c : n.children())
        if (!clippedAway(n, *c, x, y)) topmostAt(*c, x, y, hit);
}

// Moves `value` by at most `step` and never past `target`: with step 0.1, 0.95 towards 1 gives 1,
// and 0.8 towards -1 drops to 0 and gives -0.1.
float approach(float value, float target, float step) {
    // Turning round starts from rest, so a reversal answers at once.
    if (target != 0 && value != 0 && (target > 0) != (value > 0)) value = 0;
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

}  // namespace

Node* Interaction::targetAt(float x, float y) const {
    if (!engine_.hasScene()) return nullptr;
    Scene::ReadingPlacements reading(engine_.scene());
    Node* hit = nullptr;
    for (const auto& c : engine_.scene().root().children()) topmostAt(*c, x, y, hit);
    // An icon or caption drawn on a button presses that button; any other image shields what lies below.
    for (Node* n = hit; n; n = n->parent())
        if (controlOf(*n)) return n;
    return nullptr;
}

bool Interaction::reachable(const Node& node) const {
    if (!node.activeInHierarchy()) return false;
    float x = node.rect().x + node.rect().w / 2, y = node.rect().y + node.rect().h / 2;
    // No pointer lands off the canvas, whatever the node's hit area.
    if (x < 0 || x >= kCanvasWidth || y < 0 || y >= kCanvasHeight) return false;
    return targetAt(x, y) == &node;
}

Node* Interaction::pointerNodeAt(float x, float y) const {
    // The last in scene order is drawn on top.
    Scene::ReadingPlacements reading(engine_.scene());
    Node* found = nullptr;
    // Only what is shown can be under the pointer: hidden subtrees (most of the course's panels) are not
    // walked. Walking all of the scene took a tap's frame about 0.4 ms.
    auto visit = [&](const Node& parent, auto&& self) -> void {
        for (const auto& child : parent.children()) {
            Node& n = *child;
            if (!n.activeSelf()) continue;
            if (!n.components().empty() && n.rect().contains(x, y))
                for (const auto& c : n.components())
                    if (c->enabled()) found = &n;
            self(n, self);
        }
    };
    if (engine_.scene().root().activeSelf()) visit(engine_.scene().root(), visit);
    return found;
}

void Interaction::tellPointer(Node* node, void (Component::*callback)()) {
    if (!node) return;
    NodeRef keep = node->handle();
    for (size_t i = 0; i < node->components().size() && keep.get(); ++i) {
        Component& c = *node->components()[i];
        if (c.enabled()) (c.*callback)();
    }
}

Node* Interaction::scrollAreaAt(float x, float y) const {
    if (!engine_.hasScene()) return nullptr;
    // As a tap would find its target, with a shown scroll area counting as drawn over what lies below it:
    // the area moves when the topmost thing under the point is the area itself or lies inside it.
    Scene::ReadingPlacements reading(engine_.scene());
    Node* hit = nullptr;
    std::function<void(Node&)> visit = [&](Node& n) {
        if (!n.activeSelf()) return;
        if ((blocksPointer(n) || n.scroll) && hitRect(n).contains(x, y)) hit = &n;
        for (const auto& c : n.children())
            if (!clippedAway(n, *c, x, y)) visit(*c);
    };
    for (const auto& c : engine_.scene().root().children()) visit(*c);
    return scrollAreaOf(hit);
}

Node* Interaction::shownScrollArea() const {
    if (!engine_.hasScene()) return nullptr;
    Node* found = nullptr;
    engine_.scene().forEachNode([&](Node& n) {
        if (n.scroll && n.activeInHierarchy()) found = &n;
    });
    if (!found) return nullptr;
    // Only while nothing covers it: a panel over its centre takes the keys.
    Rect r = found->rect();
    return scrollAreaAt(r.x + r.w / 2, r.y + r.h / 2) == found ? found : nullptr;
}

void Interaction::wheel(float x, float y, float dx, float dy) {
    Node* area = scrollAreaAt(x, y);
    if (!area) return;
    float mx = -dx * kScrollStep, my = dy * kScrollStep;
    // A plain wheel turns a sideways-only area: towards the learner is onwards.
    if (area->scroll->limitY == 0 && dx == 0) mx = my, my = 0;
    scrollBy(*area, mx, my);
}

Node* Interaction::openDropdown() {
    if (!engine_.hasScene()) return nullptr;
    Node* found = nullptr;
    engine_.scene().forEachNode([&](Node& n) {
        if (!n.dropdown || !n.dropdown->open) return;
        // A list whose dropdown went out of sight closes, so that it is not open when the dropdown returns.
        if (n.activeInHierarchy())
            found = &n;
        else
            n.dropdown->open = false;
    });
    return found;
}

bool Interaction::pressOpenList(float x, float y) {
    Node* list = openDropdown();
    if (!list) return false;
    for (size_t i = 0; i < list->dropdown->options.size(); ++i)
        if (optionRect(*list, i).contains(x, y)) {
            listPressed_ = list->handle();
            optionPressed_ = static_cast<int>(i);
            return true;
        }
    // A press on the dropdown itself is its own tap, which closes the list; any other closes it and goes no
    // further, so that closing the list presses nothing under it.
    if (list->rect().contains(x, y)) return false;
    list->dropdown->open = false;
    return true;
}

void Interaction::pointerDown(float x, float y, bool touch) {
    keyFocus_ = {};  // the pointer takes over from the keys
    if (touch) hovered_ = {};
    listPressed_ = {};
    if (pressOpenList(x, y)) return;
    Node* area = scrollAreaAt(x, y);
    scrolled_ = area ? area->handle() : NodeRef{};
    dragScrolling_ = false;
    downX_ = lastX_ = x;
    downY_ = lastY_ = y;
    Node* under = pointerNodeAt(x, y);
    pointerPressed_ = under ? under->handle() : NodeRef{};
    tellPointer(under, &Component::onPointerDown);
    Node* t = targetAt(x, y);
    if (focused_.get() != t) focused_ = {};
    if (!t) return;
    if (t->input) {
        focused_ = t->handle();
        caretClock_ = 0;
    }
    if (t->button || t->toggle || t->dropdown) pressed_ = t->handle();
    if (t->slider || t->scrollbar) {
        dragged_ = t->handle();
        dragTo(*t, x, y);
    }
}

void Interaction::pointerMove(float x, float y, bool touch) {
    Node* under = pointerNodeAt(x, y);
    if (under != pointerOver_.get()) {
        tellPointer(pointerOver_.get(), &Component::onPointerExit);
        pointerOver_ = under ? under->handle() : NodeRef{};
        tellPointer(under, &Component::onPointerEnter);
    }
    tellPointer(pointerPressed_.get(), &Component::onPointerDrag);
    if (Node* area = scrolled_.get(); area && !dragged_.get()) {
        if (!dragScrolling_ && std::hypot(x - downX_, y - downY_) > kDragStart) {
            dragScrolling_ = true;
            pressed_ = {};  // a drag is no tap
            lastX_ = downX_, lastY_ = downY_;
        }
        if (dragScrolling_) scrollBy(*area, x - lastX_, y - lastY_);
    }
    lastX_ = x, lastY_ = y;
    Node* t = targetAt(x, y);
    hovered_ = t && t->button && !touch ? t->handle() : NodeRef{};
    if (Node* s = dragged_.get()) dragTo(*s, x, y);
}

void Interaction::pointerUp(float x, float y, bool touch) {
    if (Node* list = listPressed_.get()) {
        listPressed_ = {};
        if (optionRect(*list, static_cast<size_t>(optionPressed_)).contains(x, y))
            chooseOption(*list, optionPressed_);
        return;
    }
    Node* pointerPressed = pointerPressed_.get();
    pointerPressed_ = {};
    tellPointer(pointerPressed, &Component::onPointerUp);
    Node* pressed = pressed_.get();
    pressed_ = {};
    dragged_ = {};
    scrolled_ = {};
    dragScrolling_ = false;
    if (pressed && targetAt(x, y) == pressed) {
        if (pressed->button) pressed->button->onClick.fire();
        tapToggleOrDropdown(*pressed);
    }
    pointerMove(x, y, touch);
}

void Interaction::dragTo(Node& node, float x, float y) {
    if (!node.activeInHierarchy()) return;
    if (node.scrollbar) {
        // The handle's centre follows the pointer along the bar.
        const Scrollbar& b = *node.scrollbar;
        float along = b.vertical ? y - node.rect().y : x - node.rect().x;
        float length = b.vertical ? node.rect().h : node.rect().w;
        float handle = length * std::clamp(b.size, 0.f, 1.f);
        float room = length - handle;
        setScrollbar(node, room > 0 ? (along - handle / 2) / room : 0.f);
        return;
    }
    if (!node.slider) return;
    Slider& s = *node.slider;
    float f = node.rect().w > 0 ? std::clamp((x - node.rect().x) / node.rect().w, 0.f, 1.f) : 0.f;
    s.set(s.min + f * (s.max - s.min));
}

// Each direction has two slots, one per key, so letting go of A while Left is down keeps the
// direction held. Other keys are ignored.
void Interaction::setHeld(Key key, bool down) {
    int slot = -1;
    switch (key) {
        case Key::Left:
            slot = 0;
            break;
        case Key::A:
            slot = 1;
            break;
        case Key::Right:
            slot = 2;
            break;
        case Key::D:
            slot = 3;
            break;
        case Key::Up:
            slot = 4;
            break;
        case Key::W:
            slot = 5;
            break;
        case Key::Down:
            slot = 6;
            break;
        case Key::S:
            slot = 7;
            break;
        default:
            return;
    }
    held_[slot] = down;
}

bool Interaction::keyDown(Key key) {
    Node* field = focused_.get();
    if (!field || !field->input) {
        setHeld(key, true);
        if (key != Key::Other) engine_.input().press(key);
        if (key == Key::Tab || key == Key::BackTab) {
            moveFocus(key == Key::BackTab);
            return true;
        }
        if (key == Key::Enter && pressFocused()) return true;
        if (key == Key::Escape) {
            if (Node* list = openDropdown()) {
                list->dropdown->open = false;
                return true;
            }
        }
        return scrollKey(key);
    }
    InputField& in = *field->input;
    if (key == Key::Backspace) {
        in.eraseBack();
    } else if (key == Key::Enter && in.multiLine) {
        in.insert("\n");
    } else if (key == Key::Enter || key == Key::CtrlEnter) {
        // A multi-line field keeps its focus: the learner may go on editing after the check.
        if (!in.multiLine) focused_ = {};
        std::string text = in.text;
        in.onSubmit.fire(text);
    } else if (key == Key::Escape) {
        focused_ = {};
    } else if (in.multiLine) {
        if (key == Key::Left) in.moveLeft();
        if (key == Key::Right) in.moveRight();
        if (key == Key::Up) in.moveUp();
        if (key == Key::Down) in.moveDown();
        if (key == Key::Home) in.lineStart();
        if (key == Key::End) in.lineEnd();
    }
    caretClock_ = 0;
    return true;
}

bool Interaction::scrollKey(Key key) {
    float dx = 0, dy = 0;
    if (key == Key::Left) dx = kScrollStep;
    if (key == Key::Right) dx = -kScrollStep;
    if (key == Key::Up) dy = kScrollStep;
    if (key == Key::Down) dy = -kScrollStep;
    const bool page = key == Key::PageUp || key == Key::PageDown;
    if (dx == 0 && dy == 0 && !page) return false;
    Node* area = shownScrollArea();
    if (!area) return false;
    if (page) {
        // A page: what the area shows, less a little so that the last line seen stays in view.
        const float along = area->scroll->limitY == 0 ? area->rect().w : area->rect().h;
        dy = (key == Key::PageUp ? 1 : -1) * std::max(along * 0.85f, kScrollStep);
    }
    if (area->scroll->limitY == 0 && dx == 0) std::swap(dx, dy);  // Up and Down go back and on
    // A key that moves nothing (at an end, or across an area that scrolls one way only) is left to the app.
    return scrollBy(*area, dx, dy);
}

// Runs even while a field has focus, so a key held since before typing began does not stay stuck.
void Interaction::keyUp(Key key) {
    setHeld(key, false);
    if (key != Key::Other) engine_.input().release(key);
}

void Interaction::textInput(const std::string& utf8) {
    Node* field = focused_.get();
    if (!field || !field->input || !field->activeInHierarchy()) return;
    // A paste of several lines keeps them in a multi-line field.
    field->input->insert(utf8);
    caretClock_ = 0;
}

void Interaction::update(double dt) {
    if (Node* f = focused_.get(); f && (!f->activeInHierarchy() || !f->input)) focused_ = {};
    if (Node* p = pressed_.get(); p && !p->activeInHierarchy()) pressed_ = {};
    if (Node* h = hovered_.get(); h && !h->activeInHierarchy()) hovered_ = {};
    // The blink runs only while a field has focus: without one it would count as a change twice a second.
    if (focused_.get())
        caretClock_ += dt;
    else
        caretClock_ = 0;
    // At 60 updates a second the step is 0.1, so an axis takes ten updates from rest to full.
    float step = static_cast<float>(dt) * kAxisRate;
    // Two keys for one direction still count as 1, and opposite ones cancel: Left with D gives 1 -
    // 1 = 0.
    float h = static_cast<float>((held_[2] || held_[3]) - (held_[0] || held_[1]));
    float v = static_cast<float>((held_[4] || held_[5]) - (held_[6] || held_[7]));
    float nh = approach(horizontal_, h, step), nv = approach(vertical_, v, step);
    engine_.setAxis("Horizontal", nh);
    engine_.setAxis("Vertical", nv);
    horizontal_ = nh;
    vertical_ = nv;
}

// A button that is hidden or covered gives nullptr but keeps its handle, so focus returns when it
// can be reached again.
Node* Interaction::keyFocus() const {
    Node* n = keyFocus_.get();
    return n && n->button && reachable(*n) ? n : nullptr;
}

void Interaction::moveFocus(bool backwards) {
    if (!engine_.hasScene()) return;
    std::vector<Node*> buttons;
    engine_.scene().forEachNode([&](Node& n) {
        if (n.button && reachable(n)) buttons.push_back(&n);
    });
    if (buttons.empty()) {
        keyFocus_ = {};
        return;
    }
    auto at = std::find(buttons.begin(), buttons.end(), keyFocus());
    size_t i = at == buttons.end() ? (backwards ? buttons.size() - 1 : 0)
               : backwards ? (static_cast<size_t>(at - buttons.begin()) + buttons.size() - 1) % buttons.size()
                           : (static_cast<size_t>(at - buttons.begin()) + 1) % buttons.size();
    keyFocus_ = buttons[i]->handle();
}

bool Interaction::pressFocused() {
    Node* n = keyFocus();
    if (!n) return false;
    n->button->onClick.fire();
    return true;
}

UiState Interaction::state() const {
    UiState s;
    s.hovered = hovered_;
    s.pressed = pressed_;
    s.focused = focused_;
    s.keyFocus = keyFocus_;
    // Lit for the first half of each second: on at 1.2, off at 1.7.
    s.caretOn = focused_.get() && std::fmod(caretClock_, 1.0) < 0.5;
    return s;
}

}  // namespace scene
