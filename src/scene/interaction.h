#pragma once
// What the learner's pointer and keys do to the scene, independent of the window that delivers them:
// taps on the topmost button, slider drags, focus and typing in input fields, and the two input axes.
// Pointer positions are on the 1920x1080 reference canvas.
#include <string>

#include "scene/render.h"

namespace scene {

class Engine;

enum class Key { Left, Right, Up, Down, Space, Enter, Backspace, Escape, W, A, S, D, Other };

class Interaction {
public:
    // Controls smaller than this (reference pixels) are hit as if they were this large, for fingers.
    static constexpr float kMinTouchTarget = 96;
    // The axes move towards a held direction, and back to rest, at this many units a second.
    static constexpr float kAxisRate = 6;

    explicit Interaction(Engine& engine) : engine_(engine) {}

    void pointerDown(float x, float y);
    void pointerMove(float x, float y);
    // A press and release on the same button is a tap: its click listeners run.
    void pointerUp(float x, float y);

    // Returns true when the focused input field took the key (Backspace, Enter submits, Escape leaves it);
    // otherwise the key is the app's to map. Held direction keys steer the axes either way.
    bool keyDown(Key key);
    void keyUp(Key key);
    void textInput(const std::string& utf8);

    // Moves the axes and the caret blink on by `dt` seconds of real time; drops focus and presses whose node
    // is no longer shown.
    void update(double dt);

    UiState state() const;
    bool typing() const { return focused_.get() != nullptr; }

    // The button, slider or input field that a tap at this canvas point reaches; nullptr when nothing does
    // (an image above the controls takes the tap).
    Node* targetAt(float x, float y) const;
    // Whether a tap at the node's centre reaches the node itself.
    bool reachable(const Node& node) const;

private:
    void dragTo(Node& slider, float x);
    void setHeld(Key key, bool down);

    Engine& engine_;
    NodeRef hovered_, pressed_, dragged_, focused_;
    bool held_[8] = {};  // Left, A, Right, D, Up, W, Down, S
    float horizontal_ = 0, vertical_ = 0;
    double caretClock_ = 0;
};

}  // namespace scene
