/*
 * Keeps the key and axis state that components poll. The feeding calls change the held keys, the
 * keys newly down and two axis maps, while the queries only read them, a button being resolved
 * through its bound keys on each call. Key names come from tables indexed by the enum's value.
 */
#include "scene/input.h"

#include <algorithm>
#include <array>

namespace scene {
namespace {
constexpr std::array<const char*, 16> kNamedKeys = {
    "Space", "Enter", "Escape", "Tab",      "BackTab", "Backspace", "Up",        "Down",
    "Left",  "Right", "PageUp", "PageDown", "Home",    "End",       "CtrlEnter", "Other"};
// Other is 41, so 41 - 26 + 1 = 16 names. Only the count is checked: a reordered Key needs the
// same reordering here.
static_assert(kNamedKeys.size() == static_cast<size_t>(Key::Other) - 26 + 1, "a name for every key");
constexpr int kLetters = 26;
}  // namespace

const char* keyName(Key key) {
    static const std::array<const char*, kLetters> letters = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                              "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                              "S", "T", "U", "V", "W", "X", "Y", "Z"};
    int i = static_cast<int>(key);
    return i < kLetters ? letters[static_cast<size_t>(i)] : kNamedKeys[static_cast<size_t>(i - kLetters)];
}

bool keyFromName(const std::string& name, Key& out) {
    // Stops before Other, so "Other" is refused and `out` stays untouched.
    for (int i = 0; i < static_cast<int>(Key::Other); ++i) {
        if (name == keyName(static_cast<Key>(i))) {
            out = static_cast<Key>(i);
            return true;
        }
    }
    return false;
}

Input::Input() {
    bindButton("Jump", {Key::Space});
    bindButton("Fire", {Key::F, Key::Enter});
    bindButton("Submit", {Key::Enter});
    bindButton("Cancel", {Key::Escape});
}

bool Input::button(const std::string& name) const {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [this](Key k) { return held_.contains(k); });
}

float Input::axis(const std::string& name) const {
    auto it = axes_.find(name);
    auto touch = touch_.find(name);
    // Keys at 1 and a touch at -1 cancel to 0; both at 1 are clamped to 1.
    float v = (it == axes_.end() ? 0.0f : it->second) + (touch == touch_.end() ? 0.0f : touch->second);
    return std::clamp(v, -1.0f, 1.0f);
}

void Input::press(Key key) {
    if (key == Key::Other) return;
    // A repeated press of a key still held inserts nothing, so it does not count as just pressed
    // again.
    if (held_.insert(key).second) pressed_.insert(key);
}

void Input::release(Key key) {
    held_.erase(key);
}

void Input::setAxis(const std::string& name, float value) {
    axes_[name] = std::clamp(value, -1.0f, 1.0f);
}

void Input::setTouchAxis(const std::string& name, float value) {
    touch_[name] = std::clamp(value, -1.0f, 1.0f);
}

}  // namespace scene
