// Texts and pictures made ahead, on a worker thread where there are threads.
#include <SDL_image.h>

#include "platform/render_internal.h"
#include "scene/input_file.h"

namespace scene {
namespace {
constexpr size_t kMaxArtBytes = 32u << 20;  // one art file; the course's largest is under 20 kB

// No threads in the browser build: its jobs are run by runHere.
#ifdef __EMSCRIPTEN__
constexpr bool kWorker = false;
#else
constexpr bool kWorker = true;
#endif

// An art file (content/art/FILE) decoded to ARGB8888; nullptr when missing, unreadable or not a picture.
Pixels loadArt(const std::string& artDir, const std::string& file) {
    // Through the input file rules: art that is a FIFO, a device or too large shows as absent art does.
    std::string bytes, why;
    InputFile input;
    if (InputFile::open(artDir + "/" + file, kMaxArtBytes, input, why) != InputFile::Outcome::Opened ||
        !input.readAll(bytes, why))
        return nullptr;
    SDL_RWops* from = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Pixels loaded(from ? IMG_Load_RW(from, 1) : nullptr);
    if (!loaded) return nullptr;
    return Pixels(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}
}  // namespace

SpritePixels loadSprite(const std::string& artDir, const std::string& name) {
    SpritePixels p;
    p.base = loadArt(artDir, name + ".png");
    if (p.base) p.top = loadArt(artDir, name + "+top.png");
    return p;
}

Preparer::Preparer(const std::string& fontDir, std::string artDir)
    : fonts_(fontDir),
      artDir_(std::move(artDir)),
      layouts_(heldLayouts()),
      // Once it has nothing more to make, the faces and the glyphs they keep are let go until it has.
      jobs([this](const Job& job) { return run(job); }, kWorker, [this] { fonts_.closeAll(); }) {}

Preparer::~Preparer() = default;

// SDL keeps one description of each pixel layout for all the surfaces in it, made with the first and freed
// with the last, under a lock of its own. Those the worker's surfaces take (the art's RGBA, the prepared
// ARGB) are held for the preparer's life, so that none is made or freed while both threads work;
// ThreadSanitizer, which cannot see SDL's lock, would take it for a race.
std::vector<Preparer::FormatPtr> Preparer::heldLayouts() {
    std::vector<FormatPtr> held;
    for (Uint32 layout :
         {Uint32{SDL_PIXELFORMAT_RGBA32}, Uint32{SDL_PIXELFORMAT_ARGB8888}, Uint32{SDL_PIXELFORMAT_RGB24}})
        if (FormatPtr format{SDL_AllocFormat(layout)}) held.push_back(std::move(format));
    return held;
}

Preparer::Done Preparer::run(const Job& job) {
    Done d;
    d.job = job;
    if (job.text) {
        d.layout = layoutText(fonts_, job.spans, job.request);
        d.pixels = textPixels(fonts_, d.layout, job.tint);
        return d;
    }
    if (job.probe) {
        // Only the base tells what the sprite is: its overlay is not read.
        if (Pixels base = loadArt(artDir_, job.sprite + ".png"))
            d.spriteW = base->w, d.spriteH = base->h, d.opaque = allOpaque(viewOf(base.get()));
        return d;
    }
    d.pixels = spritePicture(loadSprite(artDir_, job.sprite), job.w, job.h, job.tint, job.topShade, job.crop,
                             d.opaque);
    return d;
}

}  // namespace scene
