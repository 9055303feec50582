#include "demos/AllMovementMethods.h"

namespace demos {

using namespace scene;

void AllMovementMethods::onFrame() {
    float h = input().axis("Horizontal");
    leftrigt = h;
    float v = input().axis("Vertical");
    updown = v;
    PhysicsBody* rb = myRB.get();
    if (!rb) return;
    float dt = time().delta();
    if (Method1) {
        mySpeed = 15;
        rb->addForce(Vec2{h * 15, v * 15});
    }
    if (Method2) {
        mySpeed = 540;
        // The frame time is part of the velocity, so the speed reached follows the frame rate.
        rb->setVelocity(Vec2{h * 540 * dt, v * 540 * dt});
    }
}

void AllMovementMethods::onPhysicsStep() {
    PhysicsBody* rb = myRB.get();
    if (!Method3 || !rb) return;
    // Every physics step, the place one step ahead at mySpeed, as the move-to-position lesson writes it. A
    // body moves in the scene, so from where the node is in the scene (its parent's move included).
    Vec3 p = node().transform().worldPosition();
    float step = mySpeed * time().physicsDelta();
    rb->moveTo(Vec2{p.x + input().axis("Horizontal") * step, p.y + input().axis("Vertical") * step});
}

}  // namespace demos
