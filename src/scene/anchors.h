#pragma once
// Laying out anchored widgets: each anchored node's rect is worked out again from its parent's rect, so that
// it keeps its place when the parent is resized. Nodes at the top of the scene take the 1920x1080 canvas as
// their parent.
#include "scene/node.h"

namespace scene {

// The rect that `anchors` give within `parent` (canvas coordinates, y down).
Rect anchoredRect(const Anchors& anchors, const Rect& parent);
// Anchors at the given points whose offsets keep `rect` exactly where it is within `parent`.
Anchors anchorsKeeping(const Rect& rect, const Rect& parent, Vec2 anchorMin, Vec2 anchorMax);
// The rect a node's anchors are measured in: its parent's, or the canvas for a top-level node.
Rect anchorParentRect(const Node& node);
// Sets the rect of every anchored node under `root` that is active, parents before children. A scroll view's
// content is left alone: scrolling moves it.
void applyAnchors(Node& root);

}  // namespace scene
