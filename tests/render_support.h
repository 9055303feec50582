#pragma once
// What the renderer's tests share: colour and region checks on the offscreen surface, a small scene on a
// dark ground, and the main scene with a renderer beside the driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/window.h"
#include "fixture.h"
#include "scene/render.h"

namespace testing_support {

using scene::Color;

inline scene::RenderAssets assets() {
    return renderAssets();
}

inline bool near(Color a, Color b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string show(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Pixels of a region that pass a test.
struct Region {
    int x0, y0, x1, y1;
};
inline std::vector<std::pair<int, int>> where(const scene::OffscreenRenderer& r, Region g,
                                              const std::function<bool(Color)>& test) {
    std::vector<std::pair<int, int>> out;
    for (int y = g.y0; y < g.y1; ++y)
        for (int x = g.x0; x < g.x1; ++x)
            if (test(r.pixel(x, y))) out.push_back({x, y});
    return out;
}
inline bool bright(Color c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

// Where two screens differ: how many pixels, the box around them and the first one met.
struct Difference {
    long pixels = 0;
    int x0 = 1920, y0 = 1080, x1 = -1, y1 = -1;
    int firstX = -1, firstY = -1;
};
inline Difference differ(const scene::OffscreenRenderer& a, const scene::OffscreenRenderer& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const uint32_t *p = a.row(y), *q = b.row(y);
        for (int x = 0; x < a.width(); ++x) {
            if (((p[x] ^ q[x]) & 0xFFFFFFu) == 0) continue;
            if (d.pixels++ == 0) d.firstX = x, d.firstY = y;
            d.x0 = std::min(d.x0, x), d.y0 = std::min(d.y0, y);
            d.x1 = std::max(d.x1, x), d.y1 = std::max(d.y1, y);
        }
    }
    return d;
}
// Whether two screens are the same in every pixel; if not, where they differ.
inline ::testing::AssertionResult sameScreens(const scene::OffscreenRenderer& a,
                                              const scene::OffscreenRenderer& b) {
    Difference d = differ(a, b);
    if (d.pixels == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << d.pixels << " pixels differ within x " << d.x0 << ".." << d.x1 << ", y " << d.y0 << ".." << d.y1
           << "; at " << d.firstX << "," << d.firstY << " " << show(a.pixel(d.firstX, d.firstY))
           << " against " << show(b.pixel(d.firstX, d.firstY));
}

// A canvas of the reference size on a dark ground, with the nodes a test gives below it.
class Render : public ::testing::Test {
protected:
    void load(const std::string& nodes) {
        f.load(
            "nodes:\n  - name: Canvas\n    rect: [0, 0, 1920, 1080]\n    children:\n"
            "      - name: Ground\n        rect: [0, 0, 1920, 1080]\n        image: {color: [10, 20, 30, "
            "255]}\n" +
            nodes);
        renderer = std::make_unique<scene::OffscreenRenderer>(*f.engine, assets());
    }
    scene::Node& node(const std::string& name) { return f.node("Canvas/" + name); }
    Color at(int x, int y) { return renderer->pixel(x, y); }
    // Whether every pixel of the screen is the same as `other`'s.
    ::testing::AssertionResult sameScreenAs(const scene::OffscreenRenderer& other) {
        return sameScreens(*renderer, other);
    }
    Fixture f;
    std::unique_ptr<scene::OffscreenRenderer> renderer;
    const Color ground{10, 20, 30, 255};
};

// The main scene through the driver, drawn offscreen on demand.
class MainSceneShots : public MainSceneDriver {
protected:
    scene::OffscreenRenderer& renderer() {
        if (!renderer_)
            renderer_ = std::make_unique<scene::OffscreenRenderer>(app_->engine(), app::renderAssets(*app_));
        renderer_->draw();
        return *renderer_;
    }
    void tap(const std::string& path) { ASSERT_EQ(run("tap " + path), R"({"ok": true})") << path; }
    Color centreTop(const scene::Node& n) {
        return renderer().pixel(static_cast<int>(n.rect().x + n.rect().w / 2),
                                static_cast<int>(n.rect().y + 3));
    }
    std::unique_ptr<scene::OffscreenRenderer> renderer_;
};

}  // namespace testing_support
