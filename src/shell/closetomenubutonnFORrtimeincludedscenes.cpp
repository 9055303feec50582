/*
 * Hides the target when a node with one of two names is enabled; disabling shows it again whatever
 * the node's name.
 */
#include "shell/closetomenubutonnFORrtimeincludedscenes.h"

namespace shell {

void closetomenubutonnFORrtimeincludedscenes::onEnable() {
    const std::string& name = node().name();
    if (name == "262" || name == "260") {
        if (scene::Node* target = myObject.get()) target->setActive(false);
    }
}

void closetomenubutonnFORrtimeincludedscenes::onDisable() {
    if (scene::Node* target = myObject.get()) target->setActive(true);
}

}  // namespace shell
