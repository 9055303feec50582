#pragma once
// Writes a slider's value into a plain text label, as a whole number in the label's own pattern ("My HP: {0}"
// in the learner's language, put there by the scene).
// Scene files and the driver know it as "oneShotForButtons", with its fields and operations.
#include <string>

#include "scene/api.h"

namespace demos {

class SliderValueLabel : public scene::Component {
public:
    scene::WidgetRef<scene::TextLabel> sliderYazi;

    // Shows the value the slider of this node starts with.
    void onStart() override;
    void sliderFunc(float boyut);

private:
    std::string pattern_;  // the label's text before the first value was written into it
};

}  // namespace demos
