// The renderer's pixel kernels on plain ARGB8888 buffers: the stretch, fills and the tint of text layers.
#include "scene/pixels.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

namespace {

using scene::Color;
using scene::PixelView;

// A view of `pixels`, `width` to a row.
PixelView viewOf(std::vector<uint32_t>& pixels, int width) {
    const int height = static_cast<int>(pixels.size()) / width;
    return {reinterpret_cast<uint8_t*>(pixels.data()), width, height, width * 4};
}

// A picture is stretched straight into the output within the region being painted: any part of the stretch
// must be exactly that part of the whole, or a repainted region would show a seam.
TEST(Stretch, APartIsExactlyThatPartOfTheWhole) {
    const int srcW = 37, srcH = 23;
    std::vector<uint32_t> src(static_cast<size_t>(srcW) * srcH);
    for (int y = 0; y < srcH; ++y)
        for (int x = 0; x < srcW; ++x)
            src[y * srcW + x] =
                0xFF000000u | static_cast<uint32_t>((x * 7) << 16 | (y * 11) << 8 | ((x * y) & 0xFF));
    const int w = 301, h = 190;
    std::vector<uint32_t> whole(static_cast<size_t>(w) * h);
    scene::stretchInto(viewOf(src, srcW), 30, w, h, 0, 0, viewOf(whole, w));
    struct Part {
        int x, y, w, h;
    };
    const Part parts[] = {{0, 0, w, h},    {0, 0, 1, 1},     {w - 1, h - 1, 1, 1},
                          {17, 3, 200, 1}, {45, 61, 1, 120}, {123, 77, 178, 113}};
    for (const Part& part : parts) {
        std::vector<uint32_t> got(static_cast<size_t>(part.w) * part.h, 0);
        scene::stretchInto(viewOf(src, srcW), 30, w, h, part.x, part.y, viewOf(got, part.w));
        int wrong = 0;
        for (int y = 0; y < part.h; ++y)
            for (int x = 0; x < part.w; ++x)
                wrong += got[y * part.w + x] != whole[(part.y + y) * w + part.x + x];
        EXPECT_EQ(wrong, 0) << part.x << "," << part.y << " " << part.w << "x" << part.h;
    }
}

// A text's code bands and underlines may reach past its box: only the part inside it is filled.
TEST(FillPixels, FillsOnlyThePartOfTheRectInsideThePixels) {
    struct Case {
        int x, y, w, h;
    };
    const Case cases[] = {{2, 1, 3, 2},   {-3, -2, 5, 4}, {6, 4, 10, 10},
                          {-5, 2, 20, 1}, {3, 3, 0, 2},   {9, 0, 4, 4}};
    const int w = 8, h = 5;
    const Color c{10, 20, 30, 40};
    for (const Case& k : cases) {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0x01020304u);
        scene::fillPixels(viewOf(pixels, w), k.x, k.y, k.w, k.h, c);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool inside = x >= k.x && x < k.x + k.w && y >= k.y && y < k.y + k.h;
                EXPECT_EQ(pixels[y * w + x], inside ? 0x280A141Eu : 0x01020304u)
                    << x << "," << y << " for " << k.x << "," << k.y << " " << k.w << "x" << k.h;
            }
    }
}

TEST(TintText, PutsTheColouredLayerOverThePlainOneInTheLabelColour) {
    // Plain ink alpha, then the coloured layer's pixel: every way the two layers can meet.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0},
        {255, 0},
        {90, 0},
        {0, 0xFF204060u},
        {0, 0x80FF8000u},
        {255, 0xFF204060u},
        {255, 0x80FF8000u},
        {120, 0x40FF8000u},
        {200, 0xC000FF00u},
    };
    const int n = static_cast<int>(std::size(cases));
    std::vector<uint32_t> plainLayer(static_cast<size_t>(n)), colouredLayer(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        plainLayer[i] = cases[i].first << 24 | 0xFFFFFFu;
        colouredLayer[i] = cases[i].second;
    }
    for (uint8_t alpha : {uint8_t{255}, uint8_t{128}}) {
        const Color tint{10, 200, 100, alpha};
        std::vector<uint32_t> out(static_cast<size_t>(n));
        scene::tintText(viewOf(plainLayer, n), viewOf(colouredLayer, n), tint, viewOf(out, n));
        for (int i = 0; i < n; ++i) {
            // Source over, in floating point: the coloured ink over the tinted plain ink.
            double pa = cases[i].first / 255.0 * alpha / 255.0,
                   sa = (cases[i].second >> 24) / 255.0 * alpha / 255.0;
            double oa = sa + pa * (1 - sa);
            auto channel = [&](int shift, uint8_t plain) {
                double s = (cases[i].second >> shift & 0xFF);
                return oa > 0 ? (s * sa + plain * pa * (1 - sa)) / oa : 0.0;
            };
            uint32_t got = out[static_cast<size_t>(i)];
            EXPECT_NEAR(got >> 24, oa * 255, 1.5) << "case " << i << " at alpha " << int{alpha};
            if (oa == 0) continue;
            EXPECT_NEAR(got >> 16 & 0xFF, channel(16, tint.r), 1.5)
                << "case " << i << " at alpha " << int{alpha};
            EXPECT_NEAR(got >> 8 & 0xFF, channel(8, tint.g), 1.5)
                << "case " << i << " at alpha " << int{alpha};
            EXPECT_NEAR(got & 0xFF, channel(0, tint.b), 1.5) << "case " << i << " at alpha " << int{alpha};
        }
    }
}

}  // namespace
