#pragma once
// The line that says where the learner is: the current lesson's name and "panel k of n" within it, in the
// learner's language. It follows the active dialogue index every frame.
#include <string>

#include "scene/component.h"

namespace topics {

class LessonLine : public scene::Component {
public:
    void onEnable() override;
    void onFrame() override;

private:
    void show(int panel);
    std::string lineFor(int panel);
    int shown_ = -1;
};

}  // namespace topics
