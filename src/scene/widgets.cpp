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
        bool attached = std::any_of(listeners_.begin(), listeners_.end(),
                                    [&](const Listener& m) { return m.id == l.id; });
        if (!attached || !l.receiver || !l.call) continue;
        l.call(value);
    }
}

void Slider::set(float v) {
    v = std::clamp(v, std::min(min, max), std::max(min, max));
    if (v == value) return;
    value = v;
    onChange.fire(value);
}

}  // namespace scene
