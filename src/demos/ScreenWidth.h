#pragma once
// The anchors lesson's example: a slider sets how wide the phone screen is, and the widgets anchored to it
// keep their places on it.
#include "scene/api.h"

namespace demos {

class ScreenWidth : public scene::Component {
public:
    // Resizes the node about its centre.
    void setWidth(float width) {
        scene::Rect& r = node().rect;
        float centre = r.x + r.w / 2;
        r.w = width;
        r.x = centre - width / 2;
    }
};

}  // namespace demos
