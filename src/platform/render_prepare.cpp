// Texts and pictures made ahead, on a worker thread where there are threads.
#include <SDL_image.h>

#include <limits>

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
    : fonts_(fontDir), artDir_(std::move(artDir)) {
    // SDL keeps one description of each pixel layout for all the surfaces in it, made with the first and
    // freed with the last, under a lock of its own. Those the worker's surfaces take (the art's RGBA, the
    // prepared ARGB) are held for the preparer's life, so that none is made or freed while both threads
    // work; ThreadSanitizer, which cannot see SDL's lock, would take it for a race.
    for (Uint32 layout :
         {Uint32{SDL_PIXELFORMAT_RGBA32}, Uint32{SDL_PIXELFORMAT_ARGB8888}, Uint32{SDL_PIXELFORMAT_RGB24}})
        if (SDL_PixelFormat* held = SDL_AllocFormat(layout)) layouts_.push_back(held);
    if (kWorker) worker_ = std::thread([this] { work(); });
}

Preparer::~Preparer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (SDL_PixelFormat* held : layouts_) SDL_FreeFormat(held);
}

void Preparer::add(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (!keys_.insert(job.key).second) return;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

bool Preparer::has(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return keys_.count(key) > 0;
}

std::vector<Preparer::Done> Preparer::take() {
    std::lock_guard lock(mutex_);
    std::vector<Done> out;
    out.swap(done_);
    for (const Done& d : out) keys_.erase(d.job.key);
    return out;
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

bool Preparer::runNext(std::unique_lock<std::mutex>& lock) {
    if (queue_.empty()) return false;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    Done d = run(job);
    lock.lock();
    --running_;
    done_.push_back(std::move(d));
    return true;
}

void Preparer::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        runNext(lock);
        if (queue_.empty()) {
            // Nothing more to make for now: the faces and the glyphs they keep are let go until there is.
            lock.unlock();
            fonts_.closeAll();
            lock.lock();
            if (queue_.empty() && running_ == 0) settled_.notify_all();
        }
    }
}

void Preparer::runHere(int jobs) {
    std::unique_lock lock(mutex_);
    for (int i = 0; !kWorker && i < jobs && runNext(lock); ++i) {
    }
}

void Preparer::finish() {
    if (!kWorker) {
        runHere(std::numeric_limits<int>::max());
        return;
    }
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

}  // namespace scene
