#include "scene/component.h"

#include "scene/engine.h"
#include "scene/node.h"
#include "scene/scene.h"

namespace scene {

Scene& Component::scene() const {
    return node_->scene();
}
Engine& Component::engine() const {
    return node_->scene().engine();
}

void Component::repeat(const std::string& operation, double delay, double period) {
    Engine& e = engine();
    e.timers().add(*this, operation, e.clock().time(), delay, period);
}

void Component::cancelRepeat(const std::string& operation) {
    engine().timers().cancel(*this, operation);
}

}  // namespace scene
