#pragma once
// The triangles a backend draws for the commands that are not upright rectangles: a disc, a thick line and
// a turned picture, in output pixels.
#include <vector>

#include "scene/math.h"

namespace scene {

struct ShapeVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;  // where in the picture, 0 to 1 (a turned picture's)
};
struct Shape {
    std::vector<ShapeVertex> vertices;
    std::vector<int> indices;  // three to a triangle
};

// The disc inscribed in `r`, as a fan of `segments` triangles.
Shape discShape(const Rect& r, int segments = 40);
// From (r.x, r.y) to (r.x + r.w, r.y + r.h), `width` thick; nothing when it has no length.
Shape lineShape(const Rect& r, float width);
// `r` turned about its centre by `turn` in 3D (y up) and seen straight on, its picture mirrored by the flips.
Shape turnedQuad(const Rect& r, const Quaternion& turn, bool flipX, bool flipY);

}  // namespace scene
