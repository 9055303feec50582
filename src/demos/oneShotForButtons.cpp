#include "demos/oneShotForButtons.h"

#include "scene/numbers.h"

namespace demos {

void oneShotForButtons::sliderFunc(float boyut) {
    // The general format of the current culture: at most seven significant digits, its decimal separator.
    if (scene::TextLabel* t = sliderYazi.get())
        t->text = "My HP:" + scene::formatNumber(boyut, "G", scene::NumberCulture::current());
}

}  // namespace demos
