#pragma once
// Widgets are plain data on nodes. Their events call listeners: either code attached by a component
// (matched on detach by receiver and operation name) or a binding from the scene file.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "scene/handle.h"
#include "scene/math.h"

namespace scene {

class Component;
class Node;

// The argument a bound operation receives: none, one int, one float or one text.
using Arg = std::variant<std::monostate, int, float, std::string>;

struct Listener {
    Handle<Component> receiver;  // who the listener calls; it is skipped once that component is gone
    std::string operation;       // the name used to detach it
    std::function<void(const Arg& eventValue)> call;
    uint64_t id = 0;  // set by Event::attach
};

class Event {
public:
    void attach(Listener listener) {
        listener.id = ++lastId_;
        listeners_.push_back(std::move(listener));
    }
    // Code of `receiver` to run when the event fires, for as long as `receiver` exists:
    //   button.onClick.attach(*this, [this] { sceneLoader().load("Level1"); });
    void attach(const Component& receiver, std::function<void()> call);
    // Removes every listener of `receiver` for `operation`.
    void detach(const Component* receiver, const std::string& operation);
    // Calls the listeners present when the event fires; one detached meanwhile is skipped.
    void fire(const Arg& value = {});
    size_t size() const { return listeners_.size(); }
    const std::vector<Listener>& listeners() const { return listeners_; }

private:
    std::vector<Listener> listeners_;
    uint64_t lastId_ = 0;
};

struct Button {
    Event onClick;
    std::string name;  // what an icon button is called: its tooltip, and what the driver reports
};

// Text that may carry markup; the renderer lays it out again only when `revision` changes.
class RichLabel {
public:
    const std::string& text() const { return text_; }
    Color color() const { return color_; }
    float maxSize() const { return maxSize_; }
    // The smallest size the fit may take; 0: the renderer's own. A label with a floor of its own keeps to
    // it at any size: a word too long for a whole line (a long line of code) is wrapped between letters
    // instead of shrinking the text.
    float minSize() const { return minSize_; }
    unsigned revision() const { return revision_; }
    void setText(const std::string& t) {
        if (t != text_) text_ = t, ++revision_;
    }
    void setColor(Color c) {
        if (!(c == color_)) color_ = c, ++revision_;
    }
    void setMaxSize(float s) {
        if (s != maxSize_) maxSize_ = s, ++revision_;
    }
    void setMinSize(float s) {
        if (s != minSize_) minSize_ = s, ++revision_;
    }

private:
    std::string text_;
    Color color_{};
    float maxSize_ = 48;
    float minSize_ = 0;
    unsigned revision_ = 0;
};

struct TextLabel {
    std::string text;
    Color color{};
    float size = 40;
};

struct Image {
    std::string sprite;  // empty: a rectangle tinted with `color`
    Color color{};
};

struct Slider {
    float value = 0, min = 0, max = 1;
    Event onChange;  // fired with the new value as a float
    // Clamps into the range; fires only when the value changes.
    void set(float v);
};

// A bar with a handle along it that shows, and sets by dragging, how far through some content the view is:
// `value` runs from 0 (left, or top when vertical) to 1 (right, or bottom). `size` is the handle's share of
// the bar, from 0 to 1: how much of the content is in view.
struct Scrollbar {
    float value = 0;
    float size = 0.2f;
    bool vertical = false;
    Event onChange;  // fired with the new value as a float
    // Clamps into 0..1; fires only when the value changes.
    void set(float v);
};

// A node whose children the learner moves as one (by dragging, with the wheel or the arrow keys) when they
// are laid out larger than the screen. The offset is how far they moved from where they were laid out; it
// stays between the limit and 0 on each axis. A node with a label of its own scrolls that label within its
// rect: the text is laid out as tall as the rect and -limitY more, and shown moved up by -offsetY.
struct ScrollArea {
    float offsetX = 0, offsetY = 0;
    float limitX = 0, limitY = 0;  // 0 or below
};

// A viewport onto one child, its content, larger than the viewport: only what lies within the viewport's rect
// is drawn or reached by the pointer. The node is also a scroll area, so the content moves by drag, wheel and
// arrow keys, held so that no gap opens at either end. Up to two scrollbar children, one for each direction,
// show and set where the content stands.
struct ScrollView {
    Handle<Node> content;
    Handle<Node> horizontalScrollbar, verticalScrollbar;
};

// Where a widget's rect stands in its parent's, kept as the parent's rect changes. anchorMin and anchorMax
// are points of the parent's rect from (0, 0), its bottom-left corner, to (1, 1), its top-right corner.
// offsetMin is how far the widget's bottom-left corner lies right of and above the anchorMin point; offsetMax
// the same for its top-right corner and the anchorMax point. Equal anchors pin the widget to one point at a
// fixed size; different ones stretch it with the parent.
struct Anchors {
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 offsetMin, offsetMax;
    // What the widget was last laid out from: these anchors and offsets and the size of the parent's rect.
    // It is laid out again only when one of them changes, so a widget that code moves stays where it was
    // moved.
    struct LaidOut {
        Vec2 anchorMin, anchorMax, offsetMin, offsetMax, parentSize{-1, -1};
        bool operator==(const LaidOut&) const = default;
    };
    LaidOut laidOut;
    LaidOut current(Vec2 parentSize) const {
        return {anchorMin, anchorMax, offsetMin, offsetMax, parentSize};
    }
};

// A text the learner types. A one-line field takes what is typed at its end, Backspace takes the last
// character back and Enter submits. A multi-line field (a code editor) has a caret: typing and pasting go
// in at it (line feeds kept), Enter starts a new line, Backspace joins a line to the one above, the arrows,
// Home and End move the caret within and between lines, and Control and Enter submits.
struct InputField {
    std::string text;
    bool multiLine = false;
    // The caret, as a byte offset into `text`; past the end (the default) means at the end, so that a text
    // set from code leaves the caret after it. Read it through caretAt().
    size_t caret = std::string::npos;
    Event onSubmit;  // fired with the text

    // The caret held within the text and on the first byte of a character.
    size_t caretAt() const;
    // The caret's line (from 0) and its column in characters: what the window draws it at.
    size_t caretLine() const;
    size_t caretColumn() const;
    // Editing at the caret (a one-line field edits at its end).
    void insert(const std::string& utf8);
    void eraseBack();
    void moveLeft();
    void moveRight();
    void moveUp();
    void moveDown();
    void lineStart();
    void lineEnd();
};

// A switch with two states; a tap flips it.
struct Toggle {
    bool isOn = false;
    Event onChange;  // fired with 1 for on, 0 for off
    // Fires only when the state changes.
    void set(bool on);
};

// One choice out of a list of options; `value` is the index of the chosen one, counting from 0. A tap opens
// the list of options under it; a tap on an option chooses it and closes the list, and a tap anywhere else
// closes it without a change. The window draws the chosen one, and the list while it is open.
struct Dropdown {
    std::vector<std::string> options;
    int value = 0;
    bool open = false;
    Event onChange;  // fired with the new index
    // Held within the options; fires only when the choice changes.
    void set(int index);
};

}  // namespace scene
