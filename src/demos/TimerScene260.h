#pragma once
// A running time label drawn in the immediate-mode pass, and two operations that switch the global time
// scale between slow motion (0.25) and normal speed (1). The label's pattern ("Time: {0.00}" in the learner's
// language) is the text of `caption`, a hidden label the scene fills from the interface texts.
#include <string>

#include "scene/api.h"

namespace demos {

class TimerScene260 : public scene::Component {
public:
    int width = 0, height = 0;  // the screen size at creation, in pixels
    scene::Rect rect;           // the label's area, fixed at creation
    scene::TextStyle labelStyle;
    std::string currentTime;
    scene::WidgetRef<scene::TextLabel> caption;  // none: the English pattern

    void onCreate() override;
    void onDraw(scene::Gui& gui) override;
    void EditTimeScale();
    void EditTimeScale2();
};

}  // namespace demos
