#include "profile/ProfileScreen.h"

#include <array>
#include <optional>

#include "progress/progress.h"
#include "scene/engine.h"
#include "shell/settings.h"

namespace profile {
namespace {

struct Band {
    int from, to;  // learned counts, both included
    const char* label;
    size_t badge;
    std::optional<scene::Color> fill;  // none: the fills keep their colour
};

// The rank ladder. Five counts a band up to 39, ten from 40 to 99; "Grand Master" from 100 on.
const std::array<Band, 15> kBands = {{
    {0, 4, "Beginner IV", 0, scene::Color{255, 0, 0, 255}},
    {5, 9, "Beginner III", 1, std::nullopt},
    {10, 14, "Beginner II", 2, scene::Color{255, 120, 0, 255}},
    {15, 19, "Beginner I", 3, std::nullopt},
    {20, 24, "Intermediate IV", 4, std::nullopt},
    {25, 29, "Intermediate III", 5, std::nullopt},
    {30, 34, "Intermediate II", 6, scene::Color{255, 255, 0, 255}},
    {35, 39, "Intermediate I", 7, scene::Color{240, 255, 0, 255}},
    {40, 49, "Master IV ", 8, scene::Color{220, 255, 0, 255}},
    {50, 59, "Master III", 9, scene::Color{200, 255, 0, 255}},
    {60, 69, "Master II", 10, scene::Color{160, 255, 0, 255}},
    {70, 79, "Master I", 11, scene::Color{120, 255, 0, 255}},
    {80, 89, "Grand Master III", 12, scene::Color{80, 255, 0, 255}},
    {90, 99, "Grand Master II", 13, scene::Color{40, 255, 0, 255}},
    {100, 101, "Grand Master", 14, std::nullopt},
}};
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
scene::RichLabel* labelOn(scene::Node* n) {
    return n && n->label ? &*n->label : nullptr;
}

}  // namespace

ProfileScreen::ProfileScreen() : masteryRanks(kBadgeCount), powerRanks(kBadgeCount) {}

void ProfileScreen::onCreate() {
    multiLanguage();
    currentStatus = progress::Progress(engine().store()).learnedCount();
    setName();
    setRank(currentStatus);
    SetSlidersValue(currentStatus);
}

void ProfileScreen::multiLanguage() {
    int language = progress::Progress(engine().store()).language();
    if (language != 0 && language != 1) return;
    scene::Node* info = questLineInfo.get();
    scene::RichLabel* notice = labelOn(info ? info->child(0) : nullptr);
    scene::RichLabel* complete = labelOn(completeText.get());
    if (language == 0) {
        if (notice) {
            notice->setText("Quest Line has Open. Go Passive Tree and  Solve Them.");
            notice->setMaxSize(64);
        }
        setLabel(resetProgressText, "Reset Progress");
        if (complete) complete->setText("All Lessons Completed...");
    } else {
        if (notice) notice->setText("Quest Line Açıldı. Pasif Ağacına git ve onları çöz.");
        setLabel(resetProgressText, "İlerlemeyi Sıfırla");
        if (complete) complete->setText("Bütün Dersler Tamamlandı...");
    }
}

void ProfileScreen::setName() {
    progress::Progress prefs(engine().store());
    setLabel(myName, prefs.hasUserName() ? prefs.userName() : "Unnamed");
}

void ProfileScreen::setRank(int j) {
    const Band* band = nullptr;
    for (const Band& b : kBands)
        if (j >= b.from && j <= b.to) band = &b;
    if (j >= kCompleteFrom) band = &kBands.back();
    if (!band) {
        setActive(questLineInfo, false);
        return;
    }
    setLabel(yourRank, band->label);
    setSprite(masteryCarrier, masteryRanks, band->badge);
    setSprite(powerCarrier, powerRanks, band->badge);
    if (j >= kCompleteFrom) {
        setActive(questLineInfo, true);
        setActive(completeText, true);
        setColor(Fill, kComplete);
        setColor(Fill2, kComplete);
        return;
    }
    if (band->fill) {
        setColor(Fill, *band->fill);
        setColor(Fill2, *band->fill);
    }
    setActive(questLineInfo, false);
}

void ProfileScreen::SetSlidersValue(int i) {
    if (scene::Slider* s = mySlider.get()) s->set(static_cast<float>(i));
    if (scene::Slider* s = mySlider2.get()) s->set(static_cast<float>(i));
}

void ProfileScreen::getUserName() {
    scene::InputField* field = inputField.get();
    if (!field) return;
    std::string name = field->text;
    progress::Progress(engine().store()).setUserName(name);
    setLabel(myName, name);
    setActive(inputField.node, false);
}

void ProfileScreen::resetProgress() {
    progress::Progress(engine().store()).deleteEverything();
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
