#include "demos/AllMovementMethods.h"

#include "scene/engine.h"

namespace demos {

void AllMovementMethods::onFrame() {
    float h = engine().axis("Horizontal");
    leftrigt = h;
    float v = engine().axis("Vertical");
    updown = v;
    scene::Body* rb = myRB.get();
    if (!rb) return;
    float dt = static_cast<float>(engine().clock().delta());
    if (Method1) {
        mySpeed = 15;
        rb->addForce({h * 15, v * 15});
    }
    if (Method2) {
        mySpeed = 540;
        // The frame time is part of the velocity, so the speed reached follows the frame rate.
        rb->setVelocity({h * 540 * dt, v * 540 * dt});
    }
    if (Method3) {
        scene::Vec2 p = scene::toMetres(node().position);
        rb->moveTo({p.x + h * mySpeed * dt, p.y + v * mySpeed * dt});
    }
}

}  // namespace demos
