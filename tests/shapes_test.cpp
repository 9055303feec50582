// The triangles drawn for discs, thick lines and turned pictures.
#include "scene/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Shapes, ADiscsRimLiesOnItsCircleAndALineIsAsThickAsAsked) {
    // The rectangle is the disc's bounding box, so {100, 200, 40, 40} means centre (120, 220) and
    // radius 20. Twelve segments give a centre vertex plus 12 on the rim, and 12 triangles of
    // three indices.
    scene::Shape disc = scene::discShape({100, 200, 40, 40}, 12);
    ASSERT_EQ(disc.vertices.size(), 13u);
    ASSERT_EQ(disc.indices.size(), 36u);
    for (size_t i = 1; i < disc.vertices.size(); ++i)
        EXPECT_NEAR(std::hypot(disc.vertices[i].x - 120, disc.vertices[i].y - 220), 20, 1e-3) << i;
    // Vertex 0 is the centre and is left out of the rim check above; the last triangle has to come
    // back to rim vertex 1, or a wedge would stay open.
    EXPECT_EQ(disc.indices.back(), 1) << "the fan closes";

    scene::Shape line = scene::lineShape({0, 0, 30, 40}, 6);  // 50 long
    ASSERT_EQ(line.vertices.size(), 4u);
    // Vertices 0 and 3 lie across the line and 0 and 1 along it, so the order of the corners is
    // checked too.
    EXPECT_NEAR(std::hypot(line.vertices[0].x - line.vertices[3].x, line.vertices[0].y - line.vertices[3].y),
                6, 1e-4);
    EXPECT_NEAR(std::hypot(line.vertices[1].x - line.vertices[0].x, line.vertices[1].y - line.vertices[0].y),
                50, 1e-4);
    EXPECT_TRUE(scene::lineShape({5, 5, 0, 0}, 6).vertices.empty()) << "no length, nothing drawn";
}

TEST(Shapes, ATurnedQuadTurnsAboutItsCentreWithYUp) {
    const scene::Rect r{100, 100, 200, 100};  // centre (200, 150)
    struct Case {
        const char* what;
        scene::Quaternion turn;
        bool flipX;
        float x0, y0, u0;  // the first corner (the picture's upper left) and its u
    };
    // In the quarter turn the upper left corner lies (-100, 50) from the centre with y up. Turning
    // it gives (-50, -100), which is (150, 250) on a y-down screen. Mirroring swaps u and leaves
    // the corners in place.
    const Case cases[] = {
        {"upright", {}, false, 100, 100, 0},
        {"mirrored", {}, true, 100, 100, 1},
        {"a quarter turn counter-clockwise", scene::Quaternion::fromEuler(0, 0, 90), false, 150, 250, 0},
        {"half a turn about y: seen from behind", scene::Quaternion::fromEuler(0, 180, 0), false, 300, 100,
         0},
    };
    for (const Case& k : cases) {
        scene::Shape q = scene::turnedQuad(r, k.turn, k.flipX, false);
        ASSERT_EQ(q.vertices.size(), 4u);
        EXPECT_NEAR(q.vertices[0].x, k.x0, 1e-3) << k.what;
        EXPECT_NEAR(q.vertices[0].y, k.y0, 1e-3) << k.what;
        EXPECT_EQ(q.vertices[0].u, k.u0) << k.what;
        EXPECT_EQ(q.vertices[2].v, 1) << k.what;
    }
}

}  // namespace
