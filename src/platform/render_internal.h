#pragma once
// The renderer's inner parts, shared by the offscreen surface and the window: fonts, text pixels, sprites,
// the preparer and the painter that turns a display list into pixels. Only the renderer includes this.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "scene/display_list.h"
#include "scene/job_queue.h"
#include "scene/lru_cache.h"
#include "scene/pixels.h"
#include "scene/render.h"
#include "scene/richtext.h"
#include "scene/text_layout.h"

namespace scene {

class Engine;

// Reference canvas to output pixels: a uniform scale and an offset (the letterbox).
struct Viewport {
    float scale = 1, offsetX = 0, offsetY = 0;
    int outW = kCanvasWidth, outH = kCanvasHeight;
    float guiScaleX = 1, guiScaleY = 1;  // immediate-mode draws: screen pixels times these
    static Viewport letterbox(int outW, int outH);
    SDL_FRect map(const Rect& r) const {
        return {offsetX + r.x * scale, offsetY + r.y * scale, r.w * scale, r.h * scale};
    }
    bool operator==(const Viewport&) const = default;
};

class FontFile;
struct Shape;

// The DejaVu faces, each opened at the pixel sizes in use; the least recently used sizes are closed. Where
// the faces hold only the characters the app is known to show (the browser build), a fallback face beside
// them (kFallbackFace) sets any text with a character they lack.
class FontSet : public FontMetrics, public FontStyle {
public:
    static constexpr const char* kFallbackFace = "DejaVuSans-Fallback.ttf";
    explicit FontSet(const std::string& dir);  // throws std::runtime_error
    ~FontSet() override;
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;
    TTF_Font* get(int style, int px);
    int faceFor(int style, const std::string& text) override;
    int width(int face, int px, const std::string& text) override;
    int lineSkip(int face, int px) override;
    void closeAll();  // every face opened, with its glyphs; they open again when next asked for

private:
    struct Open {
        int style, px;
        TTF_Font* font;
        uint64_t used;
    };
    std::shared_ptr<const FontFile> files_[9];  // by style, and Fallback
    bool fallback_ = false;
    std::vector<Open> open_;
    uint64_t tick_ = 0;
};

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct FreeTexture {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using Pixels = std::unique_ptr<SDL_Surface, FreeSurface>;  // ARGB8888, straight alpha
using TexturePtr = std::unique_ptr<SDL_Texture, FreeTexture>;

// What the kernels of scene/pixels.h see of an ARGB8888 surface; empty for none.
inline PixelView viewOf(SDL_Surface* s) {
    return s ? PixelView{static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch} : PixelView{};
}

// A layout's pixels in two layers: text in the label colour (white here, tinted by tintText) and text with a
// colour of its own (which only the label's alpha touches).
struct TextImage {
    Pixels plain, coloured;
};
TextImage renderLayout(FontSet& fonts, const TextLayout& layout);
// A layout drawn in the label colour `c`; nullptr when it draws nothing.
Pixels textPixels(FontSet& fonts, const TextLayout& layout, Color c);
// A sprite's decoded pixels: content/art/NAME.png and its overlay NAME+top.png, when there is one; no base
// when it is missing, unreadable or not a picture.
struct SpritePixels {
    Pixels base, top;
};
SpritePixels loadSprite(const std::string& artDir, const std::string& name);
// A sprite's base tinted and stretched to w x h (its left `crop` part), its overlay (when given) over it in
// the grey `topShade` with the tint's alpha; `opaque` tells whether every pixel came out opaque. nullptr
// when the sprite has no base.
Pixels spritePicture(const SpritePixels& sprite, int w, int h, Color tint, uint8_t topShade, float crop,
                     bool& opaque);

// Makes texts and pictures ahead of the frames that show them: on a worker thread with fonts of its own on
// the desktop, and in the browser, which has no threads, a few at a time when asked. Only pixels are made
// here; the painter makes the textures.
class Preparer {
public:
    struct Job {
        std::string key;
        bool pin = false;  // for a closed screen: kept ready
        bool text = false;
        std::vector<TextSpan> spans;  // a text: laid out and drawn in `tint`
        LayoutRequest request;
        std::string sprite;  // a picture: the sprite at w x h
        int w = 0, h = 0;
        Color tint;
        uint8_t topShade = 255;
        float crop = 1;
        bool keepPixels = false;  // kept as pixels to be stretched, not made a texture
        bool probe = false;       // only what the sprite is: its size and whether it is opaque
    };
    struct Done {
        Job job;
        TextLayout layout;
        Pixels pixels;
        bool opaque = false;
        int spriteW = 0, spriteH = 0;  // a probe's finding; 0 when the sprite is missing
    };
    Preparer(const std::string& fontDir, std::string artDir);  // throws as FontSet does
    ~Preparer();
    Preparer(const Preparer&) = delete;
    Preparer& operator=(const Preparer&) = delete;

private:
    struct FreeFormat {
        void operator()(SDL_PixelFormat* f) const { SDL_FreeFormat(f); }
    };
    using FormatPtr = std::unique_ptr<SDL_PixelFormat, FreeFormat>;
    static std::vector<FormatPtr> heldLayouts();
    Done run(const Job& job);

    FontSet fonts_;
    std::string artDir_;
    std::vector<FormatPtr> layouts_;  // held until the worker has stopped (see heldLayouts)

public:
    JobQueue<Job, Done> jobs;  // last: its worker stops before the rest goes
};

// Turns each frame's display list into pixels. It knows no widget: the looks (scene/looks.cpp) write what
// to draw, and the painter keeps what it made of the commands (laid-out texts, prepared pictures) by their
// content, and paints again only where this frame's list differs from the last one's.
class Painter : private TextMeasure {
public:
    // What SDL's software renderer draws into (the window's surface, the offscreen one), asked for at each
    // frame, as a window's surface is made again when the window changes size; empty for an accelerated
    // renderer, whose output is out of reach.
    using SoftwareOutput = std::function<SDL_Surface*()>;
    Painter(Engine& engine, SDL_Renderer* renderer, RenderAssets assets, SoftwareOutput softwareOutput);
    ~Painter() override;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // What the output holds when a frame starts.
    enum class Output {
        Kept,   // the last frame's pixels: only the regions where the display list changed are painted
        Shown,  // nothing (a back buffer after it was shown) while the last frame stays on screen: all of
                // it is drawn again on any change, nothing otherwise
        Lost,   // nothing, and nothing shown: all of it is drawn
    };
    // Draws the scene and the frame's immediate-mode draws; returns whether it painted.
    bool paint(const Viewport& view, const UiState& ui, Output output);
    LabelLayoutInfo layoutOf(const Node& node, float scale);
    const RenderStats& stats() const {
        stats_.textBytes = texts_.bytes();
        stats_.pictureBytes = baked_.bytes();
        stats_.pinnedBytes = texts_.pinnedBytes() + baked_.pinnedBytes();
        return stats_;
    }
    // Waits until what is being prepared ahead is done, and takes it in (for checks and benchmarks).
    void finishPreparing();

private:
    // What is known of a sprite once read; its decoded pixels are kept apart, in a small cache.
    struct Sprite {
        int w = 0, h = 0;
        bool opaque = false;  // every pixel of the base is opaque
    };
    // A picture ready to copy as it is; or, kept at its sprite's size to be stretched, its pixels.
    struct Baked {
        TexturePtr texture;
        Pixels pixels;
        bool opaque = false;
    };
    // A laid-out text, shared by every command that shows the same text in the same box, and its texture
    // in the colour it was last drawn in at full opacity: a fade only changes the alpha it is copied with.
    struct TextEntry {
        TextLayout layout;
        TexturePtr texture;
        Color tint{};
        Color lastColour{};  // the colour last asked for, to count colour-only changes
        bool drawn = false;
    };
    Rect textExtent(const DrawCommand& text) override;
    void build(const Viewport& view, const UiState& ui);
    // `hidden`: the commands before it are under an opaque backdrop (SIZE_MAX: none are).
    void paintRegion(const SDL_Rect& region, const Viewport& view, bool letterboxed, size_t hidden);

    void prepareAhead(const Viewport& view, const UiState& ui, bool idle);
    bool listReady(const DisplayList& list, const Viewport& view, bool pin);
    bool textReady(const DrawCommand& c, const Viewport& view, bool pin);
    bool pictureReady(const DrawCommand& c, const Sprite& s, int w, int h, bool pin);
    void takePrepared(bool all = false);
    void takeIn(Preparer::Done& done);
    // Queued, under way, or made and not yet taken in.
    bool preparing(const std::string& key) const {
        return arrivedKeys_.count(key) || preparer_->jobs.has(key);
    }

    TexturePtr textureOf(SDL_Surface* pixels, bool opaque);
    void keepWarm();
    // On the software renderer: `write` writes the part `inside` of `to` that lies in the clip and the output
    // straight into the output, given those pixels of it.
    void writeOutput(const SDL_Rect& to, const std::function<void(const SDL_Rect& inside, PixelView)>& write);
    void drawPicture(const DrawCommand& c, const SDL_FRect& r);
    const Baked* stretchSource(const DrawCommand& c, const Sprite& s);
    enum class Making { Whole, Straight, OnGpu };
    Making makingOf(const DrawCommand& c, const Sprite& s, int w, int h) const;
    const Baked* baked(const DrawCommand& c, const Sprite& s, int w, int h);
    const Sprite* sprite(const std::string& name);
    // What is known of a sprite for preparing ahead, without reading it on this thread: one not read yet
    // is handed to the preparer, and `pending` set.
    const Sprite* spriteAhead(const std::string& name, bool& pending);
    void knowSprite(const std::string& name, std::optional<Sprite> known);
    SpritePixels* spritePixels(const std::string& name);

    TextEntry& textOf(const DrawCommand& c, const Viewport& view);
    TextEntry& addText(const std::string& key, TextLayout layout);
    // Where a text is drawn: a one-line text is shifted left so that its end stays in its rect.
    SDL_FRect placeText(const DrawCommand& c, const TextEntry& e, const Viewport& view) const;
    void drawText(const DrawCommand& c, const Viewport& view);

    bool stretchStraight(const DrawCommand& c, const Sprite& s, const SDL_Rect& to);
    void fillRect(const SDL_FRect& r, Color c);
    void drawShape(const Shape& shape, SDL_Texture* texture, Color c);

    Engine& engine_;
    SDL_Renderer* renderer_;
    RenderAssets assets_;
    SoftwareOutput softwareOutput_;
    SDL_Surface* output_ = nullptr;  // this frame's, on the software renderer
    FontSet fonts_;
    std::map<std::string, std::optional<Sprite>> sprites_;  // nullopt: named but not found
    LruCache<SpritePixels> spritePixels_;
    LruCache<Baked> baked_;
    LruCache<TextEntry> texts_;
    mutable RenderStats stats_;  // the cache sizes are read into it when asked for
    long frame_ = 0;
    Viewport view_, lastView_;  // this frame's (for the text measure) and the last painted one's
    int lastReload_ = -1;
    DisplayList list_, lastList_;
    size_t guiFrom_ = 0;               // the first command of the immediate-mode draws
    std::vector<SDL_Rect> outBounds_;  // each command's bounds in output pixels
    std::vector<SDL_Rect> clips_;      // while painting: the clip stack
    SDL_Rect canvasClip_{0, 0, kCanvasWidth, kCanvasHeight};
    ListsAhead listsAhead_;
    bool settled_ = false;   // everything of the closed screens and the panel ahead was ready last time
    uint64_t nextWarm_ = 0;  // when keepWarm next reads through, in SDL's ticks
    std::unique_ptr<Preparer> preparer_;
    std::deque<Preparer::Done> arrived_;  // made, to be taken in over the next frames
    std::unordered_set<std::string> arrivedKeys_;
    std::unordered_set<std::string> warmTexts_, warmPictures_, lastWarmTexts_, lastWarmPictures_;
};

}  // namespace scene
