// The painter: turns the frame's display list into pixels, painting again only where it differs from the
// last frame's, and prepares ahead what the closed screens and the panel ahead will draw.
#include <algorithm>
#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/render_internal.h"
#include "scene/engine.h"
#include "scene/gui.h"
#include "scene/shapes.h"

namespace scene {
namespace {

// Laid-out texts and prepared pictures are kept by content up to these budgets, least recently used first
// out; what is kept ready for the closed screens comes on top. The pictures' budget holds a full-screen
// backdrop at 1920x1080 (8 MB) with room to spare.
constexpr size_t kTextBytes = 4u << 20;
constexpr size_t kPictureBytes = 16u << 20;
// Decoded sprites are needed only to prepare pictures: a few are kept, the rest read again from their files
// when a picture of them is needed at a new size or tint.
constexpr size_t kSpritePixelBytes = 1u << 20;
#ifdef __GLIBC__
// Freed heap handed back to the system once it is more than this (see prepareAhead).
constexpr size_t kHandBackBytes = 4u << 20;
#endif
// Without a worker (the browser), jobs of preparing ahead run in a frame that paints nothing.
constexpr int kPreparedIdle = 2;
// What is prepared ahead is taken in (its textures made) up to about this many bytes a frame.
constexpr size_t kMadePerFrame = 2u << 20;
// On the software renderer what is kept ready for the closed screens is read through this often (see
// keepWarm).
constexpr uint64_t kKeepWarmMs = 10000;
// Changed rectangles closer than this (output pixels) are painted as one; more than kMaxRegions as their
// bounding box.
constexpr float kMergeGap = 32;
constexpr size_t kMaxRegions = 8;
constexpr Color kCanvas{16, 20, 28, 255};
// A caret after a one-line text: its gap, width and share of the rect's height, canvas pixels.
constexpr float kCaretGap = 2, kCaretWidth = 3, kCaretHeight = 0.6f;
// A picture drawn at least this many times its sprite's size both ways (a full-screen backdrop) may be kept
// ready at the sprite's size only and stretched as it shows (see Painter::makingOf).
constexpr int kStretchFactor = 2;

// A sprite name may not leave the art folder.
bool safeSpriteName(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos && name.front() != '/' &&
           name.find('\\') == std::string::npos;
}

SDL_Rect outward(const SDL_FRect& r, int pad) {
    int x0 = static_cast<int>(std::floor(r.x)) - pad, y0 = static_cast<int>(std::floor(r.y)) - pad;
    int x1 = static_cast<int>(std::ceil(r.x + r.w)) + pad, y1 = static_cast<int>(std::ceil(r.y + r.h)) + pad;
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Whole output pixels, so that a prepared picture is copied as it is, without scaling.
SDL_Rect snapped(const SDL_FRect& r) {
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    return {x0, y0, static_cast<int>(std::lround(r.x + r.w)) - x0,
            static_cast<int>(std::lround(r.y + r.h)) - y0};
}

// A text whose rect lies this far off the output is neither laid out nor drawn: its box could only reach in
// by overflowing its rect by more than the rect's own size.
bool nearTheOutput(const SDL_FRect& r, const Viewport& view) {
    SDL_Rect near = outward(r, static_cast<int>(std::max(r.w, r.h))), output{0, 0, view.outW, view.outH};
    return SDL_HasIntersection(&near, &output);
}

SDL_Rect textBox(const TextLayout& l, const SDL_FRect& r) {
    return {static_cast<int>(std::lround(r.x)) + l.boxX, static_cast<int>(std::lround(r.y)) + l.boxY, l.boxW,
            l.boxH};
}

// An output rect (whole pixels or not) in canvas coordinates.
template <class OutputRect>
Rect toCanvas(const OutputRect& r, const Viewport& view) {
    return {(static_cast<float>(r.x) - view.offsetX) / view.scale,
            (static_cast<float>(r.y) - view.offsetY) / view.scale, static_cast<float>(r.w) / view.scale,
            static_cast<float>(r.h) / view.scale};
}

// The caret just after a one-line text placed at `at`.
SDL_FRect caretRect(const DrawCommand& c, const SDL_FRect& at, const Viewport& view) {
    SDL_FRect r = view.map(c.rect);
    float h = r.h * kCaretHeight;
    return {at.x + at.w + kCaretGap * view.scale, r.y + (r.h - h) / 2, kCaretWidth * view.scale, h};
}

size_t bytesOf(int w, int h) {
    return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}
size_t bytesOf(const Pixels& p) {
    return p ? bytesOf(p->w, p->h) : 0;
}

}  // namespace

Viewport Viewport::letterbox(int outW, int outH) {
    Viewport v;
    v.outW = outW;
    v.outH = outH;
    v.scale = std::min(outW / static_cast<float>(kCanvasWidth), outH / static_cast<float>(kCanvasHeight));
    v.offsetX = std::floor((outW - kCanvasWidth * v.scale) / 2);
    v.offsetY = std::floor((outH - kCanvasHeight * v.scale) / 2);
    return v;
}

Painter::Painter(Engine& engine, SDL_Renderer* renderer, RenderAssets assets, SoftwareOutput softwareOutput)
    : engine_(engine),
      renderer_(renderer),
      assets_(std::move(assets)),
      softwareOutput_(std::move(softwareOutput)),
      fonts_(assets_.fontDir),
      spritePixels_(kSpritePixelBytes),
      baked_(kPictureBytes),
      texts_(kTextBytes),
      preparer_(std::make_unique<Preparer>(assets_.fontDir, assets_.artDir)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Painter::~Painter() = default;

void Painter::build(const Viewport& view, const UiState& ui) {
    view_ = view;
    ScreenPlacement screen{view.guiScaleX / view.scale, view.guiScaleY / view.scale,
                           -view.offsetX / view.scale, -view.offsetY / view.scale};
    DisplayListBuilder out(*this, screen);
    if (engine_.hasScene())
        for (const auto& child : engine_.scene().root().children()) out.addTree(*child, ui);
    guiFrom_ = out.count();
    out.addGui(engine_.gui().draws());
    out.addFocusAndTooltip(ui);
    list_ = out.take();
    outBounds_.clear();
    for (const DrawCommand& c : list_.commands) outBounds_.push_back(outward(view.map(c.bounds), 2));
}

Rect Painter::textExtent(const DrawCommand& c) {
    SDL_FRect r = view_.map(c.rect);
    if (!nearTheOutput(r, view_)) return {};
    TextEntry& e = textOf(c, view_);
    SDL_FRect at = placeText(c, e, view_);
    Rect extent = e.layout.runs.empty() ? Rect{} : toCanvas(textBox(e.layout, at), view_);
    return c.caret ? unite(extent, toCanvas(caretRect(c, at, view_), view_)) : extent;
}

bool Painter::paint(const Viewport& view, const UiState& ui, Output kept) {
    std::optional<Scene::ReadingPlacements> reading;
    if (engine_.hasScene()) reading.emplace(engine_.scene());
    const long madeBefore = stats_.madeUnprepared();
    output_ = softwareOutput_ ? softwareOutput_() : nullptr;
    if (output_ && output_->format->format != SDL_PIXELFORMAT_RGB888 &&
        output_->format->format != SDL_PIXELFORMAT_ARGB8888)
        output_ = nullptr;  // pixels of another layout than the stretch writes
    texts_.nextFrame();
    baked_.nextFrame();
    lastList_ = std::move(list_);
    build(view, ui);

    SDL_Rect output{0, 0, view.outW, view.outH};
    std::vector<SDL_Rect> regions;
    if (kept == Output::Lost || frame_ == 0 || !(view == lastView_) || lastReload_ != engine_.reloadCount()) {
        regions = {output};
    } else {
        std::vector<Rect> areas;
        for (const Rect& a : changedAreas(lastList_, list_)) {
            SDL_Rect r = outward(view.map(a), 2);
            areas.push_back({static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                             static_cast<float>(r.h)});
        }
        for (const Rect& a : mergeAreas(std::move(areas), kMergeGap, kMaxRegions)) {
            SDL_Rect r = outward({a.x, a.y, a.w, a.h}, 0), clipped;
            if (SDL_IntersectRect(&r, &output, &clipped)) regions.push_back(clipped);
        }
        if (kept == Output::Shown && !regions.empty()) regions = {output};
    }
    lastView_ = view;
    lastReload_ = engine_.reloadCount();
    if (regions.empty()) {
        ++stats_.unchanged;
        prepareAhead(view, ui, true);
        return false;
    }
    SDL_FRect canvas = view.map({0, 0, kCanvasWidth, kCanvasHeight});
    canvasClip_ = {static_cast<int>(std::floor(canvas.x)), static_cast<int>(std::floor(canvas.y)),
                   static_cast<int>(std::ceil(canvas.w)), static_cast<int>(std::ceil(canvas.h))};
    bool letterboxed = canvas.x > 0 || canvas.y > 0 || canvas.w < view.outW || canvas.h < view.outH;
    ++frame_;
    ++stats_.frames;
    // Nothing under an opaque backdrop is drawn, not even the canvas colour: without it the full repaints of
    // the detail panel, the tree and the menu take 5.5, 3.7 and 3.0 ms instead of 3.5, 1.8 and 1.2
    // (BM_RenderRepaint*), the detail's above the 4 ms it is to stay under.
    const size_t hidden = hidingBackdrop(list_, guiFrom_, [this](const std::string& name) {
        const Sprite* s = sprite(name);
        return !s || s->opaque;  // a missing sprite is drawn as a filled rectangle
    });
    for (const SDL_Rect& region : regions) {
        ++stats_.regions;
        stats_.pixels += static_cast<long long>(region.w) * region.h;
        paintRegion(region, view, letterboxed, hidden);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Not in the first frame: it shows sooner, and the next frames have the time. Nor in a frame that had
    // to prepare something of its own, which has spent its time already.
    if (frame_ > 1 && stats_.madeUnprepared() == madeBefore) prepareAhead(view, ui, false);
    return true;
}

void Painter::paintRegion(const SDL_Rect& region, const Viewport& view, bool letterboxed, size_t hidden) {
    SDL_RenderSetClipRect(renderer_, &region);
    if (letterboxed) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the letterbox bars
        SDL_RenderFillRect(renderer_, &region);
    }
    SDL_Rect scene{0, 0, 0, 0};
    SDL_IntersectRect(&region, &canvasClip_, &scene);
    auto setClip = [this] {
        if (clips_.back().w > 0 && clips_.back().h > 0) SDL_RenderSetClipRect(renderer_, &clips_.back());
    };
    clips_ = {scene};
    setClip();
    // Nothing under an opaque backdrop is drawn, not even the canvas colour.
    if (hidden == SIZE_MAX && scene.w > 0) fillRect(view.map({0, 0, kCanvasWidth, kCanvasHeight}), kCanvas);
    for (size_t i = 0; i < list_.commands.size(); ++i) {
        const DrawCommand& c = list_.commands[i];
        if (i == guiFrom_) {
            // The immediate-mode draws, the focus ring and the tooltip reach over the letterbox too.
            clips_ = {region};
            setClip();
        }
        SDL_FRect r = view.map(c.rect);
        if (c.kind == DrawCommand::ClipPush) {
            SDL_Rect port = outward(r, 0), inner{0, 0, 0, 0};
            SDL_IntersectRect(&clips_.back(), &port, &inner);
            clips_.push_back(inner);
            setClip();
            continue;
        }
        if (c.kind == DrawCommand::ClipPop) {
            if (clips_.size() > 1) clips_.pop_back();
            setClip();
            continue;
        }
        if ((hidden != SIZE_MAX && i < hidden) || !SDL_HasIntersection(&outBounds_[i], &clips_.back()))
            continue;
        if (c.kind == DrawCommand::Picture) {
            drawPicture(c, r);
        } else if (c.kind == DrawCommand::Text) {
            drawText(c, view);
        } else if (c.kind == DrawCommand::Fill) {
            fillRect(r, c.colour);
        } else if (c.kind == DrawCommand::Disc) {
            drawShape(discShape({r.x, r.y, r.w, r.h}), nullptr, c.colour);
        } else if (c.kind == DrawCommand::Line) {
            drawShape(lineShape({r.x, r.y, r.w, r.h}, c.width * view.scale), nullptr, c.colour);
        }
    }
}

void Painter::drawShape(const Shape& shape, SDL_Texture* texture, Color c) {
    std::vector<SDL_Vertex> v;
    for (const ShapeVertex& at : shape.vertices)
        v.push_back({{at.x, at.y}, {c.r, c.g, c.b, c.a}, {at.u, at.v}});
    SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), shape.indices.data(),
                       static_cast<int>(shape.indices.size()));
}

void Painter::drawPicture(const DrawCommand& c, const SDL_FRect& r) {
    const Sprite* s = c.sprite.empty() ? nullptr : sprite(c.sprite);
    SDL_Rect to = snapped(r);
    if (isTurned(c.turn)) {
        // Showing the picture it shows upright, which carries its tint; a missing sprite is a quad in it.
        const Baked* b = s && to.w > 0 && to.h > 0 ? baked(c, *s, to.w, to.h) : nullptr;
        drawShape(turnedQuad({r.x, r.y, r.w, r.h}, c.turn, c.flipX, c.flipY), b ? b->texture.get() : nullptr,
                  b ? Color{255, 255, 255, 255} : c.colour);
    } else if (!s) {
        fillRect(r, c.colour);
    } else if (to.w > 0 && to.h > 0 && !stretchStraight(c, *s, to)) {
        int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
        if (const Baked* b = baked(c, *s, to.w, to.h))
            SDL_RenderCopyEx(renderer_, b->texture.get(), nullptr, &to, 0, nullptr,
                             static_cast<SDL_RendererFlip>(flip));
    }
}

Painter::TextEntry& Painter::textOf(const DrawCommand& c, const Viewport& view) {
    std::string key = textKeyOf(c, view.scale);
    if (TextEntry* found = texts_.find(key)) return *found;
    // Made ahead and waiting its turn to be taken in: taken now rather than laid out again.
    if (arrivedKeys_.count(key)) {
        auto at = std::find_if(arrived_.begin(), arrived_.end(),
                               [&](const Preparer::Done& d) { return d.job.key == key; });
        Preparer::Done done = std::move(*at);
        arrived_.erase(at);
        arrivedKeys_.erase(key);
        takeIn(done);
        if (TextEntry* found = texts_.find(key)) return *found;
    }
    ++stats_.layouts;
    return addText(key, layoutText(fonts_, spansOf(c), layoutRequestOf(c, view.scale)));
}

Painter::TextEntry& Painter::addText(const std::string& key, TextLayout layout) {
    size_t bytes = static_cast<size_t>(layout.boxW) * static_cast<size_t>(layout.boxH) * 4 + key.size();
    TextEntry e;
    e.layout = std::move(layout);
    return texts_.insert(key, std::move(e), bytes);
}

SDL_FRect Painter::placeText(const DrawCommand& c, const TextEntry& e, const Viewport& view) const {
    SDL_FRect r = view.map(c.rect);
    if (!c.oneLine) return r;
    float textW = e.layout.runs.empty() ? 0 : static_cast<float>(e.layout.boxW);
    float shift = std::max(0.f, textW + c.endRoom * view.scale - r.w);  // keep the end of a long text in view
    return {r.x - shift, r.y, textW, r.h};
}

void Painter::drawText(const DrawCommand& c, const Viewport& view) {
    TextEntry& e = textOf(c, view);
    SDL_FRect at = placeText(c, e, view);
    // A colour-only change (a fade) reuses the layout and the pixels: a text seen through is drawn from its
    // pixels at full opacity with its alpha.
    if (e.drawn && !(e.lastColour == c.colour)) ++stats_.recolours;
    e.drawn = true;
    e.lastColour = c.colour;
    const Color opaque{c.colour.r, c.colour.g, c.colour.b, 255};
    if (c.colour.a > 0 && !e.layout.runs.empty() && !(e.texture && e.tint == opaque)) {
        ++stats_.rasters;
        Pixels pixels = textPixels(fonts_, e.layout, opaque);
        e.texture = pixels ? textureOf(pixels.get(), false) : nullptr;
        e.tint = opaque;
    }
    if (c.colour.a > 0 && e.texture && !e.layout.runs.empty()) {
        SDL_SetTextureAlphaMod(e.texture.get(), c.colour.a);
        SDL_Rect dst = textBox(e.layout, at);
        SDL_RenderCopy(renderer_, e.texture.get(), nullptr, &dst);
    }
    if (c.oneLine && c.caret) fillRect(caretRect(c, at, view), c.colour);
}

// How a picture drawn at w x h is made. One at least kStretchFactor times its sprite's size both ways is
// kept ready at the sprite's size and stretched as it shows: on the software renderer straight into the
// output when it is opaque and drawn upright and unmirrored (a full-screen backdrop), the same pixels a
// texture of it would give without the 8 MB texture, whose new pages cost a screen's first opening 2 to 4
// ms. On an accelerated renderer (the desktop's with a graphics device, WebGL in the browser) the GPU
// draws it stretched from its sprite-sized texture, smoothed with the stretch's own taps (pixel centres, two
// to a side; its rounding is a level apart in a few hundred pixels of a screen): stretched on the processor
// into a full-size texture in the frame it first showed, it took the first opening of the menu or the tree
// about 10 ms of the page's frame, and two such 8 MB textures pushed each other out of the picture budget.
// A see-through one on the software renderer (the detail panel's card) is made whole ahead, as a picture at
// its own size is: stretched into a new texture in the frame that opens its screen, it took 3 of that
// frame's 9 ms (BM_RenderFirstOpenDetail).
Painter::Making Painter::makingOf(const DrawCommand& c, const Sprite& s, int w, int h) const {
    if (w < kStretchFactor * s.w || h < kStretchFactor * s.h) return Making::Whole;
    if (!output_) return Making::OnGpu;
    bool straight = s.opaque && c.colour.a == 255 && !isTurned(c.turn) && !c.flipX && !c.flipY;
    return straight ? Making::Straight : Making::Whole;
}

bool Painter::stretchStraight(const DrawCommand& c, const Sprite& s, const SDL_Rect& to) {
    if (makingOf(c, s, to.w, to.h) != Making::Straight) return false;
    const Baked* source = stretchSource(c, s);
    if (!source || !source->opaque) return false;
    SDL_Surface* small = source->pixels.get();
    writeOutput(to, [&](const SDL_Rect& inside, PixelView at) {
        stretchInto(viewOf(small), small->w, to.w, to.h, inside.x - to.x, inside.y - to.y, at);
    });
    return true;
}

void Painter::writeOutput(const SDL_Rect& to, const std::function<void(const SDL_Rect&, PixelView)>& write) {
    SDL_Rect clip, bounds{0, 0, output_->w, output_->h}, part, inside;
    SDL_RenderGetClipRect(renderer_, &clip);
    if (SDL_RectEmpty(&clip)) clip = bounds;
    if (!SDL_IntersectRect(&to, &clip, &part) || !SDL_IntersectRect(&part, &bounds, &inside)) return;
    SDL_RenderFlush(renderer_);  // what was drawn before lies under it
    if (SDL_MUSTLOCK(output_) && SDL_LockSurface(output_) != 0) return;
    uint8_t* at = static_cast<uint8_t*>(output_->pixels) + static_cast<size_t>(inside.y) * output_->pitch +
                  static_cast<size_t>(inside.x) * 4;
    write(inside, {at, inside.w, inside.h, output_->pitch});
    if (SDL_MUSTLOCK(output_)) SDL_UnlockSurface(output_);
}

TexturePtr Painter::textureOf(SDL_Surface* pixels, bool opaque) {
    TexturePtr t;
    if (softwareOutput_) {
        // Streaming (the same pixels in the same place), so that keepWarm can reach them.
        t.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pixels->w,
                                  pixels->h));
        if (t && SDL_UpdateTexture(t.get(), nullptr, pixels->pixels, pixels->pitch) != 0) t.reset();
    } else {
        t.reset(SDL_CreateTextureFromSurface(renderer_, pixels));
    }
    if (t) SDL_SetTextureBlendMode(t.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

// On the software renderer the pixels kept ready for the closed screens are read through, a byte a page,
// every kKeepWarmMs on a still screen. Left untouched for minutes they came back many times slower on the
// machine the window bench runs on (whose kernel samples idle memory and reclaims it): a closed screen's
// card took 13 ms instead of 1 to copy in the frame it next opened, with no page fault, and that frame 19 ms.
void Painter::keepWarm() {
    const uint64_t now = SDL_GetTicks64();
    if (!softwareOutput_ || now < nextWarm_) return;
    nextWarm_ = now + kKeepWarmMs;
    auto read = [](const void* at, size_t bytes) {
        // Volatile, so that reads whose values go nowhere are still made.
        for (size_t k = 0; k < bytes; k += 4096)
            static_cast<void>(static_cast<const volatile uint8_t*>(at)[k]);
    };
    auto readTexture = [&](SDL_Texture* t) {
        void* at = nullptr;
        int pitch = 0, h = 0;
        if (!t || SDL_QueryTexture(t, nullptr, nullptr, nullptr, &h) != 0 ||
            SDL_LockTexture(t, nullptr, &at, &pitch) != 0)
            return;
        read(at, static_cast<size_t>(pitch) * h);
        SDL_UnlockTexture(t);
    };
    baked_.forEachPinned([&](Baked& b) {
        readTexture(b.texture.get());
        if (b.pixels) read(b.pixels->pixels, bytesOf(b.pixels));
    });
    texts_.forEachPinned([&](TextEntry& e) { readTexture(e.texture.get()); });
}

// The tinted picture at the sprite's own size, from which a stretched one is made.
const Painter::Baked* Painter::stretchSource(const DrawCommand& c, const Sprite& s) {
    std::string key = stretchSourceKeyOf(c);
    if (Baked* found = baked_.find(key)) return found->pixels ? found : nullptr;
    ++stats_.bakes;
    SpritePixels* p = spritePixels(c.sprite);
    int w = croppedWidth(s.w, c.crop);
    Baked b;
    if (p) b.pixels = spritePicture(*p, w, s.h, c.colour, c.topShade, c.crop, b.opaque);
    if (!b.pixels) return nullptr;
    return &baked_.insert(key, std::move(b), bytesOf(w, s.h));
}

const Painter::Baked* Painter::baked(const DrawCommand& c, const Sprite& s, int w, int h) {
    std::string key = pictureKeyOf(c, w, h);
    if (Baked* found = baked_.find(key)) return found->texture ? found : nullptr;
    Baked b;
    size_t bytes = bytesOf(w, h);
    if (makingOf(c, s, w, h) == Making::OnGpu) {
        const Baked* source = stretchSource(c, s);
        if (!source) return nullptr;
        ++stats_.stretches;
        SDL_Surface* small = source->pixels.get();
        b.opaque = allOpaque(viewOf(small));     // smoothing opaque pixels gives opaque pixels
        b.texture = textureOf(small, b.opaque);  // drawn stretched to its rect, smoothed by the GPU
        bytes = bytesOf(small->w, small->h);
    } else {
        ++stats_.bakes;
        SpritePixels* p = spritePixels(c.sprite);
        Pixels pixels = p ? spritePicture(*p, w, h, c.colour, c.topShade, c.crop, b.opaque) : nullptr;
        if (pixels) b.texture = textureOf(pixels.get(), b.opaque);
    }
    if (!b.texture) return nullptr;
    return &baked_.insert(key, std::move(b), bytes);
}

const Painter::Sprite* Painter::sprite(const std::string& name) {
    auto it = sprites_.find(name);
    if (it == sprites_.end()) {
        // Read here when a picture of it is drawn before it was prepared: its pixels are kept for that.
        std::optional<Sprite> known;
        if (SpritePixels* p = spritePixels(name))
            known = Sprite{p->base->w, p->base->h, allOpaque(viewOf(p->base.get()))};
        knowSprite(name, known);
        it = sprites_.find(name);
    }
    return it->second ? &*it->second : nullptr;
}

// Decoding the sprites of the closed screens here took the second frame of a launch 9 of its 10 ms.
const Painter::Sprite* Painter::spriteAhead(const std::string& name, bool& pending) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second ? &*it->second : nullptr;
    if (!safeSpriteName(name)) return sprite(name);  // known missing at once, without reading
    pending = true;
    const std::string key = "\x1dprobe:" + name;
    if (!preparing(key)) {
        Preparer::Job job;
        job.key = key;
        job.sprite = name;
        job.probe = true;
        preparer_->jobs.add(std::move(job));
    }
    return nullptr;
}

