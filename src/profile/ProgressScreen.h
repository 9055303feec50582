#pragma once
// The milestone board: each time it is shown it lights, in green, every milestone image whose topics are all
// learned. It never turns an image back.
#include <vector>

#include "scene/component.h"
#include "scene/node.h"

namespace profile {

class ProgressScreen : public scene::Component {
public:
    static constexpr size_t kMilestoneCount = 8;

    ProgressScreen() : myImages(kMilestoneCount) {}

    std::vector<scene::WidgetRef<scene::Image>> myImages;

    void onEnable() override { checkAndSet(); }
    void checkAndSet();
};

}  // namespace profile
