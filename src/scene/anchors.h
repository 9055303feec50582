#pragma once
// Laying out anchored widgets: an anchored node's rect is worked out from its parent's rect whenever the
// parent's size or the anchors change, so that it keeps its place in a resized parent. The node is placed by
// its position under the parent, so it moves with the parent, and a move made by code stays until the next
// resize. Nodes at the top of the scene take the 1920x1080 canvas as their parent.
#include "scene/node.h"

namespace scene {

// The rect that `anchors` give within `parent` (canvas coordinates, y down).
Rect anchoredRect(const Anchors& anchors, const Rect& parent);
// Anchors at the given points whose offsets keep `rect` exactly where it is within `parent`.
Anchors anchorsKeeping(const Rect& rect, const Rect& parent, Vec2 anchorMin, Vec2 anchorMax);
// The rect a node's anchors are measured in: its parent's, or the canvas for a top-level node.
Rect anchorParentRect(const Node& node);
// Lays out every anchored node under `root` that is active and whose anchors or parent's size changed since,
// parents
// before children. A scroll view's content is left alone: scrolling moves it.
void applyAnchors(Node& root);
// Lays out one anchored node in its parent now.
void layOut(Node& node);

}  // namespace scene
