/*
 * Applies the stored text size and speech switch to the scene, and speaks the row of the current
 * panel. AccessibilitySettings records the original label sizes once; its setters write the store
 * first and then call apply, which reads the values back. SpokenGuide compares aktifSahneIndexi
 * with the last panel it spoke on each frame. Both find a panel's row through panelText.
 */
#include "shell/accessibility.h"

#include <algorithm>

#include "dialogue/newPanelController.h"
#include "progress/progress.h"
#include "scene/engine.h"
#include "scene/richtext.h"
#include "scene/speech.h"
#include "shell/interface_texts.h"

namespace shell {
namespace {

constexpr scene::Color kChosen{30, 110, 180, 255};
constexpr scene::Color kNotChosen{56, 80, 130, 255};

// Looks only at the direct children of the panel. The sign is tested before the cast, since -1
// would turn into a huge index.
scene::Node* panelText(const scene::NodeRef& dialogue, int panel) {
    scene::Node* d = dialogue.get();
    scene::Node* p = d && panel >= 0 ? d->child(static_cast<size_t>(panel)) : nullptr;
    if (!p) return nullptr;
    for (const auto& c : p->children())
        if (c->name() == "Text" && c->label) return c.get();
    return nullptr;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. An empty from would never end the loop.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// A line of code as a listener wants it: names and numbers, with the few symbols that carry meaning said.
std::string spokenCode(std::string line) {
    // The two-character operators go before the single =, or == would be read as "is is". For
    // example, "if (a == b)" ends up as "if a equals b".
    line = replaceAll(line, "==", " equals ");
    line = replaceAll(line, "!=", " differs from ");
    line = replaceAll(line, "//", ", ");
    line = replaceAll(line, "::", " ");
    line = replaceAll(line, "()", " ");
    line = replaceAll(line, "=", " is ");
    for (char& c : line)
        if (std::string_view("(){};<>*&\"").find(c) != std::string_view::npos) c = ' ';
    line = replaceAll(line, ".", " ");
    // Keeps one blank between words and none at the ends. A line of brackets alone comes out
    // empty, and spokenForm then leaves it out.
    std::string out;
    for (char c : line)
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

float AccessibilitySettings::factor(int step) {
    static constexpr float kFactors[kSteps] = {1.0f, 1.25f, 1.5f};
    return kFactors[std::clamp(step, 0, kSteps - 1)];
}

// The sizes must be recorded before apply changes them, because later steps are computed from
// these originals.
void AccessibilitySettings::onCreate() {
    auto remember = [&](scene::Node* n, bool row) {
        if (n && n->label) base_.push_back({n->handle(), n->label->maxSize(), row});
    };
    if (scene::Node* d = dialogue.get())
        for (size_t k = 0; k < d->childCount(); ++k) remember(panelText(dialogue, static_cast<int>(k)), true);
    for (const auto& l : labels) remember(l.node.get(), false);
    apply();
}

void AccessibilitySettings::setTextSize(int step) {
    progress::Progress(engine()).setTextSize(std::clamp(step, 0, kSteps - 1));
    apply();
}

void AccessibilitySettings::toggleSpeech() {
    progress::Progress prefs(engine());
    prefs.setSpokenGuide(!prefs.spokenGuide());
    apply();
}

void AccessibilitySettings::apply() {
    progress::Progress prefs(engine());
    int step = std::clamp(prefs.textSize(), 0, kSteps - 1);
    // The best fit still shrinks a long row to keep it inside its bubble, but at the largest step not below
    // the floor: the bubble grows into the free top of a panel without a demo instead (MultiLanguage).
    for (const Sized& s : base_) {
        scene::Node* n = s.label.get();
        if (!n || !n->label) continue;
        // Scaled from the recorded size, so steps do not add up: a label of 40 gets 60 at the last
        // step and 40 again at the first. The floor returns to 0 below the largest step.
        n->label->setMaxSize(s.size * factor(step));
        n->label->setMinSize(s.dialogue && step == kSteps - 1 ? kLargestFloor : 0);
    }
    for (size_t i = 0; i < sizeButtons.size(); ++i)
        if (scene::Image* image = sizeButtons[i].get())
            image->color = static_cast<int>(i) == step ? kChosen : kNotChosen;
    if (scene::RichLabel* caption = speechCaption.get()) {
        auto text = interfaceText(engine(), prefs.spokenGuide() ? "settings.speechOn" : "settings.speechOff");
        if (text) caption->setText(*text);
    }
}

// Markup is dropped before the text is split, so each line is tested for code in its plain form.
// Empty lines vanish: "a", a blank line and "b" give two lines.
std::string spokenForm(const std::string& row) {
    std::string plain = scene::plainText(row), out;
    size_t from = 0;
    while (from <= plain.size()) {
        size_t nl = plain.find('\n', from);
        std::string line = plain.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        if (scene::isCodeLine(line)) line = spokenCode(line);
        if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    return out;
}

// While the switch is off said_ stays as it was, so switching it on speaks the current panel if
// that was not the last one spoken.
void SpokenGuide::onFrame() {
    if (aktifSahneIndexi == said_) return;
    if (!progress::Progress(engine()).spokenGuide()) return;
    replay();
}

// Does not test the switch, so a direct call speaks even while it is off.
void SpokenGuide::replay() {
    scene::Speech* speech = engine().service<scene::Speech>();
    scene::Node* text = panelText(dialogue, aktifSahneIndexi);
    if (!speech || !text) return;
    // A panel shown this frame may get its row only from its own frame hook: then the next frame says it.
    std::string spoken = spokenForm(text->label->text());
    if (spoken.empty()) return;
    // Set only once there is something to say; an earlier return leaves the panel unsaid, and
    // onFrame tries again.
    said_ = aktifSahneIndexi;
    speech->say(spoken, progress::Progress(engine()).language() == 1 ? "tr" : "en");
}

}  // namespace shell
