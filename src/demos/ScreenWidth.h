#pragma once
// The anchors lesson's example: a slider sets how wide the phone screen is, and the widgets anchored to it
// keep their places on it.
#include "scene/api.h"

namespace demos {

class ScreenWidth : public scene::Component {
public:
    // Resizes the node (canvas pixels wide) about its centre, where its position is.
    void setWidth(float width) { node().size.x = width; }
};

}  // namespace demos
