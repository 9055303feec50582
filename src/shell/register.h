#pragma once
#include "scene/registry.h"

namespace shell {
// Adds the first-launch gate, the language switch, the menu toggles, the close-to-menu hider, the intro gate,
// the store link and the ads component, their fields and operations, to the registry.
void registerComponents(scene::ComponentRegistry& registry);
}  // namespace shell
