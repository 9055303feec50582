#pragma once
// Writes a slider's value into a plain text label.
// Scene files and the driver know it as "oneShotForButtons", with its fields and operations.
#include "scene/api.h"

namespace demos {

class SliderValueLabel : public scene::Component {
public:
    scene::WidgetRef<scene::TextLabel> sliderYazi;

    void sliderFunc(float boyut);
};

}  // namespace demos
