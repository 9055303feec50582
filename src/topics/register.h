#pragma once
#include "scene/registry.h"

namespace topics {
// Adds indexSetET and PassiveTreeMultiLanguage, their fields and operations, and the "topicTree" import step.
void registerComponents(scene::ComponentRegistry& registry);
}  // namespace topics
