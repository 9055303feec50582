#include "demos/TimerScene260.h"

#include "demos/Caption.h"

namespace demos {

using namespace scene;

void TimerScene260::onCreate() {
    width = screenWidth();
    height = screenHeight();
    // A margin of 10 pixels at the sides; vertically the band between the demo's buttons and the speech
    // bubble (0.30 to 0.48 of the height), so the big line never covers the dialogue text.
    rect = {10, static_cast<float>(height * 3 / 10), static_cast<float>(width - 20),
            static_cast<float>(height * 9 / 50)};
}

void TimerScene260::onDraw(Gui& gui) {
    labelStyle = gui.style("label");
    labelStyle.alignment = TextAlign::MiddleCenter;
    labelStyle.fontSize = (width / 200) * 12;
    const TextLabel* pattern = caption.get();
    currentTime = fillCaption(pattern ? pattern->text : "Time: {0.00}", {time().sinceStart()});
    gui.label(rect, currentTime, labelStyle);
}

void TimerScene260::EditTimeScale() {
    time().setScale(0.25f);
}

void TimerScene260::EditTimeScale2() {
    time().setScale(1);
}

}  // namespace demos
