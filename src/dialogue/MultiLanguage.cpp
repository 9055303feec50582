#include "dialogue/MultiLanguage.h"

#include "dialogue/newPanelController.h"
#include "progress/progress.h"
#include "scene/engine.h"
#include "scene/richtext.h"

namespace dialogue {
namespace {
const std::string kEmpty;
constexpr double kFadeInterval = 0.05;

// A congratulation, the learner's name and the rest of the row, which begins with ". ". The name is text,
// never markup. Without a name the congratulation runs straight into the rest's full stop.
std::string greetingRow(const std::string& congratulation, const std::string& name, const std::string& rest) {
    if (name.empty()) return congratulation + rest;
    return congratulation + " " + scene::shownTypedText(name, progress::kMaxShownNameLength) + rest;
}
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
    mypref = progress::Progress(engine()).language();
    myIndex = aktifSahneIndexi;
    myTexts();
}

void MultiLanguage::prepareFor(int index) {
    myText.node = node().handle();
    mypref = progress::Progress(engine()).language();
    myTexts();
    setText(index);
}

void MultiLanguage::myTexts() {
    std::shared_ptr<const Script> shared = engine().serviceHandle<const Script>();
    if (!shared) return;
    const Script* script = shared.get();
    std::string name = progress::Progress(engine()).userName();
    langTR = ScriptColumn(shared, true, greetingRow("Tebrik ederim", name, script->tr[kNameRowQuest]),
                          greetingRow("Tebrikler", name, script->tr[kNameRowFinale]));
    langENG = ScriptColumn(shared, false, greetingRow("Congratulations", name, script->en[kNameRowQuest]),
                           greetingRow("Congratulations", name, script->en[kNameRowFinale]));
}

void MultiLanguage::onEnable() {
    opacity = 0;
    repeat(&MultiLanguage::arttir, 0, kFadeInterval);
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
        cancelRepeat(&MultiLanguage::arttir);
        return;
    }
    if (scene::RichLabel* label = myText.get()) label->setColor({255, 255, 255, opacity});
    opacity = static_cast<uint8_t>(opacity + 5);
}

}  // namespace dialogue
