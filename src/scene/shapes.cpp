// Triangles for discs, thick lines and turned pictures.
#include "scene/shapes.h"

#include <cmath>

namespace scene {
namespace {
// Splits a quad along its 0-2 diagonal, so callers must supply four vertices in order around the
// outline.
const std::vector<int> kQuad = {0, 1, 2, 0, 2, 3};
}

Shape discShape(const Rect& r, int segments) {
    Shape s;
    float cx = r.x + r.w / 2, cy = r.y + r.h / 2, radius = r.w / 2;
    s.vertices.push_back({cx, cy});
    for (int k = 0; k < segments; ++k) {
        float a = static_cast<float>(k) * 2 * static_cast<float>(M_PI) / static_cast<float>(segments);
        s.vertices.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
        // Vertex 0 is the centre and rim point k is vertex k + 1. The modulo closes the fan: with
        // 40 segments, k = 39 gives 0, 40, 1.
        s.indices.insert(s.indices.end(), {0, k + 1, (k + 1) % segments + 1});
    }
    return s;
}

Shape lineShape(const Rect& r, float width) {
    float len = std::sqrt(r.w * r.w + r.h * r.h), half = width / 2;
    if (len <= 0) return {};
    // (nx, ny) is the line's normal at half the width: w = 3, h = 4 and width 10 give (-4, 3),
    // added on one side and subtracted on the other.
    float nx = -r.h / len * half, ny = r.w / len * half, x1 = r.x + r.w, y1 = r.y + r.h;
    return {{{r.x + nx, r.y + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {r.x - nx, r.y - ny}}, kQuad};
}

Shape turnedQuad(const Rect& r, const Quaternion& turn, bool flipX, bool flipY) {
    Shape s{{}, kQuad};
    float cx = r.x + r.w / 2, cy = r.y + r.h / 2, hw = r.w / 2, hh = r.h / 2;
    const float corners[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};  // y up
    for (int i = 0; i < 4; ++i) {
        Vec3 at = turn.apply({corners[i][0], corners[i][1], 0});
        float u = i == 1 || i == 2 ? 1.f : 0.f, v = i >= 2 ? 1.f : 0.f;
        // The turn works with y up and the output has y down, hence the minus; dropping at.z gives
        // the straight-on view without perspective.
        s.vertices.push_back({cx + at.x, cy - at.y, flipX ? 1 - u : u, flipY ? 1 - v : v});
    }
    return s;
}

}  // namespace scene
