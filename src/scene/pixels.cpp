#include "scene/pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "scene/sanitizers.h"

namespace scene {
namespace {

// `src`'s colour with alpha `sa` over `dst`'s with alpha `da` (straight alpha, their own alpha bytes
// ignored), for the pixels where both show: neither alpha is 0.
uint32_t mixOver(uint32_t src, uint32_t sa, uint32_t dst, uint32_t da) {
    uint32_t keep = da * (255 - sa) / 255;
    uint32_t oa = sa + keep;
    auto mix = [&](int shift) {
        uint32_t sc = (src >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
        return ((sc * sa + dc * keep) / oa) << shift;
    };
    return (oa << 24) | mix(16) | mix(8) | mix(0);
}

// Where output column (or row) i samples a source of `from` pixels stretched to `to`: the pixel centres
// lined up, the two source pixels around the sample and the second one's weight out of 256.
struct Tap {
    int first, second;
    uint16_t weight;
};
std::vector<Tap> tapsFor(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    float step = static_cast<float>(from) / static_cast<float>(to);
    for (int i = 0; i < to; ++i) {
        float at = std::max(0.f, (static_cast<float>(i) + 0.5f) * step - 0.5f);
        int first = std::min(static_cast<int>(at), from - 1);
        auto weight = static_cast<uint16_t>(std::lround((at - static_cast<float>(first)) * 256));
        taps[static_cast<size_t>(i)] = {first, std::min(first + 1, from - 1), weight};
    }
    return taps;
}

// The mixing loops below are what a stretch spends its time in; GCC turns them into vector code only
// when asked (clang does at -O2), and on x86-64 they are built twice, for AVX2 as well, the wider vectors
// taken where the processor has them.
#if defined(__GNUC__) && !defined(__clang__)
#define MENTOREL_VECTORIZE_LOOPS __attribute__((optimize("tree-vectorize")))
#else
#define MENTOREL_VECTORIZE_LOOPS
#endif
// A ThreadSanitizer build keeps one version: the code that picks between them runs while the program is
// loaded, before the sanitizer's runtime has started, and its instrumented entry would crash there.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__) && \
    !defined(MENTOREL_THREAD_SANITIZER)
#define MENTOREL_VECTORIZE MENTOREL_VECTORIZE_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define MENTOREL_VECTORIZE MENTOREL_VECTORIZE_LOOPS
#endif

// out = a + (b - a) * weight / 256, byte by byte; the sums fit 16 bits (255 * 256 + 128).
MENTOREL_VECTORIZE void mixBytes(const uint8_t* __restrict a, const uint8_t* __restrict b,
                                 uint8_t* __restrict out, size_t n, uint16_t weight) {
    auto keep = static_cast<uint16_t>(256 - weight);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint16_t>(a[i] * keep + b[i] * weight + 128) >> 8);
}
// The same with a weight for each byte.
MENTOREL_VECTORIZE void mixBytesEach(const uint8_t* __restrict a, const uint8_t* __restrict b,
                                     const uint16_t* __restrict weights, uint8_t* __restrict out, size_t n) {
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(
            static_cast<uint16_t>(a[i] * static_cast<uint16_t>(256 - weights[i]) + b[i] * weights[i] + 128) >>
            8);
}
// `row` and `colour` do not overlap: the one is the output, the other a row of the fill's colour.
MENTOREL_VECTORIZE void blendBytes(uint8_t* __restrict row, const uint8_t* __restrict colour, size_t n,
                                   uint16_t weight) {
    auto keep = static_cast<uint16_t>(256 - weight);
    for (size_t i = 0; i < n; ++i)
        row[i] = static_cast<uint8_t>(static_cast<uint16_t>(row[i] * keep + colour[i] * weight + 128) >> 8);
}
#undef MENTOREL_VECTORIZE
#undef MENTOREL_VECTORIZE_LOOPS

// `src` (its left `crop` share) stretched to the size of `out` and multiplied by `tint`; returns whether
// every pixel came out opaque.
bool bakePicture(ConstPixelView src, float crop, Color tint, PixelView out) {
    const int from = croppedWidth(src.width, crop);
    if (from == out.width && src.height == out.height) {
        for (int y = 0; y < out.height; ++y)
            std::memcpy(out.row(y), src.row(y), static_cast<size_t>(out.width) * 4);
    } else {
        stretchInto(src, from, out.width, out.height, 0, 0, out);
    }
    bool opaque = true;
    bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    for (int y = 0; y < out.height; ++y) {
        uint32_t* d = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            uint32_t p = d[x];
            if (!plain) {
                uint32_t a = (p >> 24) * tint.a / 255, r = ((p >> 16) & 0xFF) * tint.r / 255,
                         g = ((p >> 8) & 0xFF) * tint.g / 255, b = (p & 0xFF) * tint.b / 255;
                p = (a << 24) | (r << 16) | (g << 8) | b;
                d[x] = p;
            }
            opaque = opaque && (p >> 24) == 255;
        }
    }
    return opaque;
}

}  // namespace

int croppedWidth(int width, float crop) {
    return std::max(1, static_cast<int>(std::lround(width * std::clamp(crop, 0.f, 1.f))));
}

