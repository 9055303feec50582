#include "scene/scroll.h"

#include <algorithm>
#include <cmath>

namespace scene {
namespace {

// Moves a node by canvas pixels; its children go with it.
void move(Node& n, float dx, float dy) {
    Rect r = n.rect();
    n.setRect({r.x + dx, r.y + dy, r.w, r.h});
}

void shift(Node& n, float dx, float dy) {
    for (const auto& c : n.children()) move(*c, dx, dy);
}

// The scroll view whose scrollbar `bar` is, or nullptr.
Node* viewOfBar(Node& bar) {
    Node* view = bar.parent();
    if (!view || !view->scrollView || !view->scroll) return nullptr;
    const ScrollView& v = *view->scrollView;
    if (v.horizontalScrollbar.get() != &bar && v.verticalScrollbar.get() != &bar) return nullptr;
    return view;
}

// How far along its range the content stands, on the axis the linked bar runs along.
float fractionScrolled(const ScrollArea& s, bool vertical) {
    float limit = vertical ? s.limitY : s.limitX;
    return limit < 0 ? (vertical ? s.offsetY : s.offsetX) / limit : 0.f;
}

}  // namespace

bool scrollBy(Node& area, float dx, float dy) {
    if (!area.scroll) return false;
    ScrollArea& s = *area.scroll;
    float x = std::clamp(s.offsetX + dx, std::min(s.limitX, 0.f), 0.f);
    float y = std::clamp(s.offsetY + dy, std::min(s.limitY, 0.f), 0.f);
    float mx = x - s.offsetX, my = y - s.offsetY;
    if (mx == 0 && my == 0) return false;
    s.offsetX = x;
    s.offsetY = y;
    if (!area.scrollView) {
        shift(area, mx, my);
        return true;
    }
    if (Node* content = area.scrollView->content.get()) move(*content, mx, my);
    for (Node* bar : {area.scrollView->horizontalScrollbar.get(), area.scrollView->verticalScrollbar.get()}) {
        if (!bar || !bar->scrollbar) continue;
        float f = fractionScrolled(s, bar->scrollbar->vertical);
        // A bar that moved the content already shows where it stands, give or take rounding.
        if (std::abs(f - bar->scrollbar->value) > 1e-4f) bar->scrollbar->set(f);
    }
    return true;
}

Node* scrollAreaOf(Node* n) {
    for (; n; n = n->parent())
        if (n->scroll) return n;
    return nullptr;
}

void linkScrollView(Node& view) {
    if (!view.scrollView) return;
    Node* content = view.scrollView->content.get();
    ScrollArea& s = view.scroll ? *view.scroll : view.scroll.emplace();
    if (!content) {
        s.limitX = s.limitY = 0;
        return;
    }
    // Measured from where the content stands now, so a view scrolled already keeps its range.
    const Rect &v = view.rect(), &c = content->rect();
    s.limitX = std::min(0.f, (v.x + v.w) - (c.x + c.w) + s.offsetX);
    s.limitY = std::min(0.f, (v.y + v.h) - (c.y + c.h) + s.offsetY);
    for (Node* bar : {view.scrollView->horizontalScrollbar.get(), view.scrollView->verticalScrollbar.get()}) {
        if (!bar || !bar->scrollbar) continue;
        Scrollbar& b = *bar->scrollbar;
        b.vertical = bar == view.scrollView->verticalScrollbar.get();
        float shown = b.vertical ? (c.h > 0 ? v.h / c.h : 1) : (c.w > 0 ? v.w / c.w : 1);
        b.size = std::clamp(shown, 0.f, 1.f);
        b.value = fractionScrolled(s, b.vertical);
    }
}

void setScrollbar(Node& bar, float value) {
    if (!bar.scrollbar) return;
    bar.scrollbar->set(value);
    Node* view = viewOfBar(bar);
    if (!view) return;
    const ScrollArea& s = *view->scroll;
    float v = bar.scrollbar->value;
    if (bar.scrollbar->vertical)
        scrollBy(*view, 0, v * std::min(s.limitY, 0.f) - s.offsetY);
    else
        scrollBy(*view, v * std::min(s.limitX, 0.f) - s.offsetX, 0);
}

}  // namespace scene
