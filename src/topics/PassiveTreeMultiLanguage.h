#pragma once
// The topic detail panel: every frame it shows the topic stored under "skillindex" in the language read at
// creation, and aims its lesson button at that topic's lesson start panel.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/newPanelController.h"
#include "scene/component.h"
#include "scene/node.h"
#include "topics/TopicTileAhead.h"

namespace topics {

class PassiveTreeMultiLanguage : public scene::Component, public ShowsTopic {
public:
    PassiveTreeMultiLanguage();

    scene::ComponentRef<dialogue::newPanelController> myController;
    std::vector<std::string> sNameTR;
    std::vector<std::string> sInfoTR;
    std::vector<std::string> sButtonTR;
    std::vector<std::string> sNameEng;
    std::vector<std::string> sInfoEng;
    std::vector<std::string>
        sButtonEng;  // never filled by code: scene content may supply English extra lines
    scene::WidgetRef<scene::RichLabel> mySkillName;
    scene::WidgetRef<scene::RichLabel> myInformation;
    scene::WidgetRef<scene::RichLabel> myExtraInfo;
    scene::WidgetRef<scene::RichLabel> myButtonInfo;
    scene::WidgetRef<scene::Button> myButton;
    int myLanguage = 0;
    std::string myButtonENG;
    std::string myButtonTR;

    void pTreeSetTexts();
    void DersBaslangiclari();
    void setText(int i);
    void atanacakFonksiyon(int i);

    void onCreate() override;
    void onFrame() override;
    // The labels laid out ahead with what setText(topic) would write.
    void showAhead(int topic) override;

    const std::vector<int>& lessonStarts() const { return buttonIndex; }

private:
    // The jump action on the lesson button: runs the jump for the one topic it was made for.
    struct JumpAction {
        scene::ComponentRef<PassiveTreeMultiLanguage> panel;
        int topic;
        void operator()(const scene::Arg&) const {
            if (auto* p = panel.get()) p->atanacakFonksiyon(topic);
        }
    };
    // What setText writes for a topic in range: the name, the information, the extra line, the button.
    std::array<std::string, 4> textsOf(int topic) const;
    void aimJump(int topic);
    void dropJump();

    std::vector<int> buttonIndex;
    int aimedAt_ = -1;                // the topic the button's jump action is for; -1 when it carries none
    std::optional<int> reportedBad_;  // the out-of-range selection last logged, so each is reported once
};

}  // namespace topics
