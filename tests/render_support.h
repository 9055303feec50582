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
    // Whether every other pixel of the screen is the same as `other`'s.
    ::testing::AssertionResult sameScreenAs(const scene::OffscreenRenderer& other) {
        for (int y = 0; y < 1080; y += 2)
            for (int x = 0; x < 1920; x += 2)
                if (!near(at(x, y), other.pixel(x, y), 0))
                    return ::testing::AssertionFailure() << x << "," << y;
        return ::testing::AssertionSuccess();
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
