/*
 * Turns anchors and offsets into rectangles and back, and lays out a node tree with them.
 * applyAnchors walks from the top down, because a child is measured against its parent's finished
 * rectangle.
 */
#include "scene/anchors.h"

namespace scene {
namespace {

constexpr Rect kCanvas{0, 0, 1920, 1080};

// The canvas point of an anchor: x from the parent's left edge, y up from its bottom edge.
Vec2 anchorPoint(Vec2 anchor, const Rect& parent) {
    return {parent.x + anchor.x * parent.w, parent.y + parent.h - anchor.y * parent.h};
}

// applyAnchors leaves such a node's own rectangle alone but still visits its children.
bool isScrolledContent(const Node& n) {
    const Node* p = n.parent();
    return p && p->scrollView && p->scrollView->content.get() == &n;
}

}  // namespace

// Offsets count y upwards and rectangles downwards, hence the minus signs. Full stretch on 1920 x
// 1080 with offsets (10, 20) and (-10, -20) gives {10, 20, 1900, 1040}.
Rect anchoredRect(const Anchors& a, const Rect& parent) {
    Vec2 lo = anchorPoint(a.anchorMin, parent), hi = anchorPoint(a.anchorMax, parent);
    float left = lo.x + a.offsetMin.x, bottom = lo.y - a.offsetMin.y;
    float right = hi.x + a.offsetMax.x, top = hi.y - a.offsetMax.y;
    return {left, top, right - left, bottom - top};
}

// The inverse of anchoredRect for the same parent.
Anchors anchorsKeeping(const Rect& rect, const Rect& parent, Vec2 anchorMin, Vec2 anchorMax) {
    Anchors a;
    a.anchorMin = anchorMin;
    a.anchorMax = anchorMax;
    Vec2 lo = anchorPoint(anchorMin, parent), hi = anchorPoint(anchorMax, parent);
    a.offsetMin = {rect.x - lo.x, lo.y - (rect.y + rect.h)};
    a.offsetMax = {rect.x + rect.w - hi.x, hi.y - rect.y};
    return a;
}

// Children of the root use the fixed canvas, not the root's own rectangle.
Rect anchorParentRect(const Node& node) {
    const Node* p = node.parent();
    return p && p->parent() ? p->rect() : kCanvas;
}

void layOut(Node& node) {
    if (!node.anchors) return;
    Rect parent = anchorParentRect(node);
    node.setRect(anchoredRect(*node.anchors, parent));
    node.anchors->laidOut = node.anchors->current({parent.w, parent.h});
}

void applyAnchors(Node& root) {
    for (const auto& c : root.children()) {
        if (!c->activeSelf()) continue;
        if (c->anchors && !isScrolledContent(*c)) {
            Rect parent = anchorParentRect(*c);
            // Unchanged anchors and parent size mean no new layout, so a rectangle set elsewhere
            // since then survives.
            if (!(c->anchors->laidOut == c->anchors->current({parent.w, parent.h}))) layOut(*c);
        }
        applyAnchors(*c);
    }
}

}  // namespace scene
