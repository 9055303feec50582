#include "demos/TimerScene260.h"

namespace demos {

using namespace scene;

void TimerScene260::onCreate() {
    width = screenWidth();
    height = screenHeight();
    // A margin of 10 pixels on every side; the subtractions are made on whole pixels.
    rect = {10, 10, static_cast<float>(width - 20), static_cast<float>(height - 20)};
}

void TimerScene260::onDraw(Gui& gui) {
    labelStyle = gui.style("label");
    labelStyle.alignment = TextAlign::MiddleCenter;
    labelStyle.fontSize = (width / 200) * 12;
    double t = time().sinceStart();
    currentTime = formatNumber(t, "f2", NumberCulture::current());
    currentTime = "Time:" + currentTime;
    gui.label(rect, currentTime, labelStyle);
}

void TimerScene260::EditTimeScale() {
    time().setScale(0.25f);
}

void TimerScene260::EditTimeScale2() {
    time().setScale(1);
}

}  // namespace demos
