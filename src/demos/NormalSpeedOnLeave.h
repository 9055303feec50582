#pragma once
// Puts time back to normal speed when its node stops being shown, so that the slow motion of the time
// lessons ends with them, whichever way the learner leaves: Forward, Back, a jump from the tree or a reload.
#include "scene/api.h"

namespace demos {

class NormalSpeedOnLeave : public scene::Component {
public:
    void onDisable() override { time().setScale(1); }
};

}  // namespace demos
