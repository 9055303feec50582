#pragma once
// The renderer's inner parts, shared by the offscreen surface and the window: fonts, text layout, sprites and
// the painter that walks the scene. Only files of the renderer include this (it brings in SDL).
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "scene/lru_cache.h"
#include "scene/render.h"
#include "scene/richtext.h"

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
class FontSet {
public:
    enum Style {
        Regular = 0,
        Bold = 1,
        Italic = 2,
        BoldItalic = 3,
        Mono = 4,
        Fallback = 8
    };  // Mono combines
    static constexpr const char* kFallbackFace = "DejaVuSans-Fallback.ttf";
    explicit FontSet(const std::string& dir);  // throws std::runtime_error
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;
    TTF_Font* get(int style, int px);
    // The face to set `text` in: that of `style`, or the fallback face when it lacks one of its characters.
    int faceFor(int style, const std::string& text);

private:
    struct Open {
        int style, px;
        TTF_Font* font;
        uint64_t used;
    };
    std::vector<std::unique_ptr<FontFile>> files_;
    int fileOf_[9] = {};  // style (and Fallback) to its index in files_
    bool fallback_ = false;
    std::vector<Open> open_;
    uint64_t tick_ = 0;
};

// One piece of text on one line, in the pixels of the laid-out box.
struct LaidRun {
    std::string text;
    size_t span;  // index into the layout's spans, for its style
    int x, y, w;
};

struct TextLayout {
    std::vector<TextSpan> spans;
    std::vector<LaidRun> runs;
    int px = 0;                                  // the font size used, in output pixels
    int boxX = 0, boxY = 0, boxW = 0, boxH = 0;  // the drawn box inside the rect
    int lines = 0;
    bool fits = false;
    bool anyColoured = false;  // some span carries its own colour
};

enum class HAlign { Left, Centre };
enum class VAlign { Top, Middle, Bottom };

struct LayoutRequest {
    int maxPx = 40, minPx = 40;  // output pixels; the largest size in between that fits is taken
    int width = 0, height = 0;   // the rect, in output pixels
    HAlign h = HAlign::Left;
    VAlign v = VAlign::Top;
    bool breakLongWords = false;  // at every size, not only the smallest: the fit is then by height alone
};
TextLayout layoutText(FontSet& fonts, std::vector<TextSpan> spans, const LayoutRequest& request);

// A word (its pieces, one per span it crosses), a space, a tab or a line break of a text to lay out.
struct TextToken {
    struct Piece {
        size_t span;
        std::string text;
    };
    enum Kind { Word, Space, Tab, Break } kind;
    std::vector<Piece> pieces;  // Word: the word's pieces
    size_t span = 0;            // Space, Tab: the span it sits in
};

// layoutText one attempt at a time, so that laying out a long text ahead can be spread over frames.
class LayoutSearch {
public:
    LayoutSearch(std::vector<TextSpan> spans, const LayoutRequest& request);
    void step(FontSet& fonts);  // one attempt at one size
    bool done() const { return phase_ == Phase::Done; }
    TextLayout take() { return std::move(best_); }  // once done

private:
    enum class Phase { Largest, Guess, Larger, Smaller, Bisect, Done };
    TextLayout attempt(FontSet& fonts, int px, bool breakWords);
    void keep(TextLayout l);

