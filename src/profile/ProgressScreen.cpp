#include "profile/ProgressScreen.h"

#include <array>
#include <initializer_list>

#include "progress/progress.h"
#include "scene/engine.h"

namespace profile {
namespace {

using namespace progress;

// The topics each milestone image stands for; it lights when every one of them is learned.
const std::array<std::initializer_list<const char*>, ProgressScreen::kMilestoneCount> kMilestones = {{
    {kTopicEssentials},
    {kTopicRoutines, kTopicTimedCalls, kTopicVector},
    {kTopicSceneObjects},
    {kTopicUserInterface},
    {kTopicComponents},
    {kTopicLifecycleHooks},
    {kTopicPhysicsBody, kTopicTransform, kTopicAudio, kTopicTime, kTopicInput, kTopicSceneLoader},
    {kTopicMovement1, kTopicMovement2, kTopicMovement3, kTopicMovement4},
}};
constexpr scene::Color kLit{0, 255, 0, 255};

}  // namespace

void ProgressScreen::checkAndSet() {
    Progress prefs(engine().store());
    for (size_t m = 0; m < kMilestones.size() && m < myImages.size(); ++m) {
        bool complete = true;
        for (const char* topic : kMilestones[m]) complete = complete && prefs.learned(topic);
        if (!complete) continue;
        if (scene::Image* image = myImages[m].get()) image->color = kLit;
    }
}

}  // namespace profile
