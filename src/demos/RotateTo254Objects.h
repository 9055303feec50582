#pragma once
// Turns its node half a degree about each of its own axes at every physics step and can show the resulting
// Euler angles in a label.
#include "scene/api.h"

namespace demos {

class RotateTo254Objects : public scene::Component {
public:
    bool euler = false;
    scene::Vec3 myEuler;  // degrees, each from 0 up to 360, as of the last step
    scene::WidgetRef<scene::RichLabel> myText;

    void onPhysicsStep() override;
};

}  // namespace demos
