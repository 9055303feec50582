#include "dialogue/MultiLanguage.h"

#include "dialogue/newPanelController.h"
#include "progress/progress.h"
#include "scene/engine.h"

namespace dialogue {
namespace {
const std::string kEmpty;
constexpr double kFadeInterval = 0.05;
}  // namespace

ScriptColumn::ScriptColumn(std::shared_ptr<const Script> script, bool turkish, std::string questRow,
                           std::string finaleRow)
    : script_(std::move(script)),
      turkish_(turkish),
      questRow_(std::move(questRow)),
      finaleRow_(std::move(finaleRow)) {}

const std::string& ScriptColumn::operator[](size_t row) const {
    if (!script_ || row >= kPanelCount) return kEmpty;
    if (row == kNameRowQuest) return questRow_;
    if (row == kNameRowFinale) return finaleRow_;
    return turkish_ ? script_->tr[row] : script_->en[row];
}

void MultiLanguage::onCreate() {
    myText.node = node().handle();
    mypref = progress::Progress(engine().store()).language();
    myIndex = aktifSahneIndexi;
    myTexts();
}

void MultiLanguage::myTexts() {
    std::shared_ptr<const Script> shared = engine().serviceHandle<const Script>();
    if (!shared) return;
    const Script* script = shared.get();
    std::string name = progress::Progress(engine().store()).userName();
    langTR = ScriptColumn(shared, true, "Tebrik Ederimm " + name + script->tr[kNameRowQuest],
                          "Tebrikler " + name + script->tr[kNameRowFinale]);
    langENG = ScriptColumn(shared, false, "Congratulations " + name + script->en[kNameRowQuest],
                           "Congratulations " + name + script->en[kNameRowFinale]);
}

void MultiLanguage::onEnable() {
    opacity = 0;
    repeat("arttir", 0, kFadeInterval);
}

void MultiLanguage::onFrame() {
    myIndex = aktifSahneIndexi;
    setText(myIndex);
}

void MultiLanguage::setText(int i) {
    const ScriptColumn* column = mypref == 1 ? &langTR : mypref == 0 ? &langENG : nullptr;
    scene::RichLabel* label = myText.get();
    if (!column || !label || i < 0) return;
    label->setText((*column)[static_cast<size_t>(i)]);
}

void MultiLanguage::arttir() {
    if (opacity > 250) {
        cancelRepeat("arttir");
        return;
    }
    if (scene::RichLabel* label = myText.get()) label->setColor({255, 255, 255, opacity});
    opacity = static_cast<uint8_t>(opacity + 5);
}

}  // namespace dialogue
