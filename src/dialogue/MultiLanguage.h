#pragma once
// The dialogue text display: shows row aktifSahneIndexi of the script every frame in the language stored at
// creation, and fades its label in from transparent each time it is enabled. On a panel without a demo, a row
// that needs more room than the bubble has at the label's largest size grows the bubble (its sibling
// "Bubble") and the label up into the free top of the screen, so the row keeps its size. Beside a demo, such
// a row keeps its size too and scrolls within the label's rect (drag, wheel or the arrow keys).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dialogue/script.h"
#include "scene/component.h"
#include "scene/node.h"

namespace dialogue {

// One language's column of the script as this display sees it: the shared rows, except the two rows that
// embed the display name, which each display composes and owns.
class ScriptColumn {
public:
    ScriptColumn() = default;
    ScriptColumn(std::shared_ptr<const Script> script, bool turkish, std::string questRow,
                 std::string finaleRow);
    const std::string& operator[](size_t row) const;
    size_t size() const { return kPanelCount; }
    bool filled() const { return script_ != nullptr; }

private:
    std::shared_ptr<const Script> script_;
    bool turkish_ = false;
    std::string questRow_, finaleRow_;
};

class MultiLanguage : public scene::Component {
public:
    uint8_t opacity = 0;
    ScriptColumn langTR;
    ScriptColumn langENG;
    int mypref = 0;
    int myIndex = 0;
    scene::WidgetRef<scene::RichLabel> myText;

    void onCreate() override;
    void onEnable() override;
    void onFrame() override;
    void arttir();
    void setText(int i);
    void myTexts();
    // Gives the label the row of panel `index` while its panel is still hidden, so that the renderer can
    // prepare it ahead; showing the panel sets everything again as before.
    void prepareFor(int index);

    // The bubble reaches no higher than this (canvas y): under the top bar's buttons.
    static constexpr float kHighestBubbleTop = 168;
    // The height a row takes at `px` in a rect `width` wide: words wrapped whole, at widths a little above
    // DejaVu's own (Sans about 0.55 em a letter, Mono 0.6), lines at its line skip (1.164 em). Errs on the
    // large side, so that the fit inside takes the size asked for.
    static float roomFor(const std::string& row, float px, float width);

private:
    void fitBubble();
    struct Layout {
        scene::Rect text, bubble;
    };
    std::optional<Layout> base_;  // as the scene laid them out; none on a panel with a demo
    bool looked_ = false;
    std::string fittedText_;  // what the bubble was last fitted to: the row, its largest size and its floor
    float fittedSize_ = 0, fittedFloor_ = 0;
};

}  // namespace dialogue
