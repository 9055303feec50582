#pragma once
// The learner's accessibility settings, kept in the store (a reset clears them with the rest):
//   AccessibilitySettings  the text size, in three steps, for the dialogue, the detail panel and the board;
//                          and the spoken guide switch
//   SpokenGuide            reads the guide's row aloud when the panel changes (while the switch is on) and
//                          again when the speaker button asks
#include <string>
#include <vector>

#include "scene/component.h"
#include "scene/node.h"

namespace shell {

class AccessibilitySettings : public scene::Component {
public:
    static constexpr int kSteps = 3;

    scene::NodeRef dialogue;                                  // the navigator's node: every panel's "Text"
    std::vector<scene::WidgetRef<scene::RichLabel>> labels;   // further labels that follow the size
    std::vector<scene::WidgetRef<scene::Image>> sizeButtons;  // one per step; the chosen one is lit
    scene::WidgetRef<scene::RichLabel> speechCaption;         // says whether the guide speaks

    void onCreate() override;
    void setTextSize(int step);
    void toggleSpeech();

    // How much larger than the scene's own size each step sets the text.
    static float factor(int step);
    // At the largest step the guide's rows keep at least this size (canvas pixels), wrapping a long line of
    // code rather than shrinking for it: 16 CSS px on a 915x412 phone, where the canvas is drawn at 0.38.
    static constexpr float kLargestFloor = 42;

private:
    struct Sized {
        scene::NodeRef label;
        float size;     // as the scene gave it
        bool dialogue;  // a panel's row
    };
    void apply();
    std::vector<Sized> base_;
};

// What the guide says for a row: markup dropped, and code lines read as words rather than symbols.
std::string spokenForm(const std::string& row);

class SpokenGuide : public scene::Component {
public:
    scene::NodeRef dialogue;  // the navigator's node, whose panel k shows row k

    void onFrame() override;
    void replay();

private:
    int said_ = -1;
};

}  // namespace shell