void Painter::knowSprite(const std::string& name, std::optional<Sprite> known) {
    if (sprites_.count(name)) return;
    if (!known)
        engine_.log().write("renderer: no sprite \"" + name + "\" in " + assets_.artDir +
                            "; drawing a tinted rectangle");
    sprites_.emplace(name, known);
}

// Only for a sprite known to be there (sprite() found it), or when first looking for it.
SpritePixels* Painter::spritePixels(const std::string& name) {
    if (SpritePixels* found = spritePixels_.find(name)) return found;
    if (!safeSpriteName(name)) return nullptr;
    SpritePixels p = loadSprite(assets_.artDir, name);
    if (!p.base) return nullptr;
    size_t bytes = bytesOf(p.base) + bytesOf(p.top);
    return &spritePixels_.insert(name, std::move(p), bytes);
}

void Painter::prepareAhead(const Viewport& view, const UiState& ui, bool idle) {
    takePrepared();
    const ListsAhead::Lists lists = listsAhead_.of(engine_, ui);
    if (lists.empty()) return;
    // What the closed screens need is pinned, to stay ready however long they stay closed; the panel
    // ahead is shown soon or not at all, and is left to the caches' budgets.
    bool screensReady = true;
    for (const DisplayList& list : lists.closed)
        if (!listReady(list, view, true)) screensReady = false;
    if (screensReady) {
        // What was pinned for the closed screens and is no longer part of them is let go.
        for (const std::string& key : lastWarmTexts_)
            if (!warmTexts_.count(key)) texts_.pin(key, false);
        for (const std::string& key : lastWarmPictures_)
            if (!warmPictures_.count(key)) baked_.pin(key, false);
        lastWarmTexts_.swap(warmTexts_);
        lastWarmPictures_.swap(warmPictures_);
    }
    warmTexts_.clear();
    warmPictures_.clear();
    bool aheadReady = true;
    for (const DisplayList& list : lists.next)
        if (!listReady(list, view, false)) aheadReady = false;
    if (idle) preparer_->jobs.runHere(kPreparedIdle);
    // Once everything is ready, decoded sprites are needed again only for a picture at a new size or tint:
    // they are read again from their files when that happens. In the first frame with nothing to paint
    // after that, the heap that the worker's jobs and the last frames freed is handed back to the system
    // once there is a fair amount of it: it would otherwise stay with the process (about 5 MB after a walk
    // over the course), while handing back a little at every page turn costs the next frames the pages they
    // take again.
    const bool ready = screensReady && aheadReady;
    if (ready) spritePixels_.trim(0);
    if (!ready) {
        settled_ = false;
    } else if (idle && settled_) {
        keepWarm();
    } else if (idle) {
        settled_ = true;
#ifdef __GLIBC__
        if (mallinfo2().fordblks > kHandBackBytes) malloc_trim(0);
#endif
    }
}

