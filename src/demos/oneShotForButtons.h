#pragma once
// Writes a slider's value into a plain text label.
#include "scene/api.h"

namespace demos {

class oneShotForButtons : public scene::Component {
public:
    scene::WidgetRef<scene::TextLabel> sliderYazi;

    void sliderFunc(float boyut);
};

}  // namespace demos
