#pragma once
// The scene-import step "topicTree": builds the topic nodes under the node that carries indexSetET, one per
// catalogue row in topic order, named by the topic's key and laid out as a tree on the node's rect.
//
//   import: {step: topicTree, select: [OpenOrCloseButtons.panelbool], detail: Canvas/TreePanel/Detail}
//
// Each topic node: a tile with a button; child 0 the link to its branch, child 1 the title (in the language
// stored when the scene loads: the scene is rebuilt on every language change), child 2 the learned marker.
// Tapping a tile calls indexSetET.setEt with its index, then each no-argument operation listed in `select`
// on the components of the tree node; with `detail`, pressing a tile has that panel lay out ahead what it
// will show for the topic (TopicTileAhead). The root row sits at the left of the top row, the sections follow
// it as branches, and each section's topics fill the columns under it.
#include "scene/registry.h"

namespace topics {

void buildTopicTree(scene::Node& tree, const scene::YamlNode& settings, const scene::FieldContext& ctx);

}  // namespace topics
