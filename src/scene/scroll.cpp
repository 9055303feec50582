/*
 * Shifts every rect below a scroll area by as much of the requested move as its limits allow, and
 * keeps the running offset in step.
 */
#include "scene/scroll.h"

#include <algorithm>

namespace scene {
namespace {

void shift(Node& n, float dx, float dy) {
    for (const auto& c : n.children()) {
        c->rect.x += dx;
        c->rect.y += dy;
        shift(*c, dx, dy);
    }
}

}  // namespace

bool scrollBy(Node& area, float dx, float dy) {
    if (!area.scroll) return false;
    ScrollArea& s = *area.scroll;
    float x = std::clamp(s.offsetX + dx, std::min(s.limitX, 0.f), 0.f);
    float y = std::clamp(s.offsetY + dy, std::min(s.limitY, 0.f), 0.f);
    // With offset -90, limit -100 and a dy of -30, y stops at -100 and the rects move by -10.
    float mx = x - s.offsetX, my = y - s.offsetY;
    if (mx == 0 && my == 0) return false;
    s.offsetX = x;
    s.offsetY = y;
    shift(area, mx, my);
    return true;
}

Node* scrollAreaOf(Node* n) {
    for (; n; n = n->parent())
        if (n->scroll) return n;
    return nullptr;
}

}  // namespace scene
