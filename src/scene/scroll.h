#pragma once
// Moving the content of a scroll area: its children's rects, and everything under them, shift together.
#include "scene/node.h"

namespace scene {

// Moves the area's content by (dx, dy), held within the area's limits; false when nothing moved.
bool scrollBy(Node& area, float dx, float dy);
// The nearest node at or above `n` that is a scroll area, or nullptr.
Node* scrollAreaOf(Node* n);

}  // namespace scene
