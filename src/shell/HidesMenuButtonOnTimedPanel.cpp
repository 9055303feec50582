/*
 * Switches the target off for two exact node names only, but switches it back on at each disable,
 * whatever the name.
 */
#include "shell/HidesMenuButtonOnTimedPanel.h"

namespace shell {

void HidesMenuButtonOnTimedPanel::onEnable() {
    const std::string& name = node().name();
    if (name == "262" || name == "260") {
        if (scene::Node* target = myObject.get()) target->setActive(false);
    }
}

void HidesMenuButtonOnTimedPanel::onDisable() {
    if (scene::Node* target = myObject.get()) target->setActive(true);
}

}  // namespace shell