void stretchInto(ConstPixelView src, int srcW, int w, int h, int partX, int partY, PixelView out) {
    // Separable: each source row is widened once (the two in use are kept), then each output row mixes the
    // two widened rows around it. Widening gathers each output pixel's two source pixels, then mixes them.
    std::vector<Tap> across = tapsFor(srcW, w), down = tapsFor(src.height, h);
    auto width = static_cast<size_t>(out.width);
    const Tap* columns = across.data() + partX;
    std::vector<uint16_t> weights(width * 4);
    for (size_t x = 0; x < width; ++x)
        for (size_t c = 0; c < 4; ++c) weights[x * 4 + c] = columns[x].weight;
    std::vector<uint32_t> left(width), right(width);
    std::vector<uint32_t> wide[2] = {std::vector<uint32_t>(width), std::vector<uint32_t>(width)};
    int wideRow[2] = {-1, -1};
    int oldest = 0;
    auto widened = [&](int y) -> const uint8_t* {
        for (int k = 0; k < 2; ++k)
            if (wideRow[k] == y) return reinterpret_cast<const uint8_t*>(wide[k].data());
        int k = oldest;
        oldest = 1 - oldest;
        const uint32_t* row = src.row(y);
        for (size_t x = 0; x < width; ++x) {
            left[x] = row[columns[x].first];
            right[x] = row[columns[x].second];
        }
        mixBytesEach(reinterpret_cast<const uint8_t*>(left.data()),
                     reinterpret_cast<const uint8_t*>(right.data()), weights.data(),
                     reinterpret_cast<uint8_t*>(wide[k].data()), width * 4);
        wideRow[k] = y;
        return reinterpret_cast<const uint8_t*>(wide[k].data());
    };
    for (int y = partY; y < partY + out.height; ++y) {
        const Tap& t = down[static_cast<size_t>(y)];
        const uint8_t* a = widened(t.first);
        const uint8_t* b = widened(t.second);
        mixBytes(a, b, reinterpret_cast<uint8_t*>(out.row(y - partY)), width * 4, t.weight);
    }
}

void fillPixels(PixelView out, int x, int y, int w, int h, Color c) {
    const uint32_t pixel = uint32_t{c.a} << 24 | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    const int x0 = std::max(x, 0), x1 = std::min(x + w, out.width);
    for (int row = std::max(y, 0); row < std::min(y + h, out.height); ++row)
        if (x0 < x1) std::fill(out.row(row) + x0, out.row(row) + x1, pixel);
}

void blendOver(PixelView dst, ConstPixelView src, int dx, int dy) {
    for (int y = 0; y < src.height; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= dst.height) continue;
        const uint32_t* s = src.row(y);
        uint32_t* d = dst.row(ty);
        for (int x = 0; x < src.width; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= dst.width) continue;
            uint32_t sp = s[x];
            uint32_t sa = sp >> 24;
            if (sa == 0) continue;
            uint32_t dp = d[tx];
            uint32_t da = dp >> 24;
            if (sa == 255 || da == 0) {
                d[tx] = sp;
                continue;
            }
            d[tx] = mixOver(sp, sa, dp, da);
        }
    }
}

void blendFill(PixelView out, Color c) {
    const uint32_t pixel = 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    std::vector<uint32_t> colour(static_cast<size_t>(out.width), pixel);
    const auto weight = static_cast<uint16_t>((c.a * 256 + 127) / 255);
    for (int y = 0; y < out.height; ++y)
        blendBytes(reinterpret_cast<uint8_t*>(out.row(y)), reinterpret_cast<const uint8_t*>(colour.data()),
                   colour.size() * 4, weight);
}

bool composeSprite(ConstPixelView base, ConstPixelView top, Color tint, uint8_t topShade, float crop,
                   PixelView out) {
    // The tinted picture and, over it, its untinted top layer: one copy per frame instead of two.
    bool opaque = bakePicture(base, crop, tint, out);
    if (!top) return opaque;
    std::vector<uint32_t> overPixels(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    PixelView over{reinterpret_cast<uint8_t*>(overPixels.data()), out.width, out.height, out.width * 4};
    bool topOpaque = bakePicture(top, crop, {topShade, topShade, topShade, tint.a}, over);
    blendOver(out, over, 0, 0);
    return opaque || topOpaque;
}

bool allOpaque(ConstPixelView pixels) {
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x)
            if ((pixels.row(y)[x] >> 24) != 255) return false;
    }
    return true;
}

void tintText(ConstPixelView plainLayer, ConstPixelView colouredLayer, Color c, PixelView out) {
    if (!plainLayer && !colouredLayer) return;
    const uint32_t rgb = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    for (int y = 0; y < out.height; ++y) {
        uint32_t* d = out.row(y);
        const uint32_t* plain = plainLayer ? plainLayer.row(y) : nullptr;
        const uint32_t* coloured = colouredLayer ? colouredLayer.row(y) : nullptr;
        if (!coloured) {
            // Most texts have no colours of their own: a plain pass the compiler can do many pixels at a
            // time.
            if (c.a == 255) {
                for (int x = 0; x < out.width; ++x) d[x] = (plain[x] & 0xFF000000u) | rgb;
            } else {
                for (int x = 0; x < out.width; ++x) d[x] = ((plain[x] >> 24) * c.a / 255) << 24 | rgb;
            }
            continue;
        }
        for (int x = 0; x < out.width; ++x) {
            // The plain layer is white: its alpha is all there is to it.
            uint32_t pa = plain ? (plain[x] >> 24) * c.a / 255 : 0;
            uint32_t sp = coloured[x];
            uint32_t sa = (sp >> 24) * c.a / 255;
            // Where only one layer has ink, or the coloured one covers the plain one, nothing is mixed: a
            // code band is one colour over the whole line.
            if (sa == 0) {
                d[x] = (pa << 24) | rgb;
                continue;
            }
            if (sa == 255 || pa == 0) {
                d[x] = (sa << 24) | (sp & 0xFFFFFFu);
                continue;
            }
            d[x] = mixOver(sp, sa, rgb, pa);
        }
    }
}

}  // namespace scene