// Whether everything the list draws is ready; what is not is handed to the preparer.
bool Painter::listReady(const DisplayList& list, const Viewport& view, bool pin) {
    bool ready = true;
    for (const DrawCommand& c : list.commands) {
        SDL_FRect r = view.map(c.rect);
        if (c.kind == DrawCommand::Picture && !c.sprite.empty() && c.colour.a > 0) {
            SDL_Rect to = snapped(r);
            bool pending = false;
            const Sprite* s = spriteAhead(c.sprite, pending);
            if (pending || (s && to.w > 0 && to.h > 0 && !pictureReady(c, *s, to.w, to.h, pin)))
                ready = false;
        }
        // A closed screen's texts are all prepared, wherever they lie: its nodes take their places as it
        // opens (the tree scrolls back to its start).
        if (c.kind == DrawCommand::Text && (pin || nearTheOutput(r, view)) && !textReady(c, view, pin))
            ready = false;
    }
    return ready;
}

bool Painter::textReady(const DrawCommand& c, const Viewport& view, bool pin) {
    std::string key = textKeyOf(c, view.scale);
    if (pin) warmTexts_.insert(key);
    // A text still see-through is one about to fade in: it is made at full opacity.
    Color opaque{c.colour.r, c.colour.g, c.colour.b, 255};
    if (TextEntry* e = texts_.find(key)) {
        if (pin) texts_.pin(key, true);
        if (e->layout.runs.empty() || (e->texture && e->tint == opaque)) return true;
    }
    if (preparing(key)) return false;
    Preparer::Job job;
    job.key = key;
    job.pin = pin;
    job.text = true;
    job.spans = spansOf(c);
    job.request = layoutRequestOf(c, view.scale);
    job.tint = opaque;
    preparer_->jobs.add(std::move(job));
    return false;
}

