/*
 * Fills the profile screen on creation from the stored progress: the learned count picks a rank
 * band, which gives the rank text, the badge sprites and the fill colour, and the same count moves
 * both sliders. Texts are looked up by key, and a key without a text leaves its label as it was.
 * The small helpers skip references that are not set, so a screen lacking some parts still fills
 * the others. The remaining handlers store a typed name, wipe the progress, or open a link built
 * from the settings.
 */
#include "profile/ProfileScreen.h"

#include <array>
#include <optional>

#include "progress/progress.h"
#include "scene/engine.h"
#include "scene/richtext.h"
#include "shell/interface_texts.h"
#include "shell/settings.h"
#include "topics/catalogue.h"

namespace profile {
namespace {

struct Band {
    int from, to;                      // learned counts, both included
    size_t badge;                      // also names the rank: interface text "rank.<badge>"
    std::optional<scene::Color> fill;  // none: the fills keep their colour
};

// The rank ladder. Five counts a band up to 39, ten from 40 to 99; "Grand Master" from 100 on.
const std::array<Band, 15> kBands = {{
    {0, 4, 0, scene::Color{255, 0, 0, 255}},
    {5, 9, 1, std::nullopt},
    {10, 14, 2, scene::Color{255, 120, 0, 255}},
    {15, 19, 3, std::nullopt},
    {20, 24, 4, std::nullopt},
    {25, 29, 5, std::nullopt},
    {30, 34, 6, scene::Color{255, 255, 0, 255}},
    {35, 39, 7, scene::Color{240, 255, 0, 255}},
    {40, 49, 8, scene::Color{220, 255, 0, 255}},
    {50, 59, 9, scene::Color{200, 255, 0, 255}},
    {60, 69, 10, scene::Color{160, 255, 0, 255}},
    {70, 79, 11, scene::Color{120, 255, 0, 255}},
    {80, 89, 12, scene::Color{80, 255, 0, 255}},
    {90, 99, 13, scene::Color{40, 255, 0, 255}},
    {100, 101, 14, std::nullopt},
}};
// Lies just past the last band's 101, so these counts need their own case in setRank.
constexpr int kCompleteFrom = 102;  // matches the quest-line gate of the tree
constexpr scene::Color kComplete{0, 255, 0, 255};

void setActive(const scene::NodeRef& ref, bool active) {
    if (scene::Node* n = ref.get()) n->setActive(active);
}
void setLabel(const scene::WidgetRef<scene::RichLabel>& ref, const std::string& text) {
    if (scene::RichLabel* l = ref.get()) l->setText(text);
}
void setSprite(const scene::NodeRef& carrier, const std::vector<std::string>& sprites, size_t k) {
    scene::Node* n = carrier.get();
    if (n && n->image && k < sprites.size()) n->image->sprite = sprites[k];
}
void setColor(const scene::WidgetRef<scene::Image>& ref, scene::Color c) {
    if (scene::Image* i = ref.get()) i->color = c;
}
// Null for a null node as well as for one without a label, so a lookup can be passed in unchecked.
scene::RichLabel* labelOn(scene::Node* n) {
    return n && n->label ? &*n->label : nullptr;
}

}  // namespace

ProfileScreen::ProfileScreen() : masteryRanks(kBadgeCount), powerRanks(kBadgeCount) {}

void ProfileScreen::onCreate() {
    multiLanguage();
    // Read once, so that the rank and the sliders show the same number.
    currentStatus = progress::Progress(engine()).learnedCount();
    setName();
    setRank(currentStatus);
    SetSlidersValue(currentStatus);
}

// With a language other than 0 or 1 every text stays as it is. The notice is the label on the
// first child of questLineInfo, not on that node itself.
void ProfileScreen::multiLanguage() {
    int language = progress::Progress(engine()).language();
    if (language != 0 && language != 1) return;
    scene::Node* info = questLineInfo.get();
    scene::RichLabel* notice = labelOn(info ? info->child(0) : nullptr);
    scene::RichLabel* complete = labelOn(completeText.get());
    if (notice) {
        if (auto t = shell::interfaceText(engine(), "profile.questLine")) notice->setText(*t);
        if (language == 0) notice->setMaxSize(64);
    }
    if (auto t = shell::interfaceText(engine(), "profile.reset")) setLabel(resetProgressText, *t);
    if (auto t = shell::interfaceText(engine(), "profile.complete"); t && complete) complete->setText(*t);
}

void ProfileScreen::setName() {
    progress::Progress prefs(engine());
    if (prefs.hasUserName())
        setLabel(myName, scene::shownTypedText(prefs.userName(), progress::kMaxShownNameLength));
    else if (auto unnamed = shell::interfaceText(engine(), "profile.unnamed"))
        setLabel(myName, *unnamed);
}

// A count of 44 falls in the band 40 to 49: badge 8, the text "rank.8" and that band's fill.
void ProfileScreen::setRank(int j) {
    const Band* band = nullptr;
    for (const Band& b : kBands)
        if (j >= b.from && j <= b.to) band = &b;
    if (j >= kCompleteFrom) band = &kBands.back();
    // Only a negative count gets here, as the bands leave no gap from 0 to 101. Texts, badges and
    // colours keep their state.
    if (!band) {
        setActive(questLineInfo, false);
        return;
    }
    if (auto name = shell::interfaceText(engine(), "rank." + std::to_string(band->badge)))
        setLabel(yourRank, *name);
    if (auto line = shell::interfaceText(engine(), "profile.learned"))
        setLabel(learnedText, shell::fillIn(*line, {std::to_string(j), std::to_string(topics::skillCount)}));
    setSprite(masteryCarrier, masteryRanks, band->badge);
    setSprite(powerCarrier, powerRanks, band->badge);
    // Returns before the last line, which would hide the notice again.
    if (j >= kCompleteFrom) {
        setActive(questLineInfo, true);
        setActive(completeText, true);
        setColor(Fill, kComplete);
        setColor(Fill2, kComplete);
        return;
    }
    // A count of 22 has no fill, so both keep the colour they had.
    if (band->fill) {
        setColor(Fill, *band->fill);
        setColor(Fill2, *band->fill);
    }
    setActive(questLineInfo, false);
}

// The sliders get the plain count, not a fraction, so their range must be in counts too.
void ProfileScreen::SetSlidersValue(int i) {
    if (scene::Slider* s = mySlider.get()) s->set(static_cast<float>(i));
    if (scene::Slider* s = mySlider2.get()) s->set(static_cast<float>(i));
}

void ProfileScreen::getUserName() {
    scene::InputField* field = inputField.get();
    if (!field) return;
    std::string name = field->text;
    progress::Progress(engine()).setUserName(name);
    // Shaped as in setName, so the label reads the same when the screen is next created; the store
    // gets the full text.
    setLabel(myName, scene::shownTypedText(name, progress::kMaxShownNameLength));
    setActive(inputField.node, false);
}

// Deletes before asking for the reload, since no widget is updated here.
void ProfileScreen::resetProgress() {
    progress::Progress(engine()).deleteEverything();
    engine().requestReload(0);
}

void ProfileScreen::DirectGoogle() {
    engine().links().open(shell::mailFormUrl(shell::settingsOf(engine())));
}
void ProfileScreen::DirectToFacebook() {
    engine().links().open(shell::groupPageUrl(shell::settingsOf(engine())));
}
void ProfileScreen::DirectToInstagram() {
    engine().links().open(shell::profilePageUrl(shell::settingsOf(engine())));
}

}  // namespace profile
