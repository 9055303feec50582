// The painter's toggles, dropdowns and scrollbars: what they add to the node's own image and text.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render_internal.h"

namespace scene {
namespace {
constexpr Color kBoxEdge{255, 255, 255, 230};
constexpr Color kBoxInside{20, 28, 44, 255};
constexpr Color kOn{86, 196, 132, 255};
constexpr Color kChosenRow{44, 80, 130, 255};
}  // namespace

// A square box at the left end of the rect: an outline, filled green while the toggle is on.
void Painter::drawToggle(const Node& node, const Viewport& view) {
    SDL_FRect r = view.map(node.rect());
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
    SDL_FRect r = view.map(node.rect());
    float w = std::min(r.h * 0.4f, r.w / 4);
    float cx = r.x + r.w - r.h * 0.5f, top = r.y + (r.h - w / 2) / 2;
    int rows = std::max(1, static_cast<int>(w / 2));
    float rowH = (w / 2) / static_cast<float>(rows);
    for (int i = 0; i < rows; ++i) {
        float half = (w / 2) * (1 - static_cast<float>(i) / static_cast<float>(rows));
        fillRect({cx - half, top + static_cast<float>(i) * rowH, 2 * half, rowH + 0.5f}, kBoxEdge);
    }
}

// A dark track the length of the rect with a light handle on it: the handle's length is the bar's size, its
// place the value.
void Painter::drawScrollbar(const Node& node, const Viewport& view) {
    const Scrollbar& b = *node.scrollbar;
    SDL_FRect r = view.map(node.rect());
    fillRect(r, kBoxInside);
    float length = b.vertical ? r.h : r.w;
    float handle = std::max(length * std::clamp(b.size, 0.f, 1.f), std::min(length, 24 * view.scale));
    float start = (length - handle) * std::clamp(b.value, 0.f, 1.f);
    float inset = std::max(1.0f, (b.vertical ? r.w : r.h) * 0.15f);
    SDL_FRect h = b.vertical ? SDL_FRect{r.x + inset, r.y + start, r.w - 2 * inset, handle}
                             : SDL_FRect{r.x + start, r.y + inset, handle, r.h - 2 * inset};
    fillRect(h, kBoxEdge);
}

void Painter::drawOptionList(const Node& node, const Viewport& view) {
    const Dropdown& d = *node.dropdown;
    for (size_t i = 0; i < d.options.size(); ++i) {
        SDL_FRect r = view.map(optionRect(node, i));
        fillRect(r, kBoxEdge);
        float edge = std::max(1.0f, 2 * view.scale);
        SDL_FRect inside{r.x + edge, r.y + edge, r.w - 2 * edge, r.h - 2 * edge};
        fillRect(inside, static_cast<int>(i) == d.value ? kChosenRow : kBoxInside);
        LayoutRequest req;
        req.maxPx = req.minPx = std::max(1, static_cast<int>(std::lround(r.h * 0.45f)));
        req.width = static_cast<int>(std::lround(inside.w));
        req.height = static_cast<int>(std::lround(inside.h));
        req.h = HAlign::Centre;
        req.v = VAlign::Middle;
        std::string key = "O" + d.options[i] + '\x1f' + std::to_string(req.width) + 'x' +
                          std::to_string(req.height) + '@' + std::to_string(req.maxPx);
        drawTextImage(*cachedText(key, {TextSpan{d.options[i], std::nullopt}}, req), inside, kBoxEdge);
    }
}

}  // namespace scene
