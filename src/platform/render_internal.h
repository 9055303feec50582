#pragma once
// The renderer's inner parts, shared by the offscreen surface and the window: fonts, text layout, sprites and
// the painter that turns a display list into pixels. Only files of the renderer include this (it brings in
// SDL).
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "scene/display_list.h"
#include "scene/lru_cache.h"
#include "scene/render.h"
#include "scene/richtext.h"
#include "scene/text_layout.h"

namespace scene {

class Engine;
struct GuiDraw;

// Reference canvas to output pixels: a uniform scale and an offset (the letterbox).
struct Viewport {
    float scale = 1, offsetX = 0, offsetY = 0;
    int outW = kCanvasWidth, outH = kCanvasHeight;
    // Where the immediate-mode draws go: screen pixels times these.
    float guiScaleX = 1, guiScaleY = 1;
    static Viewport letterbox(int outW, int outH);
    SDL_FRect map(const Rect& r) const {
        return {offsetX + r.x * scale, offsetY + r.y * scale, r.w * scale, r.h * scale};
    }
};

// A font file's bytes, read-only: mapped from the file where the system can (the pages are shared with the
// file cache and only those in use stay resident), else read into memory.
class FontFile {
public:
    static constexpr size_t kMaxFontBytes = 64 * 1024 * 1024;  // DejaVu's largest face is under 1 MB
    explicit FontFile(const std::string& path);                // throws std::runtime_error
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    const void* data() const { return mapped_ ? mapped_ : bytes_.data(); }
    size_t size() const { return size_; }

private:
    void* mapped_ = nullptr;
    size_t size_ = 0;
    std::vector<unsigned char> bytes_;
};

// The DejaVu faces, each opened at the pixel sizes in use; the least recently used sizes are closed. Where
// the faces hold only the characters the app is known to show (the browser build), a fallback face beside
// them (kFallbackFace) sets any text with a character they lack.
class FontSet : public FontMetrics {
public:
    enum Style {
        Regular = FontStyle::Regular,
        Bold = FontStyle::Bold,
        Italic = FontStyle::Italic,
        BoldItalic = FontStyle::BoldItalic,
        Mono = FontStyle::Mono,
        Fallback = FontStyle::Fallback
    };
    static constexpr const char* kFallbackFace = "DejaVuSans-Fallback.ttf";
    explicit FontSet(const std::string& dir);  // throws std::runtime_error
    ~FontSet() override;
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;
    TTF_Font* get(int style, int px);
    // The face to set `text` in: that of `style`, or the fallback face when it lacks one of its characters.
    int faceFor(int style, const std::string& text) override;
    int width(int face, int px, const std::string& text) override;
    int lineSkip(int face, int px) override;
    // Closes every face opened (with the glyphs they keep); they open again when next asked for.
    void closeAll();

private:
    struct Open {
        int style, px;
        TTF_Font* font;
        uint64_t used;
    };
    std::vector<std::shared_ptr<const FontFile>> files_;
    int fileOf_[9] = {};  // style (and Fallback) to its index in files_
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

// The pixels of a layout in two layers: text in the label colour (white here, tinted when the label's colour
// is applied) and text with a colour of its own (which only the label's alpha touches).
struct TextImage {
    Pixels plain, coloured;
};
TextImage renderLayout(FontSet& fonts, const TextLayout& layout);
// renderLayout a few runs at a time: the image so far and the next run to draw.
struct TextRaster {
    TextImage image;
    size_t next = 0;
};
// Draws the next runs of `layout` into `job`, about `pixels` of them; true once every run is drawn.
bool renderLayoutStep(FontSet& fonts, const TextLayout& layout, TextRaster& job, long pixels);
// Source-over of a straight-alpha ARGB8888 surface onto another at (x, y).
void blendInto(SDL_Surface* dst, SDL_Surface* src, int x, int y);
// The two layers of a text image in the label colour `c`, in one picture: written to `out` (ARGB8888 rows
// `pitch` bytes apart, the image's size), such as a locked texture's pixels.
void tintText(const TextImage& image, Color c, void* out, int pitch);
// The one smooth stretch every picture takes: `src`'s (ARGB8888) left `srcW` columns stretched to w x h, of
// which the part `part` is written to `pixels` (32-bit rows `pitch` bytes apart, from the part's top left).
void stretchInto(const SDL_Surface* src, int srcW, int w, int h, const SDL_Rect& part, uint8_t* pixels,
                 int pitch);
// `src` (or its left `crop` part) stretched to w x h and multiplied by `tint`; `opaque` tells whether
// every pixel came out opaque, so that it can be copied without blending.
Pixels bakePicture(SDL_Surface* src, int w, int h, Color tint, float crop, bool& opaque);
// Whether every pixel of an ARGB8888 surface is opaque.
bool allOpaque(const SDL_Surface* s);
// A prepared picture stretched (smoothly) to w x h; `opaque` as above.
Pixels stretchPicture(SDL_Surface* src, int w, int h, bool& opaque);

// An art file (content/art/FILE) decoded to ARGB8888; nullptr when it is missing, unreadable or not a
// picture.
Pixels loadArt(const std::string& artDir, const std::string& file);
// A sprite's base tinted and stretched to w x h (its left `crop` part), its "+top" overlay (when given) over
// it in the grey `topShade` with the tint's alpha; `opaque` as for bakePicture.
Pixels composeSprite(SDL_Surface* base, SDL_Surface* top, int w, int h, Color tint, uint8_t topShade,
                     float crop, bool& opaque);

// Makes texts and pictures ahead of the frames that show them: on a worker thread with fonts of its own on
// the desktop (the fonts are not to be shared between threads), and in the browser, which has no threads,
// a few at a time when asked (in frames that paint nothing). Only pixels are made here; the painter makes
// the textures.
class Preparer {
public:
    struct Job {
        std::string key;
        bool pin = false;  // for a closed screen: kept ready
        bool text = false;
        // A text: laid out and drawn in `colour`.
        std::vector<TextSpan> spans;
        LayoutRequest request;
        Color colour;
        // A picture: the sprite at w x h.
        std::string sprite;
        int w = 0, h = 0;
        Color tint;
        uint8_t topShade = 255;
        float crop = 1;
        bool keepPixels = false;  // kept as pixels to be stretched, not made a texture
    };
    struct Done {
        Job job;
        TextLayout layout;
        Pixels pixels;
        bool opaque = false;
    };
    Preparer(const std::string& fontDir, std::string artDir);  // throws as FontSet does
    ~Preparer();
    Preparer(const Preparer&) = delete;
    Preparer& operator=(const Preparer&) = delete;

