#pragma once
// One key of the on-screen arrow pad: while a finger or the mouse holds it, it pushes its input axis to
// `value` (-1 or 1), so the steered demos work on a phone, which has no arrow keys.
#include <string>

#include "scene/api.h"

namespace demos {

class ArrowPadKey : public scene::Component {
public:
    std::string axis = "Horizontal";
    float value = 1;

    void onPointerDown() override { input().setTouchAxis(axis, value); }
    void onPointerUp() override { release(); }
    void onDisable() override { release(); }

private:
    void release() { input().setTouchAxis(axis, 0); }
};

}  // namespace demos
