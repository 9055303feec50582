#pragma once
#include "scene/registry.h"

namespace dialogue {
// Adds newPanelController and MultiLanguage, their fields and operations, to the registry.
void registerComponents(scene::ComponentRegistry& registry);
}  // namespace dialogue
