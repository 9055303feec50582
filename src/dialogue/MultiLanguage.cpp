/*
 * Shows one row of the dialogue script in a panel's label, in the learner's language, and fits the
 * speech bubble around it. The language and both columns are read when the component is created or
 * prepared; after that every frame writes the row at aktifSahneIndexi again. The fitting therefore
 * remembers the text and label sizes it last handled and stops early while they are the same. Each
 * enabling starts the fade-in over.
 */
#include "dialogue/MultiLanguage.h"

#include <algorithm>
#include <cmath>

#include "dialogue/newPanelController.h"
#include "progress/progress.h"
#include "scene/engine.h"
#include "scene/richtext.h"

namespace dialogue {
namespace {
// Rows are returned by reference, so the empty one needs a string that outlives the call.
const std::string kEmpty;
constexpr double kFadeInterval = 0.05;

// A congratulation, the learner's name and the rest of the row, which begins with ". ". The name is text,
// never markup. Without a name the congratulation runs straight into the rest's full stop.
std::string greetingRow(const std::string& congratulation, const std::string& name, const std::string& rest) {
    if (name.empty()) return congratulation + rest;
    return congratulation + " " + scene::shownTypedText(name, progress::kMaxShownNameLength) + rest;
}
// Searches the whole subtree; a node that only groups others counts only if something below it can
// be seen.
bool showsSomething(const scene::Node& n) {
    if (n.image || n.label || n.text || n.sprite || n.button || n.slider) return true;
    for (const auto& c : n.children())
        if (showsSomething(*c)) return true;
    return false;
}
}  // namespace

ScriptColumn::ScriptColumn(std::shared_ptr<const Script> script, bool turkish, std::string questRow,
                           std::string finaleRow)
    : script_(std::move(script)),
      turkish_(turkish),
      questRow_(std::move(questRow)),
      finaleRow_(std::move(finaleRow)) {}

// The two rows that hold the learner's name come from this column's own copies, because the script
// is shared and const.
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

// Sets the label handle itself, so it does not depend on onCreate having run. The row given here
// lasts until the next onFrame, which goes back to aktifSahneIndexi.
void MultiLanguage::prepareFor(int index) {
    myText.node = node().handle();
    mypref = progress::Progress(engine()).language();
    myTexts();
    setText(index);
}

// The name is built into the rows here, so a later change of name shows only after another call.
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
    if (node().scroll) node().scroll->offsetY = 0;  // a row shown again starts at its top
    repeat(&MultiLanguage::arttir, 0, kFadeInterval);
}

void MultiLanguage::onFrame() {
    myIndex = aktifSahneIndexi;
    setText(myIndex);
}

// A language other than 1 or 0 leaves the label as it is. A negative index must stop here: as a
// size_t it would be huge and select the empty row.
void MultiLanguage::setText(int i) {
    const ScriptColumn* column = mypref == 1 ? &langTR : mypref == 0 ? &langENG : nullptr;
    scene::RichLabel* label = myText.get();
    if (!column || !label || i < 0) return;
    label->setText((*column)[static_cast<size_t>(i)]);
    fitBubble();
}

// Estimates the height of a row from an average letter width, wrapping at spaces. At size 10 and
// width 100 a letter is 6 wide: "hello world again" reaches 72 after two words and their spaces,
// the third would end at 102, so it takes two lines, 23.4 high. An empty line still counts as one.
float MultiLanguage::roomFor(const std::string& row, float px, float width) {
    const std::string plain = scene::plainText(row);
    int lines = 0;
    size_t from = 0;
    while (from <= plain.size()) {
        size_t end = std::min(plain.find('\n', from), plain.size());
        std::string_view line(plain.data() + from, end - from);
        const float letter = (scene::isCodeLine(line) ? 0.62f : 0.6f) * px;
        float x = 0;
        int used = 1;
        size_t at = 0;
        while (at < line.size()) {
            size_t wordEnd = std::min(line.find(' ', at), line.size());
            float w = 0;
            for (size_t c = at; c < wordEnd; ++c)
                if ((static_cast<unsigned char>(line[c]) & 0xC0) != 0x80) w += letter;  // one per letter
            if (x > 0 && x + w > width) {
                ++used;
                x = 0;
            }
            if (w > width) {  // a word wider than the line is wrapped between letters
                // A word 250 wide in a line of 100 adds two lines and leaves 50 on the last.
                used += static_cast<int>(w / width);
                w = std::fmod(w, width);
            }
            x += w + letter;
            at = wordEnd + 1;
        }
        lines += used;
        from = end + 1;
    }
    return static_cast<float>(lines) * 1.17f * px;
}

void MultiLanguage::fitBubble() {
    scene::RichLabel* label = myText.get();
    scene::Node* panel = node().parent();
    if (!label || !panel) return;
    // Done once, before any resizing: `base_` must hold the template's rectangles, or each fit
    // would build on the one before.
    if (!looked_) {
        looked_ = true;
        // A demo is the panel's child "Demo" (which may only draw, as the timer does) or whatever else the
        // panel shows beyond the template's own parts.
        const std::string own[] = {"Guide", "Bubble", "Text", "Back", "Forward"};
        bool demo = false;
        scene::Node* bubble = nullptr;
        for (const auto& c : panel->children()) {
            if (c->name() == "Bubble") bubble = c.get();
            if (std::find(std::begin(own), std::end(own), c->name()) != std::end(own)) continue;
            demo = demo || c->name() == "Demo" || showsSomething(*c);
        }
        if (bubble && !demo) base_ = Layout{node().rect(), bubble->rect()};
    }
    if (label->text() == fittedText_ && label->maxSize() == fittedSize_ && label->minSize() == fittedFloor_)
        return;
    fittedText_ = label->text();
    fittedSize_ = label->maxSize();
    fittedFloor_ = label->minSize();
    if (!base_) {
        // Beside a demo the bubble cannot grow: a row too long for it at the label's floor keeps the floor
        // and scrolls inside the bubble, laid out as tall as it needs, from its start.
        const float need = fittedFloor_ > 0 ? roomFor(fittedText_, fittedFloor_, node().rect().w) : 0;
        if (need > node().rect().h)
            node().scroll = scene::ScrollArea{0, 0, 0, node().rect().h - need};
        else
            node().scroll.reset();
        return;
    }
    const Layout& b = *base_;
    // The bottom edge stays and the bubble grows upward, never smaller than the template's. With
    // the bubble at y 700, 200 high, and its text 160 high, a row needing 300 gets a bubble of 340
    // with its top at 560, if the limit allows. std::clamp needs the template's top to be no
    // higher than kHighestBubbleTop.
    const float padding = b.bubble.h - b.text.h, bottom = b.bubble.y + b.bubble.h;
    const float height = std::clamp(roomFor(fittedText_, fittedSize_, b.text.w) + padding, b.bubble.h,
                                    bottom - kHighestBubbleTop);
    for (const auto& c : panel->children())
        if (c->name() == "Bubble") c->setRect({b.bubble.x, bottom - height, b.bubble.w, height});
    node().setRect({b.text.x, bottom - height + (b.text.y - b.bubble.y), b.text.w, height - padding});
}

// Writes the opacity before raising it, so the label goes from 0 to 250 in steps of 5. The next
// value, 255, still fits a uint8_t and ends the series.
void MultiLanguage::arttir() {
    if (opacity > 250) {
        cancelRepeat(&MultiLanguage::arttir);
        return;
    }
    if (scene::RichLabel* label = myText.get()) label->setColor({255, 255, 255, opacity});
    opacity = static_cast<uint8_t>(opacity + 5);
}

}  // namespace dialogue