    std::vector<TextSpan> spans_;
    LayoutRequest req_;
    std::vector<TextToken> tokens_;
    Phase phase_ = Phase::Largest;
    int maxPx_ = 1, minPx_ = 1, lo_ = 0, hi_ = 0, guess_ = 0;
    bool found_ = false;
    TextLayout best_;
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
// `src` (or its left `crop` part) stretched to w x h and multiplied by `tint`; `opaque` tells whether
// every pixel came out opaque, so that it can be copied without blending.
Pixels bakePicture(SDL_Surface* src, int w, int h, Color tint, float crop, bool& opaque);
// Whether every pixel of an ARGB8888 surface is opaque.
bool allOpaque(const SDL_Surface* s);
// A large rectangle of opaque pixels around the middle of an ARGB8888 surface (empty when the middle pixel
// is not opaque): what a picture with soft edges can have copied instead of blended.
SDL_Rect opaqueInterior(const SDL_Surface* s);
// A prepared picture stretched (smoothly) to w x h; `opaque` as above.
Pixels stretchPicture(SDL_Surface* src, int w, int h, bool& opaque);

class Painter {
public:
    // `outputFormat`: the pixel format of what the renderer draws into. Opaque pictures are kept in it, so
    // that the software renderer copies them row by row instead of converting each pixel.
    // `outputPixels`, when given, is the surface the renderer draws into (a software renderer's), whose
    // pixels the painter may write itself.
    Painter(Engine& engine, SDL_Renderer* renderer, RenderAssets assets, Uint32 outputFormat,
            std::function<SDL_Surface*()> outputPixels = {});
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draws the scene through `view` and the immediate-mode draws on top. When the output keeps its pixels
    // between frames (`outputKept`), only the regions where something drawn changed since the last paint
    // are painted again, and a frame in which nothing changed is left as it is; returns whether it painted.
    bool paint(const Viewport& view, const UiState& ui, bool outputKept);
    LabelLayoutInfo layoutOf(const Node& node, float scale);
    const RenderStats& stats() const {
        stats_.textBytes = texts_.bytes();
        stats_.pictureBytes = baked_.bytes();
        stats_.pinnedBytes = texts_.pinnedBytes() + baked_.pinnedBytes();
        return stats_;
    }

private:
    // What is known of a sprite once it has been read, kept for every sprite the scene names: its size, and
    // whether it hides what lies under it. Its pixels are kept apart (SpritePixels), in a small cache.
    struct Sprite {
        int w = 0, h = 0;
        bool opaque = false;  // every pixel of the base is opaque
    };
    // A sprite's decoded pixels, needed only to prepare a picture or to draw a turned node: kept while
    // recently used and decoded again from its file when a picture needs them after that.
    struct SpritePixels {
        Pixels base, top;
        TexturePtr baseTexture, topTexture;  // for turned nodes, made when first needed
    };
    // A picture ready to copy as it is: scaled, cropped and tinted once.
    struct Baked {
        // Rows of one opaque colour (ARGB8888), from `y` (in the part) for `h` rows.
        struct Band {
            int y, h;
            uint32_t colour;
        };
        // One piece of a picture: where it lies in the picture, and its pixels, or (no texture) the bands
        // of one colour it is made of, which are filled.
        struct Part {
            TexturePtr texture;
            SDL_Rect at;
            std::vector<Band> bands;
        };
        // The whole picture, or, for one with see-through edges round an opaque middle, the middle in the
        // output's format (copied, or filled when each of its rows is of one colour: a card or a button
        // with a gradient from top to bottom) and the bands of edge around it (blended): the software
        // renderer blends pixel by pixel, and the parts hold no pixel twice.
        std::vector<Part> parts;
        Pixels pixels;  // only for a picture kept at its sprite's size, to be stretched when drawn
        bool opaque = false;
        int w = 0, h = 0;
    };
    // A laid-out text and its pixels, shared by every node that shows the same text in the same box. Its
    // pixels are kept as a texture in the colour it was last drawn in. While only the alpha changes (a
    // fade), the text at full opacity is kept too, and each new alpha is one pass over its pixels into the
    // faded copy: the software renderer blends a picture with an alpha of its own per pixel quickly, but
    // one copied with a further alpha slowly. Once the colour stays, the faded copy is all that is kept.
    struct TextEntry {
        std::string key;
        TextLayout layout;
        TexturePtr texture;
        Color tint{};      // the colour of `texture`
        TexturePtr faded;  // while fading: `texture` (at full opacity) with the alpha `fadedAlpha`
        uint8_t fadedAlpha = 0;
        std::unique_ptr<TextRaster> raster;  // the runs drawn so far, while the warm pass draws it
        Color lastColour{};                  // the colour last asked for, to count colour-only changes
        long colourSince = 0;                // the paint at which it last changed
        bool drawn = false;
    };
    // What one node (or the tree's lines, or one immediate-mode draw) puts on the output this frame: where,
    // and a hash of everything that decides its pixels. Two frames are compared item by item.
    struct DrawItem {
        const void* key;
        uint64_t hash;
        SDL_Rect bounds;
        bool coversCanvas = false;  // a picture over the whole canvas (a backdrop): what lies under it can
                                    // be composed once into the layer
        bool hidesBelow = false;    // such a picture with no pixel to see through: what lies under it is
                                    // not drawn at all
    };

