/*
 * On enable, runs the board's own check first, then hands each label its text ahead, pairing by
 * index up to the shorter list.
 */
#include "profile/MilestonesAhead.h"

#include "scene/engine.h"

namespace profile {

void MilestonesAhead::onEnable() {
    ProgressScreen* screen = board.get();
    if (!screen) return;
    screen->checkAndSet();
    std::vector<std::string> texts = screen->labelTexts();
    for (size_t m = 0; m < texts.size() && m < screen->myLabels.size(); ++m)
        if (scene::Node* label = screen->myLabels[m].node.get()) engine().setTextAhead(*label, texts[m]);
}

}  // namespace profile