bool Painter::pictureReady(const DrawCommand& c, const Sprite& s, int w, int h, bool pin) {
    bool stretched = makingOf(c, s, w, h) != Making::Whole;
    std::string key = stretched ? stretchSourceKeyOf(c) : pictureKeyOf(c, w, h);
    if (pin) warmPictures_.insert(key);
    if (baked_.find(key)) {
        if (pin) baked_.pin(key, true);
        return true;
    }
    if (preparing(key)) return false;
    Preparer::Job job;
    job.key = key;
    job.pin = pin;
    job.sprite = c.sprite;
    job.w = stretched ? croppedWidth(s.w, c.crop) : w;
    job.h = stretched ? s.h : h;
    job.tint = c.colour;
    job.topShade = c.topShade;
    job.crop = c.crop;
    job.keepPixels = stretched;
    preparer_->jobs.add(std::move(job));
    return false;
}

// What the preparer made is taken in, a few megabytes of it a frame: all at once, the textures of a
// launch's closed screens (the detail panel's card among them, 4.9 MB) took one frame 6 ms.
void Painter::takePrepared(bool all) {
    for (Preparer::Done& d : preparer_->jobs.take()) {
        arrivedKeys_.insert(d.job.key);
        arrived_.push_back(std::move(d));
    }
    size_t made = 0;
    while (!arrived_.empty() && (all || made < kMadePerFrame)) {
        Preparer::Done d = std::move(arrived_.front());
        arrived_.pop_front();
        arrivedKeys_.erase(d.job.key);
        made += bytesOf(d.pixels);
        takeIn(d);
    }
}