    void add(Job job);                       // once per key until it is taken
    bool has(const std::string& key) const;  // queued, under way or done
    std::vector<Done> take();                // what is done
    void runHere(int jobs);                  // without a worker: a few jobs on this thread
    void finish();                           // until every job is done

private:
    Done run(const Job& job);
    void work();

    FontSet fonts_;
    std::string artDir_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, settled_;
    std::deque<Job> queue_;
    std::unordered_set<std::string> keys_;
    std::vector<Done> done_;
    int running_ = 0;
    bool stop_ = false;
    std::vector<SDL_PixelFormat*> layouts_;  // held while the worker runs (see the constructor)
    std::thread worker_;
};

// Turns each frame's display list into pixels. It knows no widget: the looks (scene/looks.cpp) write what
// to draw, and the painter keeps what it made of the commands (laid-out texts, prepared pictures) by their
// content, and paints again only where this frame's list differs from the last one's.
class Painter : private TextMeasure {
public:
    // `outputFormat`: the pixel format of what the renderer draws into (see-through fills are copied from a
    // tile where it has no alpha: the software renderer).
    Painter(Engine& engine, SDL_Renderer* renderer, RenderAssets assets, Uint32 outputFormat);
    ~Painter() override;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // What the output holds when a frame starts.
    enum class Output {
        Kept,   // the last frame's pixels (the software renderer, the offscreen surface): only the regions
                // where the display list changed are painted again
        Shown,  // nothing to draw on (a graphics card's back buffer after it was shown), while the last
                // frame stays on screen: all of it is drawn again on any change, nothing otherwise
        Lost,   // nothing, and nothing shown: all of it is drawn
    };
    // Draws the scene and the frame's immediate-mode draws; a frame in which nothing changed is left as it
    // is (but for Output::Lost). Returns whether it painted.
    bool paint(const Viewport& view, const UiState& ui, Output output);
    LabelLayoutInfo layoutOf(const Node& node, float scale);
    const RenderStats& stats() const {
        stats_.textBytes = texts_.bytes();
        stats_.pictureBytes = baked_.bytes();
        stats_.pinnedBytes = texts_.pinnedBytes() + baked_.pinnedBytes();
        return stats_;
    }
    // Waits until what is being prepared ahead is done, and takes it in (for checks and benchmarks, which
    // run frames faster than a screen shows them).
    void finishPreparing();
    // The last frame's display list, for checks of what is drawn.
    const DisplayList& lastList() const { return list_; }

private:
    // What is known of a sprite once it has been read: its size, and whether it hides what lies under it.
    // Its pixels are kept apart (SpritePixels), in a small cache.
    struct Sprite {
        int w = 0, h = 0;
        bool opaque = false;  // every pixel of the base is opaque
    };
    // A sprite's decoded pixels, needed only to prepare a picture or to draw a turned one.
    struct SpritePixels {
        Pixels base, top;
        TexturePtr baseTexture, topTexture;  // for turned pictures, made when first needed
    };
    // A picture ready to copy as it is: scaled, cropped and tinted once; or, kept at its sprite's size to
    // be stretched when drawn, its pixels.
    struct Baked {
        TexturePtr texture;
        Pixels pixels;
        bool opaque = false;
        int w = 0, h = 0;
    };
    // A laid-out text and its pixels, shared by every command that shows the same text in the same box,
    // kept as a texture in the colour it was last drawn in at full opacity: a fade only changes the alpha
    // it is copied with.
    struct TextEntry {
        std::string key;
        TextLayout layout;
        TexturePtr texture;
        Color tint{};          // the colour of `texture`
        Color lastColour{};    // the colour last asked for, to count colour-only changes
        long colourSince = 0;  // the paint at which it last changed
        bool drawn = false;
    };
    Rect textExtent(const DrawCommand& text) override;
    void build(const Viewport& view, const UiState& ui);
    void paintRegion(const SDL_Rect& region, const Viewport& view, bool letterboxed);
    void execute(const DrawCommand& c, const Viewport& view);
    // The index of the last command before the immediate-mode draws that hides all under it (an opaque
    // picture over the whole canvas), or SIZE_MAX.
    size_t hidingBackdrop();