    void collect(const Node& node, const Viewport& view, const UiState& ui, const Slider* parentSlider);
    void addItem(const void* key, uint64_t hash, SDL_Rect bounds, bool coversCanvas = false,
                 bool hidesBelow = false);
    // The number of items up to and including the last one that covers the canvas (0: none), and a hash
    // of them.
    size_t coveredItems(uint64_t& hash) const;
    void buildLayer(const Viewport& view, const UiState& ui, bool letterboxed, size_t covered, uint64_t hash);
    std::vector<SDL_Rect> changedRegions() const;
    // Paints the items in [drawFrom_, drawTo_) that reach into `region`; with `fromLayer`, the layer
    // stands in for the items under the last backdrop.
    std::vector<SDL_Rect> layerPieces(const SDL_Rect& region) const;
    void paintRegion(const SDL_Rect& region, const Viewport& view, const UiState& ui, bool letterboxed,
                     bool fromLayer);
    void warm(const Viewport& view, int allowedMisses, std::chrono::microseconds time);
    void warmMissed();           // counts a miss of the warm pass
    void countMiss(long& stat);  // a layout, bake or raster, and whether the warm pass made it
    bool warmText(TextEntry* e, Color c);
    // Layouts, bakes, rasters and stretches of what is drawn, not of what is prepared ahead.
    long ownMisses() const {
        return stats_.layouts + stats_.bakes + stats_.rasters + stats_.stretches - stats_.warmed;
    }
    bool warmNode(const Node& node, const Viewport& view, const Slider* parentSlider, bool root);
    void drawNode(Node& node, const Viewport& view, const UiState& ui, const Slider* parentSlider);
    void drawOwn(Node& node, const Viewport& view, const UiState& ui, const Slider* parentSlider);
    void drawImage(const Node& node, const Viewport& view, const UiState& ui, const Slider* parentSlider);
    void drawSpriteRenderer(const Node& node, const Viewport& view);
    void drawPicture(const std::string& name, const Sprite* s, const SDL_FRect& r, const Quaternion& q,
                     Color c, uint8_t topShade, float crop, SDL_RendererFlip flip = SDL_FLIP_NONE);
    const Baked* stretchSource(const std::string& name, const Sprite& s, Color tint, uint8_t topShade,
                               float crop);
    // An opaque picture stretched from a small sprite (a full-screen backdrop), on an output whose pixels
    // can be written, is stretched straight into them, within the clip, each time it is drawn: about what
    // copying a prepared one costs, with no screen of memory held for it and no wait for one to be made
    // in the frame that first shows it. False when it is to be drawn as a prepared picture.
    bool stretchStraight(const std::string& name, const Sprite& s, const SDL_Rect& dst, Color tint,
                         uint8_t topShade);
    bool stretchLater();  // a step of preparing the picture last stretched straight; false: none to take
    Uint32 pictureFormat(bool opaque) const;
    // `src` stretched to w x h into a streaming texture of that size; false when it cannot be locked.
    bool stretchIntoTexture(SDL_Texture* t, const SDL_Surface* src, int w, int h, bool opaque);
    const Baked* baked(const std::string& name, const Sprite& s, int w, int h, Color tint, uint8_t topShade,
                       float crop);
    Pixels composePicture(const std::string& name, int w, int h, Color tint, uint8_t topShade, float crop,
                          bool& opaque);
    // The sprite's pixels with their textures made, for a turned node; nullptr when it cannot be read.
    SpritePixels* turnedSprite(const std::string& name);
    // A texture of `pixels`; an opaque picture is made in the output's format when that has no alpha.
    SDL_Texture* makeTexture(SDL_Surface* pixels, bool opaque);
    // The pieces of a baked picture (see Baked); empty when no texture could be made.
    std::vector<Baked::Part> pictureParts(SDL_Surface* pixels, bool opaque);
    static std::vector<Baked::Band> rowBands(const SDL_Surface* s, SDL_Rect& r);
    // Copies a baked picture to `dst` (its size), mirrored by `flip`.
    void copyBaked(const Baked& b, const SDL_Rect& dst, SDL_RendererFlip flip);
    void drawLabel(Node& node, const Viewport& view);
    void drawText(Node& node, const Viewport& view);
    void drawSlider(const Node& node, const Viewport& view);
    // render_widgets.cpp: the box of a toggle (filled while on), the arrow of a dropdown, a scrollbar.
    void drawToggle(const Node& node, const Viewport& view);
    void drawDropdown(const Node& node, const Viewport& view);
    void drawScrollbar(const Node& node, const Viewport& view);
    // Where a scrolling label's bar goes: a narrow strip just right of its rect.
    SDL_FRect scrollCue(const Node& node, const Viewport& view) const;
    // An open dropdown's options in rows under it, the chosen one marked.
    void drawOptionList(const Node& node, const Viewport& view);
    void drawInput(const Node& node, const Viewport& view, const UiState& ui);
    struct FocusLook {
        bool ring = false, tip = false;
        Rect ringRect, tipRect;
        std::string name;
    };
    FocusLook focusLook(const UiState& ui) const;
    void drawFocusAndTooltip(const Viewport& view, const UiState& ui);
    void drawConnectors(const Node& node, const Viewport& view);
    void drawGui(const GuiDraw& d, const Viewport& view);
    void drawTextImage(TextEntry& e, const SDL_FRect& rect, Color colour);
    // The entry's texture in `colour`, drawn again from the layout only when neither it nor a faded copy
    // of it can show that colour; nullptr when the text draws nothing.
    SDL_Texture* prepareText(TextEntry& e, Color colour);
    bool fadeText(TextEntry& e, uint8_t alpha);
    bool rasterText(TextEntry& e, Color colour);
    // Texts drawn faded whose colour has stayed: the faded copy becomes the text.
    void settleTexts();
    static Color inputInk(const Node& node);
    // The cached text for a label, text or input field on `node` (its rect in output pixels in `r`), laid out
    // when missing; nullptr when the node has none of them.
    TextEntry* labelText(const Node& node, const Viewport& view, SDL_FRect& r);
    // The same label laid out with another text (one it will show next).
    TextEntry* labelTextAs(const Node& node, const std::string& text, const Viewport& view, SDL_FRect& r);
    TextEntry* plainText(const Node& node, const Viewport& view, SDL_FRect& r);
    LayoutRequest nodeTextRequest(const Node& node, const Viewport& view, float maxSize, float minSize,
                                  SDL_FRect& r) const;
    TextEntry* inputText(const Node& node, const Viewport& view, SDL_FRect& r);
    TextEntry* guiText(const GuiDraw& d, const Viewport& view, SDL_FRect& r);
    // The text laid out; null only from the warm pass, while its layout is still under way.
    TextEntry* cachedText(const std::string& key, const std::vector<TextSpan>& spans,
                          const LayoutRequest& req);
    // What is known of the sprite, read the first time it is named; nullptr when there is no such sprite.
    const Sprite* sprite(const std::string& name);
    // Its pixels, from the cache or decoded again; nullptr when it cannot be read.
    SpritePixels* spritePixels(const std::string& name);
    std::optional<SpritePixels> decodeSprite(const std::string& name);
    void fillRect(const SDL_FRect& r, Color c);
    SDL_Texture* flatTile(Color c);  // an opaque tile of c's colour, copied with c's alpha
    void fillCircle(float cx, float cy, float radius, Color c);
    void thickLine(float x0, float y0, float x1, float y1, float width, Color c);
    bool centredLabel(const Node& node) const;
    bool sameView(const Viewport& view) const;

