/*
 * Picks one node of a list by index: the others are set inactive, then the chosen one active.
 */
#include "demos/HairChange.h"

#include <string>

namespace demos {

void HairChange::ChangeHair(int num) {
    if (num < 0 || static_cast<size_t>(num) >= Hair.size()) {
        log("HairChange: no element " + std::to_string(num) + " in Hair (" + std::to_string(Hair.size()) +
            " elements); nothing changed");
        return;
    }
    for (size_t i = 0; i < Hair.size(); ++i) {
        if (i != static_cast<size_t>(num)) {
            if (scene::Node* n = Hair[i].get()) n->setActive(false);
        }
    }
    // Coming last, this leaves the chosen node active even when the list also holds it at another
    // index.
    if (scene::Node* n = Hair[static_cast<size_t>(num)].get()) n->setActive(true);
}

}  // namespace demos
