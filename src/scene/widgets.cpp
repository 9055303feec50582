/*
 * Delivers events to their listeners and changes widget values. The setters store the new value
 * before firing, so a listener reading the widget sees it, and one setting the same value again
 * returns at once instead of recursing.
 */
#include "scene/widgets.h"

#include <algorithm>

#include "scene/component.h"

namespace scene {

void Event::detach(const Component* receiver, const std::string& operation) {
    std::erase_if(listeners_, [&](const Listener& l) {
        return l.receiver.get() == receiver && l.operation == operation;
    });
}

void Event::fire(const Arg& value) {
    // A listener may attach or detach listeners: call the ones present at the start that are still attached.
    auto snapshot = listeners_;
    for (auto& l : snapshot) {
        // Matching by id tells a listener from one attached again during this firing with the same
        // receiver and operation.
        bool attached = std::any_of(listeners_.begin(), listeners_.end(),
                                    [&](const Listener& m) { return m.id == l.id; });
        if (!attached || !l.receiver || !l.call) continue;
        l.call(value);
    }
}

void Event::attach(const Component& receiver, std::function<void()> call) {
    attach(Listener{receiver.handle(), "", [call = std::move(call)](const Arg&) { call(); }});
}

void Toggle::set(bool on) {
    if (on == isOn) return;
    isOn = on;
    onChange.fire(on ? 1 : 0);
}

void Dropdown::set(int index) {
    if (options.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (index == value) return;
    value = index;
    onChange.fire(value);
}

void Slider::set(float v) {
    // Sorting the bounds gives clamp the low and high it requires: min 1 with max 0 still means 0
    // to 1.
    v = std::clamp(v, std::min(min, max), std::max(min, max));
    if (v == value) return;
    value = v;
    onChange.fire(value);
}

}  // namespace scene
