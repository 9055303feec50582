#pragma once
// The dialogue text display: shows row aktifSahneIndexi of the script every frame in the language stored at
// creation, and fades its label in from transparent each time it is enabled.
#include <cstdint>
#include <memory>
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
};

}  // namespace dialogue