void Painter::takeIn(Preparer::Done& d) {
    const Preparer::Job& job = d.job;
    if (job.probe) {
        knowSprite(job.sprite, d.spriteW > 0 ? std::optional<Sprite>(Sprite{d.spriteW, d.spriteH, d.opaque})
                                             : std::nullopt);
        return;
    }
    ++stats_.warmed;
    if (job.text) {
        ++stats_.layouts, ++stats_.rasters, ++stats_.warmed;  // a layout and a raster, both ahead
        TextEntry* e = texts_.find(job.key);
        if (!e) e = &addText(job.key, std::move(d.layout));
        if (job.pin) texts_.pin(job.key, true);
        if (!d.pixels || (e->texture && e->tint == job.tint)) return;
        e->texture = textureOf(d.pixels.get(), false);
        e->tint = job.tint;
        return;
    }
    ++stats_.bakes;
    if (!d.pixels || baked_.find(job.key)) return;
    Baked b;
    b.opaque = d.opaque;
    if (job.keepPixels)
        b.pixels = std::move(d.pixels);
    else if (!(b.texture = textureOf(d.pixels.get(), d.opaque)))
        return;
    baked_.insert(job.key, std::move(b), bytesOf(job.w, job.h));
    if (job.pin) baked_.pin(job.key, true);
}

