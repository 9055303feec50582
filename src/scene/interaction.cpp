#include "scene/interaction.h"

#include <algorithm>
#include <cmath>

#include "scene/engine.h"

namespace scene {
namespace {

// Whether a node's own widgets make it a target of the pointer.
bool blocksPointer(const Node& node) {
    return node.button || node.slider || node.input || (node.image && node.image->color.a > 0);
}

bool controlOf(const Node& n) {
    return n.button || n.slider || n.input;
}

// The rect a pointer hits: controls grow to the smallest comfortable touch target around their centre.
Rect hitRect(const Node& n) {
    Rect r = n.rect;
    if (!controlOf(n)) return r;
    float w = std::max(r.w, Interaction::kMinTouchTarget), h = std::max(r.h, Interaction::kMinTouchTarget);
    return {r.x - (w - r.w) / 2, r.y - (h - r.h) / 2, w, h};
}

void topmostAt(Node& n, float x, float y, Node*& hit) {
    if (!n.activeSelf()) return;
    if (blocksPointer(n) && hitRect(n).contains(x, y)) hit = &n;
    for (const auto& c : n.children()) topmostAt(*c, x, y, hit);
}

float approach(float value, float target, float step) {
    // Turning round starts from rest, so a reversal answers at once.
    if (target != 0 && value != 0 && (target > 0) != (value > 0)) value = 0;
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

size_t popLastCodePoint(std::string& s) {
    if (s.empty()) return 0;
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    size_t removed = s.size() - i;
    s.erase(i);
    return removed;
}

}  // namespace

Node* Interaction::targetAt(float x, float y) const {
    if (!engine_.hasScene()) return nullptr;
    Node* hit = nullptr;
    for (const auto& c : engine_.scene().root().children()) topmostAt(*c, x, y, hit);
    // An icon or caption drawn on a button presses that button; any other image shields what lies below.
    for (Node* n = hit; n; n = n->parent())
        if (controlOf(*n)) return n;
    return nullptr;
}

bool Interaction::reachable(const Node& node) const {
    if (!node.activeInHierarchy()) return false;
    return targetAt(node.rect.x + node.rect.w / 2, node.rect.y + node.rect.h / 2) == &node;
}

void Interaction::pointerDown(float x, float y) {
    Node* t = targetAt(x, y);
    if (focused_.get() != t) focused_ = {};
    if (!t) return;
    if (t->input) {
        focused_ = t->handle();
        caretClock_ = 0;
    }
    if (t->button) pressed_ = t->handle();
    if (t->slider) {
        dragged_ = t->handle();
        dragTo(*t, x);
    }
}

void Interaction::pointerMove(float x, float y) {
    Node* t = targetAt(x, y);
    hovered_ = t && t->button ? t->handle() : NodeRef{};
    if (Node* s = dragged_.get()) dragTo(*s, x);
}

void Interaction::pointerUp(float x, float y) {
    Node* pressed = pressed_.get();
    pressed_ = {};
    dragged_ = {};
    if (pressed && pressed->button && targetAt(x, y) == pressed) pressed->button->onClick.fire();
    pointerMove(x, y);
}

void Interaction::dragTo(Node& node, float x) {
    if (!node.slider || !node.activeInHierarchy()) return;
    Slider& s = *node.slider;
    float f = node.rect.w > 0 ? std::clamp((x - node.rect.x) / node.rect.w, 0.f, 1.f) : 0.f;
    s.set(s.min + f * (s.max - s.min));
}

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
        return false;
    }
    InputField& in = *field->input;
    if (key == Key::Backspace) {
        popLastCodePoint(in.text);
    } else if (key == Key::Enter) {
        focused_ = {};
        std::string text = in.text;
        in.onSubmit.fire(text);
    } else if (key == Key::Escape) {
        focused_ = {};
    }
    caretClock_ = 0;
    return true;
}

void Interaction::keyUp(Key key) {
    setHeld(key, false);
}

void Interaction::textInput(const std::string& utf8) {
    Node* field = focused_.get();
    if (!field || !field->input || !field->activeInHierarchy()) return;
    field->input->text += utf8;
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
    float step = static_cast<float>(dt) * kAxisRate;
    float h = static_cast<float>((held_[2] || held_[3]) - (held_[0] || held_[1]));
    float v = static_cast<float>((held_[4] || held_[5]) - (held_[6] || held_[7]));
    float nh = approach(horizontal_, h, step), nv = approach(vertical_, v, step);
    engine_.setAxis("Horizontal", nh);
    engine_.setAxis("Vertical", nv);
    horizontal_ = nh;
    vertical_ = nv;
}

UiState Interaction::state() const {
    UiState s;
    s.hovered = hovered_;
    s.pressed = pressed_;
    s.focused = focused_;
    s.caretOn = focused_.get() && std::fmod(caretClock_, 1.0) < 0.5;
    return s;
}

}  // namespace scene
