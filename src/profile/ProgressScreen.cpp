/*
 * Decides which topic groups are fully learned and shows the outcome on the scene's widgets.
 * Colouring and texts walk the same table and read the learned flags afresh through Progress, so
 * nothing is kept between showings. The table index ties a group to its image, its label and its
 * "milestone.<index>" title, so reordering the table means reordering all of those.
 */
#include "profile/ProgressScreen.h"

#include <array>
#include <initializer_list>

#include "progress/progress.h"
#include "scene/engine.h"
#include "shell/interface_texts.h"
#include "topics/catalogue.h"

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

// Without a catalogue, or when no topic has that key, the key itself is returned, so the topic
// still appears in the list of names.
std::string topicName(const topics::Catalogue* catalogue, const std::string& key, bool turkish) {
    if (catalogue)
        for (const topics::Topic& t : catalogue->topics)
            if (t.key == key) return turkish ? t.nameTr : t.nameEn;
    return key;
}

}  // namespace

std::vector<std::string> ProgressScreen::labelTexts() {
    scene::Engine& e = engine();
    Progress prefs(e);
    std::optional<std::string> needs = shell::interfaceText(e, "milestones.needs");
    std::optional<std::string> progress = shell::interfaceText(e, "milestones.progress");
    if (!needs || !progress) return {};  // a language without interface texts keeps the scene's labels
    const auto* catalogue = e.service<const topics::Catalogue>();
    bool turkish = prefs.language() == 1;
    std::vector<std::string> texts;
    for (size_t m = 0; m < kMilestones.size(); ++m) {
        std::string names;
        int learned = 0;
        for (const char* topic : kMilestones[m]) {
            names += (names.empty() ? "" : ", ") + topicName(catalogue, topic, turkish);
            learned += prefs.learned(topic) ? 1 : 0;
        }
        std::string title = shell::interfaceText(e, "milestone." + std::to_string(m)).value_or("");
        // For group 1 with two of its three topics learned, the progress text is filled with "2"
        // and "3".
        int total = static_cast<int>(kMilestones[m].size());
        texts.push_back("<b>" + title + "</b>\n" + shell::fillIn(*needs, {names}) + "\n" +
                        shell::fillIn(*progress, {std::to_string(learned), std::to_string(total)}));
    }
    return texts;
}

void ProgressScreen::describe() {
    std::vector<std::string> texts = labelTexts();
    // Bounded by both lists: labelTexts may return nothing, which leaves the labels alone, and the
    // scene may supply fewer labels than there are milestones.
    for (size_t m = 0; m < texts.size() && m < myLabels.size(); ++m)
        if (scene::RichLabel* label = myLabels[m].get()) label->setText(texts[m]);
}

void ProgressScreen::checkAndSet() {
    Progress prefs(engine());
    for (size_t m = 0; m < kMilestones.size() && m < myImages.size(); ++m) {
        bool complete = true;
        // Once one topic is unlearned the && skips the remaining reads. A group with no topics
        // would count as complete.
        for (const char* topic : kMilestones[m]) complete = complete && prefs.learned(topic);
        if (!complete) continue;
        if (scene::Image* image = myImages[m].get()) image->color = kLit;
    }
}

}  // namespace profile
