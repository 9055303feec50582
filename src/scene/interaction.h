#pragma once
// What the learner's pointer and keys do to the scene, independent of the window that delivers them:
// taps on the topmost button, slider drags, focus and typing in input fields, and the two input axes.
// Pointer positions are on the 1920x1080 reference canvas.
#include <string>

#include "scene/input.h"
#include "scene/render.h"

namespace scene {

class Engine;

class Interaction {
public:
    // Controls smaller than this (reference pixels) are hit as if they were this large, for fingers.
    static constexpr float kMinTouchTarget = 96;
    // A press that moves farther than this in a scroll area drags the area instead of tapping.
    static constexpr float kDragStart = 24;
    // How far one wheel notch or one arrow key moves a scroll area.
    static constexpr float kScrollStep = 240;
    // The axes move towards a held direction, and back to rest, at this many units a second.
    static constexpr float kAxisRate = 6;

    explicit Interaction(Engine& engine) : engine_(engine) {}

    // `touch`: the pointer is a finger. A finger hovers over nothing: it never shows a button as pointed at
    // (nor its name as a tooltip), and it takes that look from a button the mouse pointed at before.
    void pointerDown(float x, float y, bool touch = false);
    void pointerMove(float x, float y, bool touch = false);
    // A press and release on the same button is a tap: its click listeners run.
    void pointerUp(float x, float y, bool touch = false);
    // A wheel turned over the canvas point: notches along x and y (positive: right, away from the learner).
    void wheel(float x, float y, float dx, float dy);

    // Returns true when the focused input field took the key (Backspace, Enter submits, Escape leaves it);
    // otherwise the key is the app's to map. Escape also closes an open dropdown list. Held direction keys
    // steer the axes either way.
    bool keyDown(Key key);
    void keyUp(Key key);
    void textInput(const std::string& utf8);

    // Moves the axes and the caret blink on by `dt` seconds of real time; drops focus and presses whose node
    // is no longer shown.
    void update(double dt);

    UiState state() const;

    // Tab and Shift-Tab: the keyboard focus moves over the shown buttons a tap could reach, in scene order,
    // round at the ends. Enter presses the focused button (keyDown does both).
    void moveFocus(bool backwards);
    bool pressFocused();
    Node* keyFocus() const;
    bool typing() const { return focused_.get() != nullptr; }

    // The button, slider or input field that a tap at this canvas point reaches; nullptr when nothing does
    // (an image above the controls takes the tap).
    Node* targetAt(float x, float y) const;
    // Whether a tap at the node's centre reaches the node itself: the centre lies on the canvas, inside any
    // scroll view's viewport, and nothing drawn above takes the tap.
    bool reachable(const Node& node) const;
    // The scroll area a drag or the wheel at this point moves; with no point, the one the arrow keys move.
    Node* scrollAreaAt(float x, float y) const;
    Node* shownScrollArea() const;

private:
    // Moves a dragged slider or scrollbar to the pointer.
    void dragTo(Node& control, float x, float y);
    // The pointer callbacks of components: onPointerDown/Up/Drag on the node pressed, Enter/Exit as the
    // pointer moves over nodes.
    Node* pointerNodeAt(float x, float y) const;
    void tellPointer(Node* node, void (Component::*callback)());
    void setHeld(Key key, bool down);
    // The shown dropdown whose list is open, if any; the lists of dropdowns no longer shown are closed.
    Node* openDropdown();
    // A press while a dropdown's list is open: on an option it waits for the release to choose it; elsewhere
    // (but on the dropdown) it closes the list. True when the press goes no further.
    bool pressOpenList(float x, float y);
    // Arrow keys move the shown scroll area, Page Up and Page Down by most of what it shows; false when none
    // is shown or the key moved nothing.
    bool scrollKey(Key key);

    Engine& engine_;
    NodeRef hovered_, pressed_, dragged_, focused_, scrolled_, keyFocus_;
    NodeRef pointerPressed_, pointerOver_;
    NodeRef listPressed_;  // the dropdown whose option is pressed
    int optionPressed_ = 0;
    float downX_ = 0, downY_ = 0, lastX_ = 0, lastY_ = 0;
    bool dragScrolling_ = false;
    bool held_[8] = {};  // Left, A, Right, D, Up, W, Down, S
    float horizontal_ = 0, vertical_ = 0;
    double caretClock_ = 0;
};

}  // namespace scene
