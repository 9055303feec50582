#pragma once
// Spins a 2D body with a constant torque, added once a frame.
#include "scene/api.h"

namespace demos {

class AddTorque : public scene::Component {
public:
    scene::BodyRef myRB;

    void onFrame() override;
};

}  // namespace demos
