#pragma once
// What the player presses, as components read it: named buttons, single keys and the two axes. The
// window, the on-screen pad and the driver feed it; the engine ends each frame with endFrame(), so a key
// counts as just pressed in exactly one frame.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace scene {

// Key codes: every key has a name here.
enum class Key {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Space,
    Enter,
    Escape,
    Tab,
    BackTab,  // Shift and Tab
    Backspace,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    CtrlEnter,  // Control and Enter: submits a multi-line field, where Enter starts a new line
    Other,      // a key without a name of its own: never held
};
// "A".."Z", "Space", "Enter", "Escape", "Tab", "BackTab", "Backspace", "Up", "Down", "Left", "Right",
// "PageUp", "PageDown", "Home", "End", "CtrlEnter".
const char* keyName(Key key);
// The key of a name as keyName writes it; false for a name that is none.
bool keyFromName(const std::string& name, Key& out);

class Input {
public:
    Input();

    // True while `key` is held.
    bool key(Key key) const { return held_.contains(key); }
    // True only in the frame in which `key` went down.
    bool keyDown(Key key) const { return pressed_.contains(key); }
    // True while any key bound to the named button ("Jump", "Fire", "Submit", "Cancel") is held; an
    // unknown name is never held.
    bool button(const std::string& name) const;
    // "Horizontal" and "Vertical", from -1 to 1, as the window's keys, the on-screen pad or the driver set
    // them; 0 for any other name.
    float axis(const std::string& name) const;

    // The feeding side.
    void press(Key key);
    void release(Key key);
    // Holds an axis at `value` (clamped) until it is set again: the keys (through the window) and the driver.
    void setAxis(const std::string& name, float value);
    // What the on-screen pad adds to an axis while a finger holds it; the sum is clamped.
    void setTouchAxis(const std::string& name, float value);
    void bindButton(const std::string& name, std::vector<Key> keys) { buttons_[name] = std::move(keys); }
    void endFrame() { pressed_.clear(); }

private:
    std::set<Key> held_;
    std::set<Key> pressed_;
    std::map<std::string, float> axes_;
    std::map<std::string, float> touch_;
    std::map<std::string, std::vector<Key>> buttons_;
};

}  // namespace scene
