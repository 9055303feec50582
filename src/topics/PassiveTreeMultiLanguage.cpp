/*
 * Keeps the detail panel in step with the selected topic. onCreate fixes the language, copies the
 * catalogue into per-language columns and works out each topic's start panel; from then on onFrame
 * passes the stored selection to setText, which writes the labels and aims the button. A press
 * runs the attached JumpAction, which ends in atanacakFonksiyon and switches the dialogue panel.
 * showAhead takes its texts from the same textsOf as setText, so what is prepared matches what is
 * shown later.
 */
#include "topics/PassiveTreeMultiLanguage.h"

#include "progress/progress.h"
#include "scene/engine.h"
#include "shell/interface_texts.h"
#include "topics/catalogue.h"
#include "topics/lessons.h"

namespace topics {
namespace {

// Attaching and detaching must use the same name, because the detach finds the jump action by this
// component and this name.
constexpr const char* kJumpOperation = "atanacakFonksiyon";

void setLabel(const scene::WidgetRef<scene::RichLabel>& ref, const std::string& text) {
    if (scene::RichLabel* l = ref.get()) l->setText(text);
}

}  // namespace

// Every column gets skillCount rows up front, so a valid topic index can be read from each of
// them.
PassiveTreeMultiLanguage::PassiveTreeMultiLanguage()
    : sNameTR(skillCount),
      sInfoTR(skillCount),
      sButtonTR(skillCount),
      sNameEng(skillCount),
      sInfoEng(skillCount),
      sButtonEng(skillCount),
      buttonIndex(skillCount, 0) {}

void PassiveTreeMultiLanguage::onCreate() {
    myLanguage = progress::Progress(engine()).language();
    pTreeSetTexts();
    DersBaslangiclari();
}

void PassiveTreeMultiLanguage::pTreeSetTexts() {
    const Catalogue* catalogue = engine().service<const Catalogue>();
    for (size_t i = 0; i < static_cast<size_t>(skillCount); ++i) {
        // With no catalogue, or one that is too short, the row becomes empty text instead of
        // reading past the end.
        const Topic* t = catalogue && i < catalogue->topics.size() ? &catalogue->topics[i] : nullptr;
        sNameTR[i] = t ? t->nameTr : std::string();
        sInfoTR[i] = t ? t->infoTr : std::string();
        sButtonTR[i].clear();
        sNameEng[i] = t ? t->nameEn : std::string();
        sInfoEng[i] = t ? t->infoEn : std::string();
    }
    // A scene-supplied column of another length still serves every topic index.
    sButtonEng.resize(skillCount);
    const auto* texts = engine().service<const shell::InterfaceTexts>();
    const std::string* en = texts ? texts->find("detail.lesson", 0) : nullptr;
    const std::string* tr = texts ? texts->find("detail.lesson", 1) : nullptr;
    myButtonENG = en ? *en : std::string();
    myButtonTR = tr ? *tr : std::string();
}

void PassiveTreeMultiLanguage::DersBaslangiclari() {
    progress::Progress prefs(engine());
    // Starting again from the full table keeps repeated calls from carrying over earlier
    // adjustments. The table needs an entry for each topic, as atanacakFonksiyon indexes it by
    // topic without a further size check.
    buttonIndex.assign(kLessonStarts.begin(), kLessonStarts.end());
    // Presence counts here, whatever the stored value.
    if (prefs.learnedKeyExists(progress::kTopicMovement2)) buttonIndex[99] = 231;
    if (prefs.learnedKeyExists(progress::kTopicMovement3)) buttonIndex[100] = 240;
    if (prefs.learnedKeyExists(progress::kTopicMovement4)) buttonIndex[101] = 247;
    // With 29 topics learned, topic 0 starts at panel 9; from 30 on it keeps its start from the
    // table.
    if (prefs.learnedCount() < 30) buttonIndex[0] = 9;
}

void PassiveTreeMultiLanguage::onFrame() {
    setText(progress::Progress(engine()).selectedTopic());
}

void PassiveTreeMultiLanguage::setText(int i) {
    // With any other language code the labels and the button stay as the scene made them.
    if (myLanguage != 0 && myLanguage != 1) return;
    if (i < 0 || i >= skillCount) {
        // A selection the tree never writes: show nothing, offer no jump, and say so once.
        setLabel(mySkillName, "");
        setLabel(myInformation, "");
        setLabel(myExtraInfo, "");
        setLabel(myButtonInfo, "");
        dropJump();
        // This runs every frame, so the value is remembered to log it once. A valid selection
        // clears the memory, and the same bad value would then be logged again.
        if (reportedBad_ != i) {
            engine().log().write("PassiveTreeMultiLanguage: stored skillindex " + std::to_string(i) +
                                 " is outside 0..108; showing no topic");
            reportedBad_ = i;
        }
        return;
    }
    reportedBad_.reset();
    std::array<std::string, 4> texts = textsOf(i);
    setLabel(mySkillName, texts[0]);
    setLabel(myInformation, texts[1]);
    setLabel(myExtraInfo, texts[2]);
    setLabel(myButtonInfo, texts[3]);
    aimJump(i);
}

std::array<std::string, 4> PassiveTreeMultiLanguage::textsOf(int topic) const {
    size_t row = static_cast<size_t>(topic);
    bool turkish = myLanguage == 1;
    return {(turkish ? sNameTR : sNameEng)[row], (turkish ? sInfoTR : sInfoEng)[row],
            (turkish ? sButtonTR : sButtonEng)[row], turkish ? myButtonTR : myButtonENG};
}

void PassiveTreeMultiLanguage::showAhead(int topic) {
    // Ignores what setText would not show as a topic, which also keeps textsOf within its rows.
    if ((myLanguage != 0 && myLanguage != 1) || topic < 0 || topic >= skillCount) return;
    std::array<std::string, 4> texts = textsOf(topic);
    const scene::WidgetRef<scene::RichLabel>* labels[] = {&mySkillName, &myInformation, &myExtraInfo,
                                                          &myButtonInfo};
    for (size_t k = 0; k < texts.size(); ++k)
        if (labels[k]->get()) engine().setTextAhead(*labels[k]->node.get(), texts[k]);
}

void PassiveTreeMultiLanguage::aimJump(int topic) {
    scene::Button* button = myButton.get();
    // Leaves aimedAt_ alone, so a button that becomes available later is still aimed.
    if (!button) return;
    // One jump action from this panel, always for the topic shown; the scene's own listeners stay.
    if (aimedAt_ == topic) return;
    // The action for the previous topic must go first, or one press would run both jumps. Going
    // from topic 4 to 7, the action for 4 is removed and one for 7 attached; the following frames
    // return early at the aimedAt_ check.
    button->onClick.detach(this, kJumpOperation);
    button->onClick.attach(
        {handle(), kJumpOperation, JumpAction{scene::ComponentRef<PassiveTreeMultiLanguage>(*this), topic}});
    aimedAt_ = topic;
}

void PassiveTreeMultiLanguage::dropJump() {
    if (scene::Button* button = myButton.get()) button->onClick.detach(this, kJumpOperation);
    // Resetting to -1 makes the next valid topic attach its action again, even if it is the one
    // shown before.
    aimedAt_ = -1;
}

void PassiveTreeMultiLanguage::atanacakFonksiyon(int i) {
    dialogue::newPanelController* controller = myController.get();
    if (!controller || i < 0 || i >= skillCount) return;
    // The start panel is looked up at the press, not when the action was attached, so it reflects
    // the current table.
    int s = buttonIndex[static_cast<size_t>(i)];
    // The old panel must be found while the controller still holds the old index. Switching it off
    // before the new one goes on also covers a jump to the current panel, which ends up active.
    if (scene::Node* old = controller->returnIndexScene(controller->sahneindex())) old->setActive(false);
    if (scene::Node* next = controller->returnIndexScene(s)) next->setActive(true);
    controller->setSahneindex(s);
    // Saved as well as set on the controller, so the store and the screen agree on the panel.
    progress::Progress(engine()).setSavedDialogue(s);
}

}  // namespace topics