    Engine& engine_;
    SDL_Renderer* renderer_;
    RenderAssets assets_;
    Uint32 outputFormat_;
    std::function<SDL_Surface*()> outputPixels_;
    struct LaterStretch {
        std::string key, name;
        Sprite sprite;
        int w, h;
        Color tint;
        uint8_t topShade;
        TexturePtr texture;
    };
    std::optional<LaterStretch> laterStretch_;
    // An opaque picture drawn over the layer: the node's item as it was when drawn, and the output pixels
    // the picture covered.
    struct Occluder {
        DrawItem item;
        SDL_Rect rect;
    };
    std::vector<Occluder> occluders_, paintOccluders_;  // of the last paint, of the paint under way
    const DrawItem* drawingItem_ = nullptr;             // the item of the node being drawn
    bool layerInUse_ = false;                           // the paint under way draws over the layer
    // The software renderer keeps a streaming texture's pixels where a lock finds them, so a text can be
    // faded from its own texture.
    bool readableTextures_;
    std::unordered_map<uint32_t, TexturePtr> flatTiles_;  // by colour
    FontSet fonts_;
    std::map<std::string, std::optional<Sprite>> sprites_;  // nullopt: named but not found
    LruCache<SpritePixels> spritePixels_;
    LruCache<Baked> baked_;
    LruCache<TextEntry> texts_;
    mutable RenderStats stats_;  // the cache sizes are read into it when asked for
    long frame_ = 0;
    long paints_ = 0;  // calls of paint(), painting or not
    Viewport lastView_;
    int lastReload_ = -1;
    std::vector<DrawItem> items_, lastItems_;
    std::unordered_map<const void*, size_t> itemOf_;  // key to its index in items_
    SDL_Rect canvasClip_{0, 0, kCanvasWidth, kCanvasHeight};
    SDL_Rect sceneClip_{0, 0, kCanvasWidth, kCanvasHeight};  // the canvas within the region being painted
    size_t drawFrom_ = 0, drawTo_ = SIZE_MAX;  // the items being painted, by their index in items_
    size_t hidden_ = 0;  // items before the last opaque backdrop: never seen, never drawn
    // Everything under the topmost backdrop, composed once while it stays the same: an overlay then
    // repaints from one copy instead of blending the screen under it again.
    TexturePtr layer_;
    uint64_t layerHash_ = 0, lastCoveredHash_ = 0;
    int layerW_ = 0, layerH_ = 0;
    // Keeping the screens that open over the panels ready: entries touched by the warm pass are pinned.
    bool warming_ = false;
    bool pinning_ = false;         // the warm pass is preparing the closed screens, whose entries it pins
    bool warmIncomplete_ = false;  // the pass left a text half prepared, to go on with in the next
    int warmMisses_ = 0;
    std::unordered_map<std::string, LayoutSearch> searches_;  // layouts the warm pass has under way
    std::chrono::steady_clock::time_point warmUntil_{};
    std::unordered_set<std::string> warmTexts_, warmPictures_, lastWarmTexts_, lastWarmPictures_;
    std::unordered_set<std::string> unsettled_;  // keys of texts copied with an alpha of their own
};

}  // namespace scene
