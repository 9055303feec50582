// The offscreen surface: SDL's software renderer on a surface of the reference size, with no display and no
// video subsystem, for screenshots, tests and benchmarks.
#include <SDL_image.h>

#include <stdexcept>

#include "platform/render_internal.h"
#include "scene/engine.h"

namespace scene {

// Draws the scene into an SDL surface in memory through a software renderer that writes straight
// into its pixels. The constructor makes the surface, then the renderer on it, then the painter,
// which is also handed the surface. draw and repaint put a frame there; pixel and writePng read
// back whatever the last one left.
struct OffscreenRenderer::Surface {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Surface() {
        // The renderer draws into the surface, so it goes first.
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
    // SDL reads this hint when a texture is created, so it is set before the painter makes its
    // own.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    painter_ =
        std::make_unique<Painter>(engine, surface_->renderer, std::move(assets), SDL_PIXELFORMAT_RGB888,
                                  [surface = surface_.get()] { return surface->surface; });
}

OffscreenRenderer::~OffscreenRenderer() {
    // The painter's textures belong to the renderer, so they must go before Surface destroys it.
    painter_.reset();
}

namespace {
// A GUI screen half the canvas width gives guiScaleX 2; a size of zero or less gives 1.
Viewport referenceView(const Gui& gui) {
    Viewport view = Viewport::letterbox(kCanvasWidth, kCanvasHeight);
    view.guiScaleX =
        gui.screenWidth > 0 ? static_cast<float>(kCanvasWidth) / static_cast<float>(gui.screenWidth) : 1;
    view.guiScaleY =
        gui.screenHeight > 0 ? static_cast<float>(kCanvasHeight) / static_cast<float>(gui.screenHeight) : 1;
    return view;
}
}  // namespace

// The surface keeps its pixels: a frame that changes nothing drawn is not painted again.
void OffscreenRenderer::draw(const UiState& ui) {
    if (painter_->paint(referenceView(engine_.gui()), ui, true)) SDL_RenderPresent(surface_->renderer);
}

void OffscreenRenderer::repaint(const UiState& ui) {
    // With false the whole output is painted, even when no item changed.
    painter_->paint(referenceView(engine_.gui()), ui, false);
    SDL_RenderPresent(surface_->renderer);
}

Color OffscreenRenderer::pixel(int x, int y) const {
    SDL_Surface* s = surface_->surface;
    // Outside the surface alpha is 0; a real pixel reads 255, as RGB888 stores no alpha.
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0, 0};
    // The pitch is in bytes, hence the division by 4 to step in 32-bit pixels.
    uint32_t p = static_cast<const uint32_t*>(
        s->pixels)[static_cast<size_t>(y) * (s->pitch / 4) + static_cast<size_t>(x)];
    Color c;
    SDL_GetRGBA(p, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

int OffscreenRenderer::width() const {
    return surface_->surface->w;
}
int OffscreenRenderer::height() const {
    return surface_->surface->h;
}

bool OffscreenRenderer::writePng(const std::string& path, std::string& error) const {
    if (IMG_SavePNG(surface_->surface, path.c_str()) != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

LabelLayoutInfo OffscreenRenderer::layoutOf(const Node& node) {
    // Scale 1 keeps the font size in reference pixels.
    return painter_->layoutOf(node, 1);
}
const RenderStats& OffscreenRenderer::stats() const {
    return painter_->stats();
}

}  // namespace scene
