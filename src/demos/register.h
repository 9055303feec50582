#pragma once
#include "scene/registry.h"

namespace demos {
// Adds the lesson demonstrations, their fields and operations, to the registry.
void registerComponents(scene::ComponentRegistry& registry);
}  // namespace demos
