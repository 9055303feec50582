#include "demos/SliderValueLabel.h"

#include "demos/Caption.h"

namespace demos {

using namespace scene;

void SliderValueLabel::onStart() {
    if (node().slider) sliderFunc(node().slider->value);
}

void SliderValueLabel::sliderFunc(float boyut) {
    TextLabel* t = sliderYazi.get();
    if (!t) return;
    if (pattern_.empty()) pattern_ = t->text;
    // Cut to a whole number, as the lesson's int(hpSlider.value) does.
    t->text = fillCaption(pattern_, {static_cast<double>(static_cast<int>(boyut))});
}

}  // namespace demos
