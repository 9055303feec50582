// The offscreen surface: SDL's software renderer on a surface of the reference size, with no display and no
// video subsystem, for screenshots, tests and benchmarks.
#include <SDL_image.h>

#include <stdexcept>

#include "platform/render_internal.h"
#include "scene/engine.h"
#include "scene/output_file.h"

namespace scene {

// Pairs one fixed surface with a renderer that draws into it and a painter that issues the drawing
// through that renderer. A draw call builds the view from the engine's GUI size, lets the painter
// paint, then presents, after which the pixel readers and the PNG writer take the result straight
// from the surface's memory. Teardown runs in the opposite order to construction: painter,
// renderer, surface. Both pointers may be null when a constructor step has failed, hence the
// checks.
struct OffscreenRenderer::Surface {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Surface() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

OffscreenRenderer::OffscreenRenderer(Engine& engine, RenderAssets assets)
    : engine_(engine), surface_(std::make_unique<Surface>()) {
    surface_->surface =
        SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface_->surface)
        throw std::runtime_error(std::string("cannot make the offscreen surface: ") + SDL_GetError());
    surface_->renderer = SDL_CreateSoftwareRenderer(surface_->surface);
    if (!surface_->renderer)
        throw std::runtime_error(std::string("cannot draw offscreen: ") + SDL_GetError());
    // SDL reads this hint as a texture is created, so it is set before the painter can make one;
    // "1" is linear smoothing.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    painter_ = std::make_unique<Painter>(engine, surface_->renderer, std::move(assets),
                                         [surface = surface_->surface] { return surface; });
}

OffscreenRenderer::~OffscreenRenderer() {
    // The painter's textures belong to the renderer, so they must be destroyed while it still
    // exists.
    painter_.reset();
}

namespace {
Viewport referenceView(const Gui& gui) {
    Viewport view = Viewport::letterbox(kCanvasWidth, kCanvasHeight);
    // A GUI screen twice as wide as the canvas gives 0.5, which halves immediate-mode x positions;
    // a width of zero falls back to 1 rather than dividing by it.
    view.guiScaleX =
        gui.screenWidth > 0 ? static_cast<float>(kCanvasWidth) / static_cast<float>(gui.screenWidth) : 1;
    view.guiScaleY =
        gui.screenHeight > 0 ? static_cast<float>(kCanvasHeight) / static_cast<float>(gui.screenHeight) : 1;
    return view;
}
}  // namespace

// The surface keeps its pixels: a frame that changes nothing drawn is not painted again.
void OffscreenRenderer::draw(const UiState& ui) {
    // Presenting also flushes SDL's queued drawing into the surface, so it must follow a paint
    // before pixels are read.
    if (painter_->paint(referenceView(engine_.gui()), ui, Painter::Output::Kept))
        SDL_RenderPresent(surface_->renderer);
}

void OffscreenRenderer::repaint(const UiState& ui) {
    // The result can be ignored: with Lost the whole output is a region, so paint never returns
    // false.
    painter_->paint(referenceView(engine_.gui()), ui, Painter::Output::Lost);
    SDL_RenderPresent(surface_->renderer);
}

Color OffscreenRenderer::pixel(int x, int y) const {
    SDL_Surface* s = surface_->surface;
    // Alpha 0 marks a point outside; the surface format has no alpha, so SDL reports 255 for
    // points inside.
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0, 0};
    Color c;
    SDL_GetRGBA(row(y)[x], s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

const uint32_t* OffscreenRenderer::row(int y) const {
    SDL_Surface* s = surface_->surface;
    // The pitch is in bytes: at 400 bytes a row, row 3 starts 300 pixels in. The caller must keep
    // y in range.
    return static_cast<const uint32_t*>(s->pixels) + static_cast<size_t>(y) * (s->pitch / 4);
}

int OffscreenRenderer::width() const {
    return surface_->surface->w;
}
int OffscreenRenderer::height() const {
    return surface_->surface->h;
}

namespace {

// An SDL stream that appends what is written to a text: the PNG is made in memory, then written whole.
SDL_RWops* appendingTo(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // Only the address is held, so the string must outlive the stream.
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* c) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        auto size = static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
        // Only a query of the current position or the end succeeds, and both are the size, as
        // writes only append.
        return offset == 0 && whence != RW_SEEK_SET ? size : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(c->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of items written, not bytes.
        return count;
    };
    rw->close = [](SDL_RWops* c) {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

}  // namespace

bool OffscreenRenderer::writePng(const std::string& path, std::string& error) const {
    std::string png;
    SDL_RWops* to = appendingTo(png);
    // The 1 has SDL_image close the stream, which frees it but leaves the string.
    if (!to || IMG_SavePNG_RW(surface_->surface, to, 1) != 0 || png.empty()) {
        error = "cannot make the PNG for " + path + ": " + IMG_GetError();
        return false;
    }
    return writeFileWhole(path, png, error);
}

void OffscreenRenderer::finishPreparing() {
    painter_->finishPreparing();
}

LabelLayoutInfo OffscreenRenderer::layoutOf(const Node& node) {
    // At scale 1 the reported font size is in canvas pixels.
    return painter_->layoutOf(node, 1);
}
const RenderStats& OffscreenRenderer::stats() const {
    return painter_->stats();
}

}  // namespace scene
