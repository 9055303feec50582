#pragma once
// The practice components, under the names scene files use.
#include "scene/registry.h"

namespace practice {
void registerComponents(scene::ComponentRegistry& registry);
}