void Painter::finishPreparing() {
    preparer_->jobs.finish();
    takePrepared(true);
}

LabelLayoutInfo Painter::layoutOf(const Node& node, float scale) {
    LabelLayoutInfo info;
    RectMeasure measure;
    DisplayListBuilder out(measure);
    out.addOwn(node, {});
    DisplayList list = out.take();
    auto text = std::find_if(list.commands.begin(), list.commands.end(),
                             [](const DrawCommand& c) { return c.kind == DrawCommand::Text; });
    if (text == list.commands.end()) return info;
    TextLayout l = layoutText(fonts_, spansOf(*text), layoutRequestOf(*text, scale));
    info.fontSize = static_cast<float>(l.px) / scale;
    info.lines = l.lines;
    info.fits = l.fits;
    return info;
}

void Painter::fillRect(const SDL_FRect& r, Color c) {
    if (c.a == 0) return;
    if (c.a < 255 && output_) {
        // SDL's software renderer blends a see-through fill one channel at a time: it is blended here
        // straight into the output, all channels at once, in the vector code the stretch uses. The detail
        // panel's full repaint (its veil over the tree) took 4.3 ms with SDL's fill, 3.3 ms copied from a
        // tile of its colour (SDL's faster picture blend), 2.3 ms so (BM_RenderRepaintDetail).
        SDL_Rect to{static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
                    std::max(static_cast<int>(r.h), 1)};  // whole pixels, as SDL takes a fill's rect
        writeOutput(to, [&](const SDL_Rect&, PixelView at) { blendFill(at, c); });
        return;
    }
    // An opaque fill needs no blending, which the software renderer does pixel by pixel.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &r);
}

}  // namespace scene
