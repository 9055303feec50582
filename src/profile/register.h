#pragma once
#include "scene/registry.h"

namespace profile {
// Adds ProfileScreen, ProgressScreen and UpdateOnEnable, their fields and operations, to the registry.
void registerComponents(scene::ComponentRegistry& registry);
}  // namespace profile
