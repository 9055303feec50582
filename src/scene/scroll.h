#pragma once
// Moving the content of a scroll area: its children's rects, and everything under them, shift together. In a
// scroll view only its content child moves, and its scrollbar follows.
#include "scene/node.h"

namespace scene {

// Moves the area's content by (dx, dy), held within the area's limits; false when nothing moved.
bool scrollBy(Node& area, float dx, float dy);
// The nearest node at or above `n` that is a scroll area, or nullptr.
Node* scrollAreaOf(Node* n);

// Makes `view` scroll its content child: sets the limits from how far the content reaches past the viewport
// and sizes each linked scrollbar's handle to the share of the content in view along its direction.
void linkScrollView(Node& view);
// Sets a scrollbar's value (held within 0..1) and moves the content of the scroll view it is linked to.
void setScrollbar(Node& bar, float value);

}  // namespace scene
