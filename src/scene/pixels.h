#pragma once
// The renderer's pixel work that needs no platform library: the one smooth stretch every picture takes, the
// tint of pictures and texts, source-over blends and see-through fills. All of it works on ARGB8888 pixels
// (0xAARRGGBB in each 32-bit word, straight alpha) that someone else owns; the backend hands it the pixels
// of its surfaces, textures and output.
#include <cstddef>
#include <cstdint>

#include "scene/math.h"

namespace scene {

// Pixels to write: `width` x `height`, rows `pitch` bytes apart.
struct PixelView {
    uint8_t* data = nullptr;
    int width = 0, height = 0, pitch = 0;
    uint32_t* row(int y) const {
        return reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * pitch);
    }
};

// Pixels to read; empty (no data) where a layer is not there.
struct ConstPixelView {
    const uint8_t* data = nullptr;
    int width = 0, height = 0, pitch = 0;
    ConstPixelView() = default;
    ConstPixelView(const uint8_t* data, int width, int height, int pitch)
        : data(data), width(width), height(height), pitch(pitch) {}
    // Pixels written can be read as well.
    ConstPixelView(const PixelView& v) : ConstPixelView(v.data, v.width, v.height, v.pitch) {}
    explicit operator bool() const { return data != nullptr; }
    const uint32_t* row(int y) const {
        return reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * pitch);
    }
};

// The columns a picture `width` wide keeps of its left `crop` share: at least one.
int croppedWidth(int width, float crop);

// The one smooth stretch every picture takes: `src`'s left `srcW` columns stretched to w x h, of which the
// part at (partX, partY) the size of `out` (within 0, 0, w, h) is written to `out`. Any part is exactly that
// part of the whole.
void stretchInto(ConstPixelView src, int srcW, int w, int h, int partX, int partY, PixelView out);

// The part of the rect x, y, w, h that lies in `out` set to `c`, its alpha as it is.
void fillPixels(PixelView out, int x, int y, int w, int h, Color c);

// `src` over `dst` with its top left pixel at (dx, dy), source over; what falls outside `dst` is left out.
void blendOver(PixelView dst, ConstPixelView src, int dx, int dy);

// The colour `c`, seen through by its alpha, over every pixel of `out`: all four bytes of each pixel are
// mixed, the colour's own alpha byte taken as opaque.
void blendFill(PixelView out, Color c);

// A sprite's `base` (its left `crop` share) stretched to the size of `out` and multiplied by `tint`, and its
// `top` overlay (when given) over it in the grey `topShade` with the tint's alpha. Returns whether every
// pixel came out opaque.
bool composeSprite(ConstPixelView base, ConstPixelView top, Color tint, uint8_t topShade, float crop,
                   PixelView out);

bool allOpaque(ConstPixelView pixels);

// A laid-out text's two layers in the label colour `c`, in one picture written to `out`: `plain`, its text
// in the label colour (white, its alpha all there is to it), under `coloured`, its text with colours of its
// own, which only the label's alpha touches. Either layer may be empty; those given are the size of `out`.
void tintText(ConstPixelView plain, ConstPixelView coloured, Color c, PixelView out);

}  // namespace scene
