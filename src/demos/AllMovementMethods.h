#pragma once
// Moves a 2D body from the two input axes, by force and by velocity every frame, and by moving it to a
// position every physics step; any combination of the three at once.
#include "scene/api.h"

namespace demos {

class AllMovementMethods : public scene::Component {
public:
    scene::BodyRef myRB;
    float leftrigt = 0;    // the horizontal axis of this frame
    float updown = 0;      // the vertical axis of this frame
    float mySpeed = 0;     // of the move-to-position mode, in metres per second; the other modes overwrite it
    bool Method1 = false;  // force
    bool Method2 = false;  // velocity
    bool Method3 = false;  // move to position

    void onFrame() override;
    void onPhysicsStep() override;
};

}  // namespace demos
