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

private:
    std::string text_;
    Color color_{};
    float maxSize_ = 48;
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

// A node whose children the learner moves as one (by dragging, with the wheel or the arrow keys) when they
// are laid out larger than the screen. The offset is how far they moved from where they were laid out; it
// stays between the limit and 0 on each axis.
struct ScrollArea {
    float offsetX = 0, offsetY = 0;
    float limitX = 0, limitY = 0;  // 0 or below
};

struct InputField {
    std::string text;
    Event onSubmit;  // fired with the text
};

// A switch with two states; a tap flips it.
struct Toggle {
    bool isOn = false;
    Event onChange;  // fired with 1 for on, 0 for off
    // Fires only when the state changes.
    void set(bool on);
};

// One choice out of a list of options; `value` is the index of the chosen one, counting from 0. A tap moves
// to the next option (after the last, the first again); the window draws the chosen one.
struct Dropdown {
    std::vector<std::string> options;
    int value = 0;
    Event onChange;  // fired with the new index
    // Held within the options; fires only when the choice changes.
    void set(int index);
};

}  // namespace scene
