#include "demos/TimerScene260.h"

#include "scene/engine.h"
#include "scene/numbers.h"

namespace demos {

void TimerScene260::onCreate() {
    width = engine().gui().screenWidth;
    height = engine().gui().screenHeight;
    // A margin of 10 pixels at the sides; vertically the band between the demo's buttons and the speech
    // bubble (0.30 to 0.48 of the height), so the big line never covers the dialogue text.
    rect = {10, static_cast<float>(height * 3 / 10), static_cast<float>(width - 20),
            static_cast<float>(height * 9 / 50)};
}

void TimerScene260::onDraw(scene::Gui& gui) {
    labelStyle = gui.style("label");
    labelStyle.alignment = scene::TextAlign::MiddleCenter;
    labelStyle.fontSize = (width / 200) * 12;
    double t = engine().clock().time();
    currentTime = scene::formatNumber(t, "f2", scene::NumberCulture::current());
    currentTime = "Time:" + currentTime;
    gui.label(rect, currentTime, labelStyle);
}

void TimerScene260::EditTimeScale() {
    engine().clock().setTimeScale(0.25);
}
void TimerScene260::EditTimeScale2() {
    engine().clock().setTimeScale(1);
}

}  // namespace demos
