#pragma once
// The milestone board: each time it is shown it lights, in green, every milestone image whose topics are all
// learned. It never turns an image back. Each milestone's label says what it needs and how far the learner
// is.
#include <string>
#include <vector>

#include "scene/component.h"
#include "scene/node.h"

namespace profile {

class ProgressScreen : public scene::Component {
public:
    static constexpr size_t kMilestoneCount = 8;

    ProgressScreen() : myImages(kMilestoneCount) {}

    std::vector<scene::WidgetRef<scene::Image>> myImages;
    // One label per milestone: its name, the topics it needs and how many of them are learned.
    std::vector<scene::WidgetRef<scene::RichLabel>> myLabels;

    void onEnable() override {
        checkAndSet();
        describe();
    }
    void checkAndSet();
    // Writes each milestone's label in the learner's language.
    void describe();
    // What describe writes, one text per milestone; none when the language has no interface texts.
    std::vector<std::string> labelTexts();
};

}  // namespace profile