    // Preparing ahead: the closed screens and the panel ahead, each written as a display list; what of
    // them is not ready is made by the preparer, and taken in when done. `idle`: in a frame that painted
    // nothing.
    void prepareAhead(const Viewport& view, const UiState& ui, bool idle);
    bool listReady(const DisplayList& list, const Viewport& view, bool pin);
    bool textReady(const DrawCommand& c, const Viewport& view, bool pin);
    bool pictureReady(const DrawCommand& c, const Sprite& s, int w, int h, bool pin);
    void takePrepared();
    TexturePtr textureOf(const SDL_Surface* pixels);  // a text's pixels as a texture

    void drawPicture(const DrawCommand& c, const SDL_FRect& r);
    const Baked* stretchSource(const std::string& name, const Sprite& s, Color tint, uint8_t topShade,
                               float crop);
    // `src` stretched to w x h into a streaming texture of that size; false when it cannot be locked.
    bool stretchIntoTexture(SDL_Texture* t, const SDL_Surface* src, int w, int h, bool opaque);
    // The picture prepared at w x h output pixels; nullptr when it draws nothing.
    const Baked* baked(const std::string& name, const Sprite& s, int w, int h, Color tint, uint8_t topShade,
                       float crop);
    Pixels composePicture(const std::string& name, int w, int h, Color tint, uint8_t topShade, float crop,
                          bool& opaque);
    SpritePixels* turnedSprite(const std::string& name);
    SDL_Texture* makeTexture(SDL_Surface* pixels, bool opaque);
    void copyBaked(const Baked& b, const SDL_Rect& dst, SDL_RendererFlip flip);
    const Sprite* sprite(const std::string& name);
    SpritePixels* spritePixels(const std::string& name);
    std::optional<SpritePixels> decodeSprite(const std::string& name);

    // The text of a command laid out (its rect in output pixels in `r`).
    TextEntry* textOf(const DrawCommand& c, const Viewport& view, SDL_FRect& r);
    // Where a one-line text is drawn: shifted left so that its end stays in its rect.
    SDL_FRect oneLinePlace(const DrawCommand& c, const TextEntry& e, const SDL_FRect& r,
                           const Viewport& view) const;
    void drawText(const DrawCommand& c, const Viewport& view);
    void drawTextImage(TextEntry& e, const SDL_FRect& rect, Color colour);
    SDL_Texture* textTexture(TextEntry& e, Color colour);
    bool rasterText(TextEntry& e, Color colour);

    void fillRect(const SDL_FRect& r, Color c);
    SDL_Texture* flatTile(Color c);  // an opaque tile of c's colour, copied with c's alpha
    void fillCircle(float cx, float cy, float radius, Color c);
    void thickLine(float x0, float y0, float x1, float y1, float width, Color c);
    bool sameView(const Viewport& view) const;

    Engine& engine_;
    SDL_Renderer* renderer_;
    RenderAssets assets_;
    Uint32 outputFormat_;
    std::unordered_map<uint32_t, TexturePtr> flatTiles_;  // by colour
    FontSet fonts_;
    std::map<std::string, std::optional<Sprite>> sprites_;  // nullopt: named but not found
    LruCache<SpritePixels> spritePixels_;
    LruCache<Baked> baked_;
    LruCache<TextEntry> texts_;
    mutable RenderStats stats_;  // the cache sizes are read into it when asked for
    long frame_ = 0;
    long paints_ = 0;           // calls of paint(), painting or not
    Viewport view_, lastView_;  // this frame's (for the text measure) and the last painted one's
    int lastReload_ = -1;
    DisplayList list_, lastList_;
    size_t guiFrom_ = 0;               // the first command of the immediate-mode draws
    std::vector<SDL_Rect> outBounds_;  // each command's bounds in output pixels
    std::vector<SDL_Rect> clips_;      // while painting: the clip stack
    SDL_Rect canvasClip_{0, 0, kCanvasWidth, kCanvasHeight};
    // The nodes the scene marks to keep ready while closed, found again after each load.
    std::vector<NodeRef> preparedRoots_;
    int preparedReload_ = -1;
    std::unique_ptr<Preparer> preparer_;
    std::unordered_set<std::string> warmTexts_, warmPictures_, lastWarmTexts_, lastWarmPictures_;
};

}  // namespace scene
