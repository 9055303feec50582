// The painter's toggles and dropdowns: what they add to the node's own image and text.
#include <algorithm>

#include "platform/render_internal.h"

namespace scene {
namespace {
constexpr Color kBoxEdge{255, 255, 255, 230};
constexpr Color kBoxInside{20, 28, 44, 255};
constexpr Color kOn{86, 196, 132, 255};
}  // namespace

// A square box at the left end of the rect: an outline, filled green while the toggle is on.
void Painter::drawToggle(const Node& node, const Viewport& view) {
    SDL_FRect r = view.map(node.rect);
    float side = std::min(r.h * 0.6f, r.w);
    SDL_FRect box{r.x + r.h * 0.2f, r.y + (r.h - side) / 2, side, side};
    fillRect(box, kBoxEdge);
    float edge = std::max(2.0f, side * 0.1f);
    SDL_FRect inside{box.x + edge, box.y + edge, box.w - 2 * edge, box.h - 2 * edge};
    fillRect(inside, kBoxInside);
    if (node.toggle->isOn) {
        float gap = edge;
        fillRect({inside.x + gap, inside.y + gap, inside.w - 2 * gap, inside.h - 2 * gap}, kOn);
    }
}

// A downward arrow at the right end of the rect, built of shrinking bars.
void Painter::drawDropdown(const Node& node, const Viewport& view) {
    SDL_FRect r = view.map(node.rect);
    float w = std::min(r.h * 0.4f, r.w / 4);
    float cx = r.x + r.w - r.h * 0.5f, top = r.y + (r.h - w / 2) / 2;
    int rows = std::max(1, static_cast<int>(w / 2));
    float rowH = (w / 2) / static_cast<float>(rows);
    for (int i = 0; i < rows; ++i) {
        float half = (w / 2) * (1 - static_cast<float>(i) / static_cast<float>(rows));
        fillRect({cx - half, top + static_cast<float>(i) * rowH, 2 * half, rowH + 0.5f}, kBoxEdge);
    }
}

}  // namespace scene
