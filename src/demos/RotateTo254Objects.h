#pragma once
// Turns its node half a degree about each of its own axes at every physics step and can show the resulting
// Euler angles in a label, in the label's own pattern ("Current Values: ({0}, {1}, {2})" in the learner's
// language, put there by the scene).
#include <string>

#include "scene/api.h"

namespace demos {

class RotateTo254Objects : public scene::Component {
public:
    bool euler = false;
    scene::Vec3 myEuler;  // degrees, each from 0 up to 360, as of the last step
    scene::WidgetRef<scene::RichLabel> myText;

    void onPhysicsStep() override;

private:
    std::string pattern_;  // the label's text before the first angles were written into it
};

}  // namespace demos
