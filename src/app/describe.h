#pragma once
// The JSON description of a node that the driver's dump prints.
#include <string>

namespace scene {
class Engine;
class Node;
}  // namespace scene

namespace app {
std::string describeNode(scene::Engine& engine, const scene::Node& node, int depth);
}
