#include "demos/SliderValueLabel.h"

namespace demos {

using namespace scene;

void SliderValueLabel::sliderFunc(float boyut) {
    // The general format of the current culture: at most seven significant digits, its decimal separator.
    if (TextLabel* t = sliderYazi.get())
        t->text = "My HP:" + formatNumber(boyut, "G", NumberCulture::current());
}

}  // namespace demos
