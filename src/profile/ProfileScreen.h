#pragma once
// The profile screen: display name, rank ladder (label, two badges, fill colours), two learned-count sliders,
// the quest-line notice and completion label, name entry, progress reset and the three contact links.
#include <string>
#include <vector>

#include "scene/component.h"
#include "scene/node.h"

namespace profile {

class ProfileScreen : public scene::Component {
public:
    static constexpr size_t kBadgeCount = 15;

    ProfileScreen();

    std::vector<std::string> masteryRanks;  // sprite names, badge index 0..14
    std::vector<std::string> powerRanks;
    scene::WidgetRef<scene::Slider> mySlider;
    scene::WidgetRef<scene::Slider> mySlider2;
    scene::NodeRef masteryCarrier;  // its image shows the mastery badge
    scene::NodeRef powerCarrier;    // its image shows the power badge
    scene::NodeRef completeText;    // carries the completion label
    scene::NodeRef questLineInfo;   // its first child carries the quest-line notice
    scene::WidgetRef<scene::Image> Fill;
    scene::WidgetRef<scene::Image> Fill2;
    scene::WidgetRef<scene::RichLabel> myName;
    scene::WidgetRef<scene::RichLabel> resetProgressText;
    scene::WidgetRef<scene::InputField> inputField;
    scene::WidgetRef<scene::RichLabel> yourRank;
    scene::WidgetRef<scene::RichLabel> learnedText;  // "k of 109 learned", with the rank

    void onCreate() override;

    void multiLanguage();
    void setName();
    void setRank(int j);
    void SetSlidersValue(int i);
    void getUserName();
    void resetProgress();
    void DirectGoogle();
    void DirectToFacebook();
    void DirectToInstagram();

    int status() const { return currentStatus; }

private:
    int currentStatus = 0;  // the learned count read at creation
};

}  // namespace profile
