// The painter: walks the scene in hierarchy order and draws every widget of the nodes active in hierarchy,
// then the immediate-mode draws of the frame.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/render_internal.h"
#include "scene/animation.h"
#include "scene/engine.h"
#include "scene/gui.h"
#include "scene/input_file.h"

namespace scene {
namespace {

constexpr size_t kMaxArtBytes = 32u << 20;  // one art file; the course's largest is under 20 kB
constexpr float kMinLabelSize = 12;         // reference pixels: the smallest a label shrinks to
constexpr float kGuiDefaultSize = 32;       // screen pixels: the skin's default font size
// Laid-out texts and prepared pictures are kept by content up to these budgets, least recently used first
// out, so that a screen shown again finds them; what the warm pass pins for the closed screens comes on top.
// The pictures' budget holds a full-screen backdrop at 1920x1080 (8 MB) with room to spare.
constexpr size_t kTextBytes = 4u << 20;
constexpr size_t kPictureBytes = 16u << 20;
// Decoded sprites are needed only to prepare pictures (and to draw turned nodes): a few are kept, the rest
// read again from their files when a picture of them is needed at a new size or tint.
constexpr size_t kSpritePixelBytes = 1u << 20;
// Cache misses the warm pass may take in one frame: a few, so that preparing never costs a frame its time;
// in a frame that painted nothing, further misses only while the pass has taken less than its time.
constexpr int kWarmMissesIdle = 6;
constexpr int kWarmMissesBusy = 1;
constexpr std::chrono::microseconds kWarmIdleTime{3000};
constexpr std::chrono::microseconds kWarmStepTime{1000};
// Output pixels of a text's runs one step of the warm pass draws: about a millisecond.
constexpr long kRasterStepPixels = 250000;
// A text drawn with an alpha of its own (a fade) is drawn again in that colour once it has stayed the same
// over this many frames, a few texts in a frame that paints nothing.
constexpr long kSettleCalls = 30;
constexpr int kSettlesIdle = 2;
// Changed rectangles closer than this (output pixels) are painted as one; more than kMaxRegions as their
// bounding box.
constexpr int kMergeGap = 32;
constexpr size_t kMaxRegions = 8;
// Opaque pictures over the layer remembered from one paint to the next, so as not to copy the layer under
// them.
constexpr size_t kMaxOccluders = 8;
// A picture's opaque interior is copied apart from its edges when it has at least this many pixels.
constexpr int kMinInteriorPixels = 64 * 64;
constexpr Color kPlate{52, 84, 132, 255};
constexpr Color kTrack{255, 255, 255, 70};
constexpr Color kTrackFill{86, 196, 132, 255};
constexpr Color kFieldFill{246, 248, 252, 255};
constexpr Color kFieldText{20, 24, 34, 255};
constexpr Color kFocus{64, 156, 255, 255};
constexpr Color kTooltip{8, 12, 22, 255};
constexpr Color kTooltipText{240, 244, 250, 255};
constexpr Color kFrame{110, 122, 146, 255};
constexpr Color kCanvas{16, 20, 28, 255};

// The smallest size a label's fit may take: its own floor, else the renderer's, never above its largest.
float labelFloor(const RichLabel& label) {
    return std::min(label.maxSize(), label.minSize() > 0 ? label.minSize() : kMinLabelSize);
}

uint8_t scaleChannel(uint8_t c, float f) {
    return static_cast<uint8_t>(std::clamp(c * f, 0.f, 255.f));
}

Color brighten(Color c) {
    auto up = [](uint8_t v) { return static_cast<uint8_t>(v + (255 - v) * 0.22f); };
    return {up(c.r), up(c.g), up(c.b), c.a};
}
Color darken(Color c) {
    return {scaleChannel(c.r, 0.72f), scaleChannel(c.g, 0.72f), scaleChannel(c.b, 0.72f), c.a};
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// A sprite name may not leave the art folder.
bool safeSpriteName(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos && name.front() != '/' &&
           name.find('\\') == std::string::npos;
}

HAlign hAlign(TextAlign a) {
    return a == TextAlign::UpperLeft || a == TextAlign::MiddleLeft ? HAlign::Left : HAlign::Centre;
}
VAlign vAlign(TextAlign a) {
    switch (a) {
        case TextAlign::MiddleLeft:
        case TextAlign::MiddleCenter:
            return VAlign::Middle;
        case TextAlign::LowerCenter:
            return VAlign::Bottom;
        default:
            return VAlign::Top;
    }
}

int toPx(float v) {
    return std::max(1, static_cast<int>(std::lround(v)));
}

// A caption on its own button keeps clear of the button's edge.
SDL_FRect inset(const SDL_FRect& r, float scale) {
    float dx = std::min(16 * scale, r.w / 8), dy = std::min(6 * scale, r.h / 8);
    return {r.x + dx, r.y + dy, r.w - 2 * dx, r.h - 2 * dy};
}

size_t pixelBytes(const Pixels& p) {
    return p ? static_cast<size_t>(p->w) * static_cast<size_t>(p->h) * 4 : 0;
}

SDL_FRect toF(const SDL_Rect& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
            static_cast<float>(r.h)};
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

namespace {
bool softwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}
}  // namespace

Painter::Painter(Engine& engine, SDL_Renderer* renderer, RenderAssets assets, Uint32 outputFormat,
                 std::function<SDL_Surface*()> outputPixels)
    : engine_(engine),
      renderer_(renderer),
      assets_(std::move(assets)),
      outputFormat_(outputFormat),
      outputPixels_(std::move(outputPixels)),
      readableTextures_(softwareRenderer(renderer)),
      fonts_(assets_.fontDir),
      spritePixels_(kSpritePixelBytes),
      baked_(kPictureBytes),
      texts_(kTextBytes) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Painter::~Painter() = default;

namespace {

// FNV-1a over what an item draws.
class Hasher {
public:
    template <class T>
    void add(const T& v) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
    }
    void add(const std::string& s) {
        add(s.size());
        for (unsigned char c : s) h_ = (h_ ^ c) * 1099511628211ull;
    }
    void add(const Color& c) { add(static_cast<uint32_t>(c.r << 24 | c.g << 16 | c.b << 8 | c.a)); }
    void add(const Rect& r) { add(r.x), add(r.y), add(r.w), add(r.h); }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

SDL_Rect outward(const SDL_FRect& r, int pad) {
    int x0 = static_cast<int>(std::floor(r.x)) - pad, y0 = static_cast<int>(std::floor(r.y)) - pad;
    int x1 = static_cast<int>(std::ceil(r.x + r.w)) + pad, y1 = static_cast<int>(std::ceil(r.y + r.h)) + pad;
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w &&
           a.y < b.y + b.h && b.y < a.y + a.h;
}

bool near(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect grown{a.x - kMergeGap, a.y - kMergeGap, a.w + 2 * kMergeGap, a.h + 2 * kMergeGap};
    return overlaps(grown, b);
}

// A text whose rect lies this far off the output is neither laid out nor drawn: its box could only reach in
// by overflowing its rect by more than the rect's own size.
bool nearTheOutput(const SDL_FRect& r, const Viewport& view) {
    return overlaps(outward(r, static_cast<int>(std::max(r.w, r.h))), {0, 0, view.outW, view.outH});
}

SDL_Rect textBox(const TextLayout& l, const SDL_FRect& r) {
    return {static_cast<int>(std::lround(r.x)) + l.boxX, static_cast<int>(std::lround(r.y)) + l.boxY, l.boxW,
            l.boxH};
}

}  // namespace

bool Painter::sameView(const Viewport& v) const {
    const Viewport& l = lastView_;
    return v.scale == l.scale && v.offsetX == l.offsetX && v.offsetY == l.offsetY && v.outW == l.outW &&
           v.outH == l.outH && v.guiScaleX == l.guiScaleX && v.guiScaleY == l.guiScaleY;
}

void Painter::addItem(const void* key, uint64_t hash, SDL_Rect bounds, bool coversCanvas, bool hidesBelow) {
    itemOf_[key] = items_.size();
    items_.push_back({key, hash, bounds, coversCanvas, hidesBelow});
}

size_t Painter::coveredItems(uint64_t& hash) const {
    size_t covered = 0;
    for (size_t i = items_.size(); i > 0; --i)
        if (items_[i - 1].coversCanvas) {
            covered = i;
            break;
        }
    Hasher h;
    for (size_t i = 0; i < covered; ++i) h.add(items_[i].key), h.add(items_[i].hash), h.add(items_[i].bounds);
    hash = h.value();
    return covered;
}

void Painter::collect(const Node& n, const Viewport& view, const UiState& ui, const Slider* parentSlider) {
    if (!n.activeSelf()) return;
    bool draws = n.image || n.button || n.sprite || n.animator || n.slider || n.input || n.label || n.text ||
                 n.toggle || n.dropdown || n.scrollbar;
    if (draws) {
        Hasher h;
        SDL_FRect r = view.map(n.rect());
        h.add(n.rect());
        h.add(n.world().rotation.w), h.add(n.world().rotation.x), h.add(n.world().rotation.y),
            h.add(n.world().rotation.z);
        h.add(n.button.has_value()), h.add(n.parent() && n.parent()->button);
        if (n.image) h.add(n.image->sprite), h.add(n.image->color);
        if (n.button) h.add(ui.hovered.get() == &n), h.add(ui.pressed.get() == &n);
        if (parentSlider && startsWith(n.name(), "Fill"))
            h.add(parentSlider->value), h.add(parentSlider->min), h.add(parentSlider->max);
        bool turned = std::abs(n.world().rotation.w) < 0.99999;
        auto covering = [turned](const SDL_FRect& area) {
            if (!turned) return outward(area, 2);
            // A turned picture stays within the circle through its corners.
            float half = std::sqrt(area.w * area.w + area.h * area.h) / 2;
            return outward({area.x + area.w / 2 - half, area.y + area.h / 2 - half, 2 * half, 2 * half}, 2);
        };
        SDL_Rect bounds = covering(r);
        if (n.sprite || n.animator) {
            h.add(shownSprite(n));
            h.add(n.sprite ? n.sprite->color : Color{});
            h.add(n.sprite && n.sprite->flipX), h.add(n.sprite && n.sprite->flipY);
            h.add(n.world().scale.x), h.add(n.world().scale.y);
            bounds = unite(bounds, covering(view.map(spriteRect(n))));
        }
        if (n.slider) {
            const Slider& s = *n.slider;
            h.add(s.value), h.add(s.min), h.add(s.max);
            float radius = std::max(r.h * 0.42f, 16 * view.scale);
            bounds = outward({r.x - radius, r.y - radius, r.w + 2 * radius, r.h + 2 * radius}, 2);
            for (const auto& c : n.children())
                h.add(c->activeSelf() && c->image && startsWith(c->name(), "Fill"));
        }
        if (n.input) {
            h.add(n.input->text), h.add(ui.focused.get() == &n), h.add(ui.focused.get() == &n && ui.caretOn);
        }
        if (n.toggle) h.add(n.toggle->isOn);
        if (n.scrollbar) h.add(n.scrollbar->value), h.add(n.scrollbar->size), h.add(n.scrollbar->vertical);
        if (n.dropdown) {
            h.add(n.dropdown->value), h.add(n.dropdown->open);
            if (n.dropdown->open) {
                for (const auto& o : n.dropdown->options) h.add(o);
                size_t rows = n.dropdown->options.size();
                Rect list = optionRect(n, 0);
                list.h *= static_cast<float>(rows);
                bounds = unite(bounds, outward(view.map(list), 2));
            }
        }
        SDL_FRect tr;
        bool nearOutput = nearTheOutput(r, view);
        if (n.label) {
            h.add(n.label->text()), h.add(n.label->color()), h.add(n.label->maxSize()),
                h.add(n.label->minSize());
            TextEntry* e = nearOutput ? labelText(n, view, tr) : nullptr;
            if (n.scroll) {
                // A scrolling label draws within its rect, and its cue beside it.
                h.add(n.scroll->offsetY), h.add(n.scroll->limitY);
                bounds = unite(bounds, outward(scrollCue(n, view), 2));
            } else if (e) {
                bounds = unite(bounds, outward(toF(textBox(e->layout, tr)), 1));
            }
        }
        if (n.text) {
            h.add(n.text->text), h.add(n.text->color), h.add(n.text->size);
            if (TextEntry* e = nearOutput ? plainText(n, view, tr) : nullptr)
                bounds = unite(bounds, outward(toF(textBox(e->layout, tr)), 1));
        }
        bool covers = n.image && n.image->color.a > 0 && std::abs(n.world().rotation.w) >= 0.99999 &&
                      n.rect().x <= 0 && n.rect().y <= 0 && n.rect().x + n.rect().w >= kCanvasWidth &&
                      n.rect().y + n.rect().h >= kCanvasHeight &&
                      !(parentSlider && startsWith(n.name(), "Fill")) && ui.pressed.get() != &n;
        bool hides = covers && n.image->color.a == 255;
        if (hides && !n.image->sprite.empty()) {
            const Sprite* s = sprite(n.image->sprite);
            hides = !s || s->opaque;  // a missing sprite is drawn as a filled rectangle
        }
        addItem(&n, h.value(), bounds, covers, hides);
    }
    if (!n.connectors.empty()) {
        // The node's connector lines: one item over all of them, keyed one byte past the node.
        Hasher h;
        SDL_Rect bounds{0, 0, 0, 0};
        for (const Connector& c : n.connectors) {
            const Node* a = c.from.get();
            const Node* b = c.to.get();
            bool shown = a && b && a->activeInHierarchy() && b->activeInHierarchy();
            h.add(shown);
            if (!shown) continue;
            h.add(a->rect()), h.add(b->rect()), h.add(c.width), h.add(c.color);
            SDL_FRect ra = view.map(a->rect()), rb = view.map(b->rect());
            float ax = ra.x + ra.w / 2, ay = ra.y + ra.h / 2, bx = rb.x + rb.w / 2, by = rb.y + rb.h / 2;
            SDL_FRect span{std::min(ax, bx), std::min(ay, by), std::abs(ax - bx), std::abs(ay - by)};
            bounds = unite(bounds, outward(span, static_cast<int>(std::ceil(c.width * view.scale)) + 2));
        }
        addItem(reinterpret_cast<const char*>(&n) + 1, h.value(), bounds);
    }
    const Slider* slider = n.slider ? &*n.slider : nullptr;
    for (const auto& child : n.children()) collect(*child, view, ui, slider);
}

std::vector<SDL_Rect> Painter::changedRegions() const {
    std::vector<SDL_Rect> changed;
    std::unordered_map<const void*, size_t> before;
    before.reserve(lastItems_.size());
    for (size_t i = 0; i < lastItems_.size(); ++i) before[lastItems_[i].key] = i;
    size_t latest = 0;  // the last frame's place of the latest item seen in both frames
    for (const DrawItem& now : items_) {
        auto it = before.find(now.key);
        if (it == before.end()) {
            changed.push_back(now.bounds);
            continue;
        }
        const DrawItem& was = lastItems_[it->second];
        // An item that now comes after one it used to come before is drawn in a new order.
        bool reordered = it->second < latest;
        latest = std::max(latest, it->second);
        if (reordered || was.hash != now.hash || !SDL_RectEquals(&was.bounds, &now.bounds)) {
            changed.push_back(was.bounds);
            changed.push_back(now.bounds);
        }
    }
    for (const DrawItem& was : lastItems_)
        if (!itemOf_.count(was.key)) changed.push_back(was.bounds);
    std::erase_if(changed, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    // Rectangles that touch or nearly do are painted as one.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < changed.size() && !merged; ++i)
            for (size_t j = i + 1; j < changed.size(); ++j)
                if (near(changed[i], changed[j])) {
                    changed[i] = unite(changed[i], changed[j]);
                    changed.erase(changed.begin() + static_cast<long>(j));
                    merged = true;
                    break;
                }
    }
    if (changed.size() > kMaxRegions) {
        SDL_Rect all = changed.front();
        for (const SDL_Rect& r : changed) all = unite(all, r);
        changed = {all};
    }
    return changed;
}

bool Painter::paint(const Viewport& view, const UiState& ui, bool outputKept) {
    ++paints_;
    std::optional<Scene::ReadingPlacements> reading;
    if (engine_.hasScene()) reading.emplace(engine_.scene());
    const long ownMissesBefore = ownMisses();
    texts_.nextFrame();
    baked_.nextFrame();
    items_.clear();
    itemOf_.clear();
    if (engine_.hasScene())
        for (const auto& child : engine_.scene().root().children()) collect(*child, view, ui, nullptr);
    const auto& draws = engine_.gui().draws();
    for (size_t i = 0; i < draws.size(); ++i) {
        const GuiDraw& d = draws[i];
        Hasher h;
        h.add(d.text), h.add(d.rect), h.add(d.style.fontSize), h.add(d.style.color);
        h.add(static_cast<int>(d.style.alignment));
        SDL_FRect r;
        TextEntry* e = guiText(d, view, r);
        SDL_Rect bounds = unite(outward(r, 2), e ? textBox(e->layout, r) : SDL_Rect{0, 0, 0, 0});
        // Keys below any node's address: the draw's place in the frame's list.
        addItem(reinterpret_cast<const void*>(static_cast<uintptr_t>(i + 1)), h.value(), bounds);
    }
    {
        // The focus ring and the tooltip: one item, keyed by the painter itself.
        FocusLook look = focusLook(ui);
        Hasher h;
        h.add(look.ring), h.add(look.ringRect), h.add(look.tip), h.add(look.tipRect), h.add(look.name);
        SDL_Rect bounds{0, 0, 0, 0};
        if (look.ring) bounds = outward(view.map(look.ringRect), 2);
        if (look.tip) bounds = unite(bounds, outward(view.map(look.tipRect), 2));
        addItem(this, h.value(), bounds);
    }

    SDL_Rect output{0, 0, view.outW, view.outH};
    bool full = !outputKept || frame_ == 0 || !sameView(view) || lastReload_ != engine_.reloadCount();
    std::vector<SDL_Rect> regions;
    if (full) {
        regions = {output};
    } else {
        for (const SDL_Rect& r : changedRegions()) {
            SDL_Rect clipped;
            if (SDL_IntersectRect(&r, &output, &clipped)) regions.push_back(clipped);
        }
    }
    lastItems_ = items_;
    lastView_ = view;
    lastReload_ = engine_.reloadCount();
    SDL_FRect canvas = view.map({0, 0, kCanvasWidth, kCanvasHeight});
    canvasClip_ = {static_cast<int>(std::floor(canvas.x)), static_cast<int>(std::floor(canvas.y)),
                   static_cast<int>(std::ceil(canvas.w)), static_cast<int>(std::ceil(canvas.h))};
    bool letterboxed = canvas.x > 0 || canvas.y > 0 || canvas.w < view.outW || canvas.h < view.outH;
    uint64_t coveredHash = 0;
    size_t covered = coveredItems(coveredHash);
    hidden_ = 0;
    for (size_t i = covered; i > 0; --i)
        if (items_[i - 1].hidesBelow) {
            hidden_ = i - 1;
            break;
        }
    // The layer of an opaque backdrop with nothing over it under the cover would be a copy of its picture:
    // the picture itself is copied instead, and no screen of memory is spent on it.
    bool lone = covered > 0 && covered == hidden_ + 1 && items_[hidden_].hidesBelow;
    // No backdrop left open: its composition is a full screen of memory.
    if (covered == 0 || lone) layer_.reset();
    bool layerReady = covered > 0 && !lone && layer_ && layerHash_ == coveredHash && layerW_ == view.outW &&
                      layerH_ == view.outH;
    // What lies under a backdrop and stayed the same over two frames is composed into the layer: in a
    // frame that paints nothing, or at the end of one that did.
    bool stable = covered > 1 && !lone && !layerReady && coveredHash == lastCoveredHash_;
    lastCoveredHash_ = coveredHash;
    if (regions.empty()) {
        ++stats_.unchanged;
        // One of the larger steps a frame: composing the layer, else a step of preparing a backdrop, else
        // the warm pass.
        if (stable) buildLayer(view, ui, letterboxed, covered, coveredHash);
        settleTexts();
        if (!stable && !stretchLater()) warm(view, kWarmMissesIdle, kWarmIdleTime);
        return false;
    }
    ++frame_;
    ++stats_.frames;
    paintOccluders_.clear();
    layerInUse_ = layerReady;
    for (const SDL_Rect& region : regions) {
        ++stats_.regions;
        stats_.pixels += static_cast<long long>(region.w) * region.h;
        if (layerReady) {
            ++stats_.fromLayer;
            drawFrom_ = covered;
        } else {
            drawFrom_ = hidden_;
        }
        paintRegion(region, view, ui, letterboxed, layerReady);
        drawFrom_ = 0;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    layerInUse_ = false;
    occluders_.swap(paintOccluders_);
    if (stable) buildLayer(view, ui, letterboxed, covered, coveredHash);
    // Not in the first frame: it shows sooner, and the next frames have the time. Nor in a frame that had
    // to prepare something of its own, which has spent its time already.
    if (frame_ > 1 && ownMisses() == ownMissesBefore) warm(view, kWarmMissesBusy, kWarmIdleTime);
    return true;
}

void Painter::buildLayer(const Viewport& view, const UiState& ui, bool letterboxed, size_t covered,
                         uint64_t hash) {
    if (!layer_ || layerW_ != view.outW || layerH_ != view.outH) {
        // The layer is opaque: in the output's own format it is copied out row by row.
        Uint32 format =
            outputFormat_ == SDL_PIXELFORMAT_RGB888 ? outputFormat_ : Uint32{SDL_PIXELFORMAT_ARGB8888};
        layer_.reset(SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, view.outW, view.outH));
        layerW_ = view.outW;
        layerH_ = view.outH;
        if (!layer_) return;
        SDL_SetTextureBlendMode(layer_.get(), SDL_BLENDMODE_NONE);
    }
    if (SDL_SetRenderTarget(renderer_, layer_.get()) != 0) {
        layer_.reset();
        return;
    }
    drawFrom_ = hidden_;
    drawTo_ = covered;
    paintRegion({0, 0, view.outW, view.outH}, view, ui, letterboxed, false);
    drawFrom_ = 0;
    drawTo_ = SIZE_MAX;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    layerHash_ = hash;
    ++stats_.layers;
}

// The parts of `region` that the layer must be copied to: all of it but where an opaque picture drawn over
// the layer in the last paint is drawn again at the same place, which covers those pixels anyway.
std::vector<SDL_Rect> Painter::layerPieces(const SDL_Rect& region) const {
    std::vector<SDL_Rect> pieces{region};
    for (const Occluder& o : occluders_) {
        auto now = itemOf_.find(o.item.key);
        if (now == itemOf_.end() || now->second < drawFrom_) continue;
        const DrawItem& item = items_[now->second];
        if (item.hash != o.item.hash || !SDL_RectEquals(&item.bounds, &o.item.bounds)) continue;
        std::vector<SDL_Rect> left;
        for (const SDL_Rect& p : pieces) {
            SDL_Rect cut;
            if (!SDL_IntersectRect(&p, &o.rect, &cut)) {
                left.push_back(p);
                continue;
            }
            // Above, below, then left and right of the cut.
            const SDL_Rect around[4] = {{p.x, p.y, p.w, cut.y - p.y},
                                        {p.x, cut.y + cut.h, p.w, p.y + p.h - cut.y - cut.h},
                                        {p.x, cut.y, cut.x - p.x, cut.h},
                                        {cut.x + cut.w, cut.y, p.x + p.w - cut.x - cut.w, cut.h}};
            for (const SDL_Rect& a : around)
                if (a.w > 0 && a.h > 0) left.push_back(a);
        }
        pieces.swap(left);
    }
    return pieces;
}

void Painter::paintRegion(const SDL_Rect& region, const Viewport& view, const UiState& ui, bool letterboxed,
                          bool fromLayer) {
    SDL_RenderSetClipRect(renderer_, &region);
    if (fromLayer) {
        long long copied = 0;
        for (const SDL_Rect& piece : layerPieces(region)) {
            SDL_RenderCopy(renderer_, layer_.get(), &piece, &piece);
            copied += static_cast<long long>(piece.w) * piece.h;
        }
        stats_.underOpaque += static_cast<long long>(region.w) * region.h - copied;
        if (SDL_IntersectRect(&region, &canvasClip_, &sceneClip_)) {
            SDL_RenderSetClipRect(renderer_, &sceneClip_);
            for (const auto& child : engine_.scene().root().children()) drawNode(*child, view, ui, nullptr);
        }
    } else if (letterboxed) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the letterbox bars
        SDL_RenderFillRect(renderer_, &region);
    }
    if (!fromLayer && SDL_IntersectRect(&region, &canvasClip_, &sceneClip_)) {
        SDL_RenderSetClipRect(renderer_, &sceneClip_);
        // The canvas colour, unless an opaque backdrop covers it anyway.
        if (hidden_ >= items_.size() || !items_[hidden_].hidesBelow)
            fillRect(view.map({0, 0, kCanvasWidth, kCanvasHeight}), kCanvas);
        if (engine_.hasScene())
            for (const auto& child : engine_.scene().root().children()) drawNode(*child, view, ui, nullptr);
    }
    SDL_RenderSetClipRect(renderer_, &region);
    const auto& draws = engine_.gui().draws();
    for (size_t i = 0; i < draws.size(); ++i) {
        auto it = itemOf_.find(reinterpret_cast<const void*>(static_cast<uintptr_t>(i + 1)));
        if (it != itemOf_.end() && it->second >= drawFrom_ && it->second < drawTo_ &&
            overlaps(items_[it->second].bounds, region))
            drawGui(draws[i], view);
    }
    if (drawTo_ == SIZE_MAX) drawFocusAndTooltip(view, ui);  // never part of the backdrop layer
}

void Painter::warm(const Viewport& view, int allowedMisses, std::chrono::microseconds time) {
    if ((assets_.warmRoots.empty() && engine_.shownNext().empty()) || !engine_.hasScene()) return;
    warming_ = true;
    warmIncomplete_ = false;
    warmMisses_ = allowedMisses;
    warmUntil_ = std::chrono::steady_clock::now() + time;
    Scene::ReadingPlacements reading(engine_.scene());
    bool complete = true;
    // What the closed screens need is pinned, to stay ready however long they stay closed; the panel
    // ahead is shown soon or not at all, and is left to the caches' budgets.
    pinning_ = true;
    for (const std::string& path : assets_.warmRoots) {
        const Node* root = engine_.scene().find(path);
        if (root && !warmNode(*root, view, nullptr, true)) {
            complete = false;
            break;
        }
    }
    pinning_ = false;
    const bool screensReady = complete && !warmIncomplete_;
    if (screensReady) {
        // A whole pass over the closed screens is done: what it did not touch is no longer needed to open
        // them.
        for (const std::string& key : lastWarmTexts_)
            if (!warmTexts_.count(key)) texts_.pin(key, false);
        for (const std::string& key : lastWarmPictures_)
            if (!warmPictures_.count(key)) baked_.pin(key, false);
        lastWarmTexts_.swap(warmTexts_);
        lastWarmPictures_.swap(warmPictures_);
        warmTexts_.clear();
        warmPictures_.clear();
    }
    // Then what the app will show next (the panel ahead), last: the screens can open at any time. A long
    // text is laid out in one frame and drawn in another, so that no frame takes both.
    for (const NodeRef& next : engine_.shownNext()) {
        if (!complete) break;
        const Node* root = next.get();
        if (root && !warmNode(*root, view, nullptr, true)) complete = false;
    }
    for (const Engine::TextAhead& ahead : engine_.textsAhead()) {
        if (!complete || warmMisses_ <= 0) {
            complete = false;
            break;
        }
        SDL_FRect r;
        const Node* label = ahead.label.get();
        if (label && nearTheOutput(view.map(label->rect()), view) &&
            !warmText(labelTextAs(*label, ahead.text, view, r), label->label->color())) {
            complete = false;
            break;
        }
    }
    warming_ = false;
    if (!complete || warmIncomplete_) return;
    // Everything is ready. Decoded sprites are needed again only for a picture at a new size or tint, or a
    // turned one drawn this frame: the rest are read again from their files when that happens. And no
    // layout is under way but for what is no longer shown next.
    spritePixels_.trim(0);
    searches_.clear();
}

void Painter::countMiss(long& stat) {
    ++stat;
    if (warming_) ++stats_.warmed;
}

void Painter::warmMissed() {
    --warmMisses_;
    // A miss costs what it costs (a step is a millisecond or two); the next one is taken only while the
    // pass has time left for it.
    if (std::chrono::steady_clock::now() + kWarmStepTime >= warmUntil_) warmMisses_ = 0;
}

// Draws a text laid out by the warm pass in the colour it will be shown in, at full opacity (a text still
// see-through is one about to fade in), so that showing it costs neither. Drawing counts as a miss of its
// own, as the layout did; false once none is left for it.
bool Painter::warmText(TextEntry* e, Color c) {
    if (!e || e->layout.runs.empty()) return true;
    Color opaque{c.r, c.g, c.b, 255};
    if (e->texture && (e->tint == c || e->tint == opaque)) return true;
    if (warmMisses_ <= 0) return false;
    warmMissed();
    // A long text's runs over a few steps, then its texture in a step of its own.
    if (!e->raster) e->raster = std::make_unique<TextRaster>();
    if (e->raster->next < e->layout.runs.size()) {
        renderLayoutStep(fonts_, e->layout, *e->raster, kRasterStepPixels);
        warmIncomplete_ = true;
        return true;
    }
    rasterText(*e, opaque);
    return true;
}

// Prepares what `node` would draw when shown (its root may be hidden: that is the screen closed); false once
// the frame's allowance of misses is spent.
bool Painter::warmNode(const Node& n, const Viewport& view, const Slider* parentSlider, bool root) {
    if (!root && !n.activeSelf()) return true;
    if (warmMisses_ <= 0) return false;
    if (n.image && !n.image->sprite.empty() && n.image->color.a > 0 &&
        std::abs(n.world().rotation.w) >= 0.99999) {
        Rect rect = n.rect();
        float crop = 1;
        if (parentSlider && startsWith(n.name(), "Fill")) {
            float span = parentSlider->max - parentSlider->min;
            crop = span != 0 ? std::clamp((parentSlider->value - parentSlider->min) / span, 0.f, 1.f) : 0.f;
            rect.w *= crop;
        }
        SDL_FRect r = view.map(rect);
        int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
        int w = static_cast<int>(std::lround(r.x + r.w)) - x0,
            h = static_cast<int>(std::lround(r.y + r.h)) - y0;
        if (const Sprite* s = sprite(n.image->sprite); s && w > 0 && h > 0)
            baked(n.image->sprite, *s, w, h, n.image->color, 255, crop);
    }
    SDL_FRect r;
    if (nearTheOutput(view.map(n.rect()), view)) {
        if (n.label && !warmText(labelText(n, view, r), n.label->color())) return false;
        if (n.text && !warmText(plainText(n, view, r), n.text->color)) return false;
        if (n.input && !warmText(inputText(n, view, r), inputInk(n))) return false;
    }
    const Slider* slider = n.slider ? &*n.slider : nullptr;
    for (const auto& child : n.children())
        if (!warmNode(*child, view, slider, false)) return false;
    return true;
}

void Painter::drawNode(Node& node, const Viewport& view, const UiState& ui, const Slider* parentSlider) {
    if (!node.activeSelf()) return;
    // Only what reaches into the region being painted is drawn; the rest of the output keeps its pixels.
    auto reaching = [&](const void* key) -> const DrawItem* {
        auto it = itemOf_.find(key);
        bool reaches = it != itemOf_.end() && it->second >= drawFrom_ && it->second < drawTo_ &&
                       overlaps(items_[it->second].bounds, sceneClip_);
        return reaches ? &items_[it->second] : nullptr;
    };
    if (const DrawItem* item = reaching(&node)) {
        drawingItem_ = item;
        drawOwn(node, view, ui, parentSlider);
        drawingItem_ = nullptr;
    }
    if (!node.connectors.empty() && reaching(reinterpret_cast<const char*>(&node) + 1))
        drawConnectors(node, view);
    const Slider* slider = node.slider ? &*node.slider : nullptr;
    const Node* content = node.scrollView ? node.scrollView->content.get() : nullptr;
    for (const auto& child : node.children()) {
        if (child.get() != content) {
            drawNode(*child, view, ui, slider);
            continue;
        }
        // A scroll view shows its content only within its own rect.
        SDL_Rect outer = sceneClip_, inner;
        SDL_FRect r = view.map(node.rect());
        SDL_Rect port{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                      static_cast<int>(std::ceil(r.x + r.w)) - static_cast<int>(std::floor(r.x)),
                      static_cast<int>(std::ceil(r.y + r.h)) - static_cast<int>(std::floor(r.y))};
        if (!SDL_IntersectRect(&outer, &port, &inner)) continue;
        sceneClip_ = inner;
        SDL_RenderSetClipRect(renderer_, &sceneClip_);
        drawNode(*child, view, ui, slider);
        sceneClip_ = outer;
        SDL_RenderSetClipRect(renderer_, &sceneClip_);
    }
}

void Painter::drawOwn(Node& node, const Viewport& view, const UiState& ui, const Slider* parentSlider) {
    if (node.image || node.button) drawImage(node, view, ui, parentSlider);
    if (node.sprite || node.animator) drawSpriteRenderer(node, view);
    if (node.slider) drawSlider(node, view);
    if (node.input) drawInput(node, view, ui);
    if (node.toggle) drawToggle(node, view);
    if (node.dropdown) drawDropdown(node, view);
    if (node.scrollbar) drawScrollbar(node, view);
    if (node.label) drawLabel(node, view);
    if (node.text) drawText(node, view);
    if (node.dropdown && node.dropdown->open) drawOptionList(node, view);
}

void Painter::drawImage(const Node& node, const Viewport& view, const UiState& ui,
                        const Slider* parentSlider) {
    Color c = node.image ? node.image->color : kPlate;
    Rect rect = node.rect();
    float crop = 1;  // a slider's fill shows the left part of its picture, up to the value
    if (parentSlider && startsWith(node.name(), "Fill")) {
        float span = parentSlider->max - parentSlider->min;
        crop = span != 0 ? std::clamp((parentSlider->value - parentSlider->min) / span, 0.f, 1.f) : 0.f;
        rect.w *= crop;
    }
    SDL_FRect r = view.map(rect);
    bool pressed = node.button && ui.pressed.get() == &node;
    bool hovered = node.button && ui.hovered.get() == &node;
    if (pressed) {
        c = darken(c);
        float dx = r.w * 0.03f, dy = r.h * 0.03f;
        r = {r.x + dx, r.y + dy, r.w - 2 * dx, r.h - 2 * dy};
    } else if (hovered) {
        c = brighten(c);
    }
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    const Sprite* s = node.image && !node.image->sprite.empty() ? sprite(node.image->sprite) : nullptr;
    drawPicture(node.image ? node.image->sprite : std::string(), s, r, node.world().rotation, c,
                pressed ? 200 : 255, crop);
}

void Painter::drawSpriteRenderer(const Node& node, const Viewport& view) {
    std::string name = shownSprite(node);
    Color c = node.sprite ? node.sprite->color : Color{};
    if (name.empty() || c.a == 0) return;
    int flip = SDL_FLIP_NONE;
    if (node.sprite && node.sprite->flipX) flip |= SDL_FLIP_HORIZONTAL;
    if (node.sprite && node.sprite->flipY) flip |= SDL_FLIP_VERTICAL;
    drawPicture(name, sprite(name), view.map(spriteRect(node)), node.world().rotation, c, 255, 1,
                static_cast<SDL_RendererFlip>(flip));
}

void Painter::drawPicture(const std::string& name, const Sprite* s, const SDL_FRect& r, const Quaternion& q,
                          Color c, uint8_t topShade, float crop, SDL_RendererFlip flip) {
    bool turned = std::abs(q.w) < 0.99999;
    if (!turned) {
        if (!s) {
            fillRect(r, c);
            return;
        }
        // Whole output pixels, so that the prepared picture is copied as it is, without scaling.
        int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
        int w = static_cast<int>(std::lround(r.x + r.w)) - x0,
            h = static_cast<int>(std::lround(r.y + r.h)) - y0;
        if (w <= 0 || h <= 0) return;
        SDL_Rect dst{x0, y0, w, h};
        if (flip == SDL_FLIP_NONE && crop >= 1 && stretchStraight(name, *s, dst, c, topShade)) return;
        if (const Baked* b = baked(name, *s, w, h, c, topShade, crop)) copyBaked(*b, dst, flip);
        return;
    }
    // A turned node: its rect rotated about its centre in 3D (y up) and seen straight on.
    float cx = r.x + r.w / 2, cy = r.y + r.h / 2, hw = r.w / 2, hh = r.h / 2;
    const float local[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        double px = local[i][0], py = local[i][1], pz = 0;
        // v' = v + w t + q x t with t = 2 (q x v)
        double tx = 2 * (q.y * pz - q.z * py), ty = 2 * (q.z * px - q.x * pz), tz = 2 * (q.x * py - q.y * px);
        double rx = px + q.w * tx + (q.y * tz - q.z * ty);
        double ry = py + q.w * ty + (q.z * tx - q.x * tz);
        v[i].position = {cx + static_cast<float>(rx), cy - static_cast<float>(ry)};
        float u = uv[i][0], t = uv[i][1];
        if (flip & SDL_FLIP_HORIZONTAL) u = 1 - u;
        if (flip & SDL_FLIP_VERTICAL) t = 1 - t;
        v[i].tex_coord = {u, t};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    auto draw = [&](SDL_Texture* t, SDL_Color col) {
        for (auto& vert : v) vert.color = col;
        SDL_RenderGeometry(renderer_, t, v, 4, idx, 6);
    };
    if (!s) {
        draw(nullptr, {c.r, c.g, c.b, c.a});
        return;
    }
    SpritePixels* own = turnedSprite(name);
    if (!own) {
        draw(nullptr, {c.r, c.g, c.b, c.a});
        return;
    }
    draw(own->baseTexture.get(), {c.r, c.g, c.b, c.a});
    if (own->top) draw(own->topTexture.get(), {topShade, topShade, topShade, c.a});
}

namespace {
// A picture drawn at least this many times its own size in both directions (a full-screen backdrop from a
// small sprite) is kept ready at its own size only: the full-size copy costs megabytes per screen, while
// stretching the ready copy costs one pass over the output.
constexpr int kStretchFactor = 2;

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
#if defined(__SANITIZE_THREAD__)
#define MENTOREL_THREAD_SANITIZER
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MENTOREL_THREAD_SANITIZER
#endif
#endif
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
#undef MENTOREL_VECTORIZE
#undef MENTOREL_VECTORIZE_LOOPS
#undef MENTOREL_THREAD_SANITIZER

// `src` (ARGB8888) stretched smoothly to w x h, of which the part `part` is written to `pixels` (32-bit
// rows `pitch` bytes apart, from the part's top left): a locked texture, or the output itself.
void stretchInto(const SDL_Surface* src, int w, int h, const SDL_Rect& part, uint8_t* pixels, int pitch) {
    // Separable: each source row is widened once (the two in use are kept), then each output row mixes the
    // two widened rows around it. Widening gathers each output pixel's two source pixels, then mixes them.
    std::vector<Tap> across = tapsFor(src->w, w), down = tapsFor(src->h, h);
    auto width = static_cast<size_t>(part.w);
    const Tap* columns = across.data() + part.x;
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
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                              static_cast<size_t>(y) * static_cast<size_t>(src->pitch));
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
    for (int y = 0; y < part.h; ++y) {
        const Tap& t = down[static_cast<size_t>(part.y + y)];
        const uint8_t* a = widened(t.first);
        const uint8_t* b = widened(t.second);
        mixBytes(a, b, pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch), width * 4, t.weight);
    }
}

std::string lookKey(Color tint, uint8_t topShade, float crop) {
    return '/' + std::to_string(tint.r) + ',' + std::to_string(tint.g) + ',' + std::to_string(tint.b) + ',' +
           std::to_string(tint.a) + '/' + std::to_string(topShade) + '/' +
           std::to_string(static_cast<int>(std::lround(crop * 10000)));
}
}  // namespace

// The tinted picture at the sprite's own size, from which a stretched one is made.
const Painter::Baked* Painter::stretchSource(const std::string& name, const Sprite& s, Color tint,
                                             uint8_t topShade, float crop) {
    std::string sourceKey = '\x1e' + name + lookKey(tint, topShade, crop);
    if (pinning_) warmPictures_.insert(sourceKey);
    if (Baked* found = baked_.find(sourceKey)) {
        if (pinning_) baked_.pin(sourceKey, true);
        return found->pixels ? found : nullptr;
    }
    if (warming_) warmMissed();
    countMiss(stats_.bakes);
    int sw = std::max(1, static_cast<int>(std::lround(s.w * std::clamp(crop, 0.f, 1.f))));
    Baked b;
    b.pixels = composePicture(name, sw, s.h, tint, topShade, crop, b.opaque);
    if (!b.pixels) return nullptr;
    size_t bytes = static_cast<size_t>(sw) * static_cast<size_t>(s.h) * 4;
    Baked& stored = baked_.insert(sourceKey, std::move(b), bytes);
    if (pinning_) baked_.pin(sourceKey, true);
    return &stored;
}

bool Painter::stretchStraight(const std::string& name, const Sprite& s, const SDL_Rect& dst, Color tint,
                              uint8_t topShade) {
    if (!outputPixels_ || dst.w < kStretchFactor * s.w || dst.h < kStretchFactor * s.h) return false;
    if (SDL_GetRenderTarget(renderer_)) return false;  // composing the layer: drawn as a picture
    std::string key =
        name + '@' + std::to_string(dst.w) + 'x' + std::to_string(dst.h) + lookKey(tint, topShade, 1);
    if (baked_.find(key)) return false;  // prepared already
    const Baked* source = stretchSource(name, s, tint, topShade, 1);
    if (!source || !source->opaque) return false;
    SDL_Surface* out = outputPixels_();
    if (!out ||
        (out->format->format != SDL_PIXELFORMAT_RGB888 && out->format->format != SDL_PIXELFORMAT_ARGB8888))
        return false;
    SDL_Rect area{0, 0, out->w, out->h}, clip;
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&area, &clip, &area)) return true;
    }
    if (!SDL_IntersectRect(&area, &dst, &area)) return true;
    // What was drawn before must be on the output first.
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return false;
    auto* at = static_cast<uint8_t*>(out->pixels) +
               static_cast<size_t>(area.y) * static_cast<size_t>(out->pitch) +
               static_cast<size_t>(area.x) * 4;
    stretchInto(source->pixels.get(), dst.w, dst.h, {area.x - dst.x, area.y - dst.y, area.w, area.h}, at,
                out->pitch);
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    ++stats_.straight;
    // Copied, it costs less than stretched again: it is prepared in the frames that paint nothing next.
    if (!laterStretch_ || laterStretch_->key != key)
        laterStretch_ = LaterStretch{key, name, s, dst.w, dst.h, tint, topShade, nullptr};
    return true;
}

// An opaque picture in the output's format when that has no alpha, as makeTexture does.
Uint32 Painter::pictureFormat(bool opaque) const {
    return opaque && outputFormat_ == SDL_PIXELFORMAT_RGB888 ? outputFormat_
                                                             : Uint32{SDL_PIXELFORMAT_ARGB8888};
}

bool Painter::stretchIntoTexture(SDL_Texture* t, const SDL_Surface* src, int w, int h, bool opaque) {
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &locked, &pitch) != 0) return false;
    stretchInto(src, w, h, {0, 0, w, h}, static_cast<uint8_t*>(locked), pitch);
    SDL_UnlockTexture(t);
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return true;
}

bool Painter::stretchLater() {
    if (!laterStretch_) return false;
    LaterStretch& p = *laterStretch_;
    // Two steps in two frames, each a few milliseconds at 1920x1080: a new texture (its memory cleared),
    // then the picture stretched into it.
    if (!p.texture) {
        p.texture.reset(
            SDL_CreateTexture(renderer_, pictureFormat(true), SDL_TEXTUREACCESS_STREAMING, p.w, p.h));
        if (!p.texture) laterStretch_.reset();
        return true;
    }
    const Baked* source = stretchSource(p.name, p.sprite, p.tint, p.topShade, 1);
    if (source && stretchIntoTexture(p.texture.get(), source->pixels.get(), p.w, p.h, true)) {
        ++stats_.stretches;
        Baked b;
        b.parts.push_back({std::move(p.texture), {0, 0, p.w, p.h}, {}});
        b.opaque = true;
        b.w = p.w;
        b.h = p.h;
        baked_.insert(p.key, std::move(b), static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4);
    }
    laterStretch_.reset();
    return true;
}

const Painter::Baked* Painter::baked(const std::string& name, const Sprite& s, int w, int h, Color tint,
                                     uint8_t topShade, float crop) {
    std::string look = lookKey(tint, topShade, crop);
    std::string key = name + '@' + std::to_string(w) + 'x' + std::to_string(h) + look;
    bool stretched = w >= kStretchFactor * s.w && h >= kStretchFactor * s.h;
    auto source = [&]() -> SDL_Surface* {
        const Baked* b = stretchSource(name, s, tint, topShade, crop);
        return b ? b->pixels.get() : nullptr;
    };
    if (stretched && warming_) {
        source();
        return nullptr;
    }
    if (pinning_ && !warmPictures_.count(key)) warmPictures_.insert(key);
    if (Baked* found = baked_.find(key)) {
        if (pinning_) baked_.pin(key, true);
        return found->parts.empty() ? nullptr : found;
    }
    Baked b;
    bool opaque = false;
    Pixels pixels;
    if (stretched) {
        SDL_Surface* small = source();
        if (!small) return nullptr;
        ++stats_.stretches;
        // Stretched straight into the texture: no full-size copy in between, and no second pass to copy it.
        opaque = allOpaque(small);  // smoothing opaque pixels gives opaque pixels
        TexturePtr t(SDL_CreateTexture(renderer_, pictureFormat(opaque), SDL_TEXTUREACCESS_STREAMING, w, h));
        if (t && stretchIntoTexture(t.get(), small, w, h, opaque)) {
            b.parts.push_back({std::move(t), {0, 0, w, h}, {}});
        } else {
            pixels = stretchPicture(small, w, h, opaque);
        }
    } else {
        if (warming_) warmMissed();
        countMiss(stats_.bakes);
        pixels = composePicture(name, w, h, tint, topShade, crop, opaque);
    }
    b.opaque = opaque;
    if (b.parts.empty()) {
        if (!pixels) return nullptr;
        b.parts = pictureParts(pixels.get(), opaque);
        if (b.parts.empty()) return nullptr;
    }
    b.w = w;
    b.h = h;
    size_t bytes = 0;
    for (const Baked::Part& part : b.parts)
        if (part.texture) bytes += static_cast<size_t>(part.at.w) * static_cast<size_t>(part.at.h) * 4;
    Baked& stored = baked_.insert(key, std::move(b), bytes);
    if (pinning_ && !stretched) baked_.pin(key, true);
    return &stored;
}

// The rows of `r` in an ARGB8888 surface as bands of one colour each (a smooth gradient has runs of equal
// rows; a fill of one row costs about what copying it does), narrowed to the columns round its middle where
// every row is of one colour (a rim down the sides is left out); none when those are too few.
std::vector<Painter::Baked::Band> Painter::rowBands(const SDL_Surface* s, SDL_Rect& r) {
    auto row = [&](int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    };
    const int middle = r.x + r.w / 2;
    int left = r.x, right = r.x + r.w;
    for (int y = r.y; y < r.y + r.h && left < right; ++y) {
        const uint32_t* p = row(y);
        int l = middle, e = middle + 1;
        while (l > left && p[l - 1] == p[middle]) --l;
        while (e < right && p[e] == p[middle]) ++e;
        left = l;
        right = e;
    }
    // Worth it only when the filled part is most of the middle.
    if (2 * (right - left) < r.w) return {};
    std::vector<Baked::Band> bands;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const uint32_t colour = row(y)[middle];
        if (!bands.empty() && bands.back().colour == colour)
            ++bands.back().h;
        else
            bands.push_back({y - r.y, 1, colour});
    }
    r.x = left;
    r.w = right - left;
    return bands;
}

std::vector<Painter::Baked::Part> Painter::pictureParts(SDL_Surface* pixels, bool opaque) {
    std::vector<Baked::Part> parts;
    int w = pixels->w, h = pixels->h;
    SDL_Rect in = opaque ? SDL_Rect{0, 0, w, h} : opaqueInterior(pixels);
    // Worth splitting only when it spares a good part of a large picture from blending.
    if (in.w * in.h < kMinInteriorPixels || 2 * in.w * in.h < w * h) in = {0, 0, 0, 0};
    // A middle of rows of one colour each (a card, a button) is filled and holds no pixels; else the middle
    // is copied apart from its blended edges, which spares only the software renderer any work.
    std::vector<Baked::Band> bands;
    if (in.w > 0) bands = rowBands(pixels, in);
    if (bands.empty() && (opaque || outputFormat_ != SDL_PIXELFORMAT_RGB888)) in = {0, 0, 0, 0};
    if (in.w == 0) {
        Baked::Part whole{TexturePtr(makeTexture(pixels, opaque)), {0, 0, w, h}, {}};
        if (whole.texture) parts.push_back(std::move(whole));
        return parts;
    }
    ++stats_.interiors;
    // The middle, then the bands above and below it across the whole width, then left and right of it.
    const SDL_Rect pieces[5] = {in,
                                {0, 0, w, in.y},
                                {0, in.y + in.h, w, h - in.y - in.h},
                                {0, in.y, in.x, in.h},
                                {in.x + in.w, in.y, w - in.x - in.w, in.h}};
    for (const SDL_Rect& at : pieces) {
        if (at.w <= 0 || at.h <= 0) continue;
        if (!bands.empty() && parts.empty()) {
            ++stats_.fills;
            parts.push_back({nullptr, at, std::move(bands)});
            continue;
        }
        auto* start = static_cast<uint8_t*>(pixels->pixels) + at.y * pixels->pitch + at.x * 4;
        Pixels piece(SDL_CreateRGBSurfaceWithFormatFrom(start, at.w, at.h, 32, pixels->pitch,
                                                        SDL_PIXELFORMAT_ARGB8888));
        TexturePtr t(piece ? makeTexture(piece.get(), parts.empty()) : nullptr);
        if (!t) return {};
        parts.push_back({std::move(t), at, {}});
    }
    return parts;
}

void Painter::copyBaked(const Baked& b, const SDL_Rect& dst, SDL_RendererFlip flip) {
    for (size_t i = 0; i < b.parts.size(); ++i) {
        const Baked::Part& part = b.parts[i];
        // A mirrored picture has each piece mirrored in its mirrored place.
        int x = flip & SDL_FLIP_HORIZONTAL ? b.w - part.at.x - part.at.w : part.at.x;
        int y = flip & SDL_FLIP_VERTICAL ? b.h - part.at.y - part.at.h : part.at.y;
        SDL_Rect to{dst.x + x, dst.y + y, part.at.w, part.at.h};
        if (part.texture) {
            SDL_RenderCopyEx(renderer_, part.texture.get(), nullptr, &to, 0, nullptr, flip);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            for (const Baked::Band& band : part.bands) {
                SDL_SetRenderDrawColor(renderer_, band.colour >> 16 & 0xFF, band.colour >> 8 & 0xFF,
                                       band.colour & 0xFF, 255);
                int by = flip & SDL_FLIP_VERTICAL ? part.at.h - band.y - band.h : band.y;
                SDL_Rect rows{to.x, to.y + by, to.w, band.h};
                SDL_RenderFillRect(renderer_, &rows);
            }
        }
        // The opaque middle of a split picture, or a wholly opaque one, hides what lies under it: drawn over
        // the layer, the layer need not be copied there the next time (see layerPieces).
        bool opaquePart = b.parts.size() > 1 ? i == 0 : b.opaque;
        SDL_Rect seen;
        if (opaquePart && drawingItem_ && layerInUse_ && SDL_IntersectRect(&to, &sceneClip_, &seen) &&
            paintOccluders_.size() < kMaxOccluders)
            paintOccluders_.push_back({*drawingItem_, seen});
    }
}

Pixels Painter::composePicture(const std::string& name, int w, int h, Color tint, uint8_t topShade,
                               float crop, bool& opaque) {
    opaque = false;
    SpritePixels* s = spritePixels(name);
    if (!s) return nullptr;
    // The tinted picture and, over it, its untinted top layer: one copy per frame instead of two.
    bool topOpaque = false;
    Pixels pixels = bakePicture(s->base.get(), w, h, tint, crop, opaque);
    if (!pixels) return nullptr;
    if (s->top) {
        Pixels top = bakePicture(s->top.get(), w, h, {topShade, topShade, topShade, tint.a}, crop, topOpaque);
        if (top) blendInto(pixels.get(), top.get(), 0, 0);
        opaque = opaque || topOpaque;
    }
    return pixels;
}

SDL_Texture* Painter::makeTexture(SDL_Surface* pixels, bool opaque) {
    SDL_Surface* upload = pixels;
    Pixels same;
    // ARGB8888 and an output without alpha (RGB888) share their colour layout: the opaque pixels are seen
    // in the output's format as they are, and the copy to the output becomes a plain copy of rows.
    if (opaque && pixels->format->format == SDL_PIXELFORMAT_ARGB8888 &&
        outputFormat_ == SDL_PIXELFORMAT_RGB888) {
        same.reset(SDL_CreateRGBSurfaceWithFormatFrom(pixels->pixels, pixels->w, pixels->h, 32, pixels->pitch,
                                                      SDL_PIXELFORMAT_RGB888));
        if (same) upload = same.get();
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, upload);
    if (t) SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

std::optional<Painter::SpritePixels> Painter::decodeSprite(const std::string& name) {
    if (!safeSpriteName(name)) return std::nullopt;
    auto load = [&](const std::string& file) -> Pixels {
        // Through the input file rules: art that is a FIFO, a device or too large shows as absent art does.
        std::string bytes, why;
        InputFile input;
        if (InputFile::open(assets_.artDir + "/" + file, kMaxArtBytes, input, why) !=
                InputFile::Outcome::Opened ||
            !input.readAll(bytes, why))
            return nullptr;
        SDL_RWops* from = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Pixels loaded(from ? IMG_Load_RW(from, 1) : nullptr);
        if (!loaded) return nullptr;
        return Pixels(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    };
    SpritePixels p;
    p.base = load(name + ".png");
    if (!p.base) return std::nullopt;
    p.top = load(name + "+top.png");
    return p;
}

const Painter::Sprite* Painter::sprite(const std::string& name) {
    auto it = sprites_.find(name);
    if (it == sprites_.end()) {
        std::optional<Sprite> known;
        if (std::optional<SpritePixels> p = decodeSprite(name)) {
            known = Sprite{p->base->w, p->base->h, allOpaque(p->base.get())};
            // A sprite is first read when a picture of it is about to be prepared: keep its pixels for that.
            size_t bytes = pixelBytes(p->base) + pixelBytes(p->top);
            spritePixels_.insert(name, std::move(*p), bytes);
        } else {
            engine_.log().write("renderer: no sprite \"" + name + "\" in " + assets_.artDir +
                                "; drawing a tinted rectangle");
        }
        it = sprites_.emplace(name, known).first;
    }
    return it->second ? &*it->second : nullptr;
}

Painter::SpritePixels* Painter::spritePixels(const std::string& name) {
    if (SpritePixels* found = spritePixels_.find(name)) return found;
    if (!sprite(name)) return nullptr;
    if (SpritePixels* found = spritePixels_.find(name)) return found;  // read just now, for the first time
    std::optional<SpritePixels> p = decodeSprite(name);
    if (!p) return nullptr;
    size_t bytes = pixelBytes(p->base) + pixelBytes(p->top);
    return &spritePixels_.insert(name, std::move(*p), bytes);
}

Painter::SpritePixels* Painter::turnedSprite(const std::string& name) {
    SpritePixels* p = spritePixels(name);
    if (!p || p->baseTexture) return p;
    auto texture = [&](const Pixels& src) {
        TexturePtr t(SDL_CreateTextureFromSurface(renderer_, src.get()));
        if (t) SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        return t;
    };
    p->baseTexture = texture(p->base);
    if (p->top) p->topTexture = texture(p->top);
    // The textures hold the pixels a second time.
    size_t bytes = 2 * (pixelBytes(p->base) + pixelBytes(p->top));
    return &spritePixels_.insert(name, std::move(*p), bytes);
}

bool Painter::centredLabel(const Node& node) const {
    return node.button || (node.parent() && node.parent()->button);
}

namespace {
std::string sizeKey(int w, int h, int px, int minPx, bool centred) {
    return '\x1f' + std::to_string(w) + 'x' + std::to_string(h) + '@' + std::to_string(px) + '-' +
           std::to_string(minPx) + (centred ? "c" : "l");
}
}  // namespace

Painter::TextEntry* Painter::cachedText(const std::string& key, const std::vector<TextSpan>& spans,
                                        const LayoutRequest& req) {
    if (pinning_) warmTexts_.insert(key);
    if (TextEntry* found = texts_.find(key)) {
        if (pinning_) texts_.pin(key, true);
        return found;
    }
    // Prepared ahead, a layout takes one attempt at one size a step; needed now, it is finished at once.
    auto search = searches_.find(key);
    if (warming_) {
        if (search == searches_.end()) search = searches_.emplace(key, LayoutSearch(spans, req)).first;
        warmMissed();
        search->second.step(fonts_);
        if (!search->second.done()) {
            warmIncomplete_ = true;
            return nullptr;
        }
    }
    countMiss(stats_.layouts);
    TextEntry e;
    e.key = key;
    if (search != searches_.end()) {
        while (!search->second.done()) search->second.step(fonts_);
        e.layout = search->second.take();
        searches_.erase(search);
    } else {
        e.layout = layoutText(fonts_, spans, req);
    }
    size_t bytes = static_cast<size_t>(e.layout.boxW) * static_cast<size_t>(e.layout.boxH) * 4 + key.size();
    TextEntry& stored = texts_.insert(key, std::move(e), bytes);
    if (pinning_) texts_.pin(key, true);
    return &stored;
}

Painter::TextEntry* Painter::labelText(const Node& node, const Viewport& view, SDL_FRect& r) {
    if (!node.label) return nullptr;
    return labelTextAs(node, node.label->text(), view, r);
}

Painter::TextEntry* Painter::labelTextAs(const Node& node, const std::string& text, const Viewport& view,
                                         SDL_FRect& r) {
    if (!node.label) return nullptr;
    const RichLabel& label = *node.label;
    LayoutRequest req = nodeTextRequest(node, view, label.maxSize(), labelFloor(label), r);
    req.breakLongWords = label.minSize() > 0;
    if (node.scroll) {
        // A label with a scroll area of its own is laid out as tall as its rect and the area's reach, and
        // drawn from where it is scrolled to.
        r.y += node.scroll->offsetY * view.scale;
        r.h -= std::min(node.scroll->limitY, 0.f) * view.scale;
        req.height = toPx(r.h);
    }
    std::string key = (req.breakLongWords ? "RW" : "R") + text +
                      sizeKey(req.width, req.height, req.maxPx, req.minPx, centredLabel(node));
    return cachedText(key, parseRichText(text).spans, req);
}

Painter::TextEntry* Painter::plainText(const Node& node, const Viewport& view, SDL_FRect& r) {
    if (!node.text) return nullptr;
    const TextLabel& text = *node.text;
    LayoutRequest req = nodeTextRequest(node, view, text.size, text.size, r);
    std::string key =
        'T' + text.text + sizeKey(req.width, req.height, req.maxPx, req.minPx, centredLabel(node));
    return cachedText(key, {TextSpan{text.text, std::nullopt}}, req);
}

// Where a node's own text goes and at which sizes: its rect (inset on a button), centred on buttons and
// centred labels, else from the top left.
LayoutRequest Painter::nodeTextRequest(const Node& node, const Viewport& view, float maxSize, float minSize,
                                       SDL_FRect& r) const {
    r = view.map(node.rect());
    bool centred = centredLabel(node);
    if (centred && node.button) r = inset(r, view.scale);
    LayoutRequest req;
    req.maxPx = toPx(maxSize * view.scale);
    req.minPx = toPx(minSize * view.scale);
    req.width = toPx(r.w);
    req.height = toPx(r.h);
    req.h = centred ? HAlign::Centre : HAlign::Left;
    req.v = centred ? VAlign::Middle : VAlign::Top;
    return req;
}

Painter::TextEntry* Painter::inputText(const Node& node, const Viewport& view, SDL_FRect& r) {
    if (!node.input) return nullptr;
    r = view.map(node.rect());
    LayoutRequest req;
    req.maxPx = req.minPx = toPx(std::clamp(node.rect().h * 0.5f, 24.f, 48.f) * view.scale);
    req.width = 1 << 20;  // one line: the field scrolls instead of wrapping
    req.height = toPx(r.h);
    req.v = VAlign::Middle;
    std::string oneLine = node.input->text;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    std::string key = 'I' + oneLine + sizeKey(0, req.height, req.maxPx, req.minPx, false);
    return cachedText(key, {TextSpan{oneLine, std::nullopt}}, req);
}

Painter::TextEntry* Painter::guiText(const GuiDraw& d, const Viewport& view, SDL_FRect& r) {
    r = {d.rect.x * view.guiScaleX, d.rect.y * view.guiScaleY, d.rect.w * view.guiScaleX,
         d.rect.h * view.guiScaleY};
    LayoutRequest req;
    req.maxPx = req.minPx =
        toPx((d.style.fontSize > 0 ? d.style.fontSize : kGuiDefaultSize) * view.guiScaleY);
    req.width = toPx(r.w);
    req.height = toPx(r.h);
    req.h = hAlign(d.style.alignment);
    req.v = vAlign(d.style.alignment);
    std::string key = 'G' + d.text + sizeKey(req.width, req.height, req.maxPx, req.minPx, false) + '/' +
                      std::to_string(static_cast<int>(d.style.alignment));
    return cachedText(key, {TextSpan{d.text, std::nullopt}}, req);
}

bool Painter::rasterText(TextEntry& e, Color colour) {
    countMiss(stats_.rasters);
    e.texture.reset();
    e.faded.reset();
    // The runs a step of the warm pass drew already, and the rest.
    TextRaster job;
    if (e.raster) job = std::move(*e.raster);
    e.raster.reset();
    renderLayoutStep(fonts_, e.layout, job, std::numeric_limits<long>::max());
    TextImage image = std::move(job.image);
    const SDL_Surface* any = image.plain ? image.plain.get() : image.coloured.get();
    if (!any || colour.a == 0) return false;
    // A streaming texture, so that its pixels can be read again (to fade it), written in place.
    TexturePtr t(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, any->w, any->h));
    void* pixels = nullptr;
    int pitch = 0;
    if (!t || SDL_LockTexture(t.get(), nullptr, &pixels, &pitch) != 0) return false;
    tintText(image, colour, pixels, pitch);
    SDL_UnlockTexture(t.get());
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    e.texture = std::move(t);
    e.tint = colour;
    return true;
}

bool Painter::fadeText(TextEntry& e, uint8_t alpha) {
    if (e.faded && e.fadedAlpha == alpha) return true;
    int w = 0, h = 0;
    SDL_QueryTexture(e.texture.get(), nullptr, nullptr, &w, &h);
    if (!e.faded)
        e.faded.reset(
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!e.faded) return false;
    SDL_SetTextureBlendMode(e.faded.get(), SDL_BLENDMODE_BLEND);
    void *from = nullptr, *to = nullptr;
    int fromPitch = 0, toPitch = 0;
    if (SDL_LockTexture(e.texture.get(), nullptr, &from, &fromPitch) != 0) return false;
    if (SDL_LockTexture(e.faded.get(), nullptr, &to, &toPitch) != 0) {
        SDL_UnlockTexture(e.texture.get());
        return false;
    }
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(from) + y * fromPitch);
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(to) + y * toPitch);
        for (int x = 0; x < w; ++x) d[x] = ((s[x] >> 24) * alpha / 255) << 24 | (s[x] & 0xFFFFFF);
    }
    SDL_UnlockTexture(e.faded.get());
    SDL_UnlockTexture(e.texture.get());
    e.fadedAlpha = alpha;
    return true;
}

SDL_Texture* Painter::prepareText(TextEntry& e, Color colour) {
    if (e.layout.runs.empty()) return nullptr;
    if (e.texture && e.tint == colour) {
        SDL_SetTextureAlphaMod(e.texture.get(), 255);
        return e.texture.get();
    }
    // A text drawn in a colour it can be faded from is faded; else it is drawn again from its layout, at
    // full opacity when it is seen through (a fade is under way, or about to start).
    Color opaque{colour.r, colour.g, colour.b, 255};
    if (!(e.texture && e.tint == opaque) && !rasterText(e, opaque)) return nullptr;
    if (colour.a < 255 && readableTextures_) return fadeText(e, colour.a) ? e.faded.get() : nullptr;
    // At full opacity, or on a renderer that blends on the graphics card, where the alpha costs nothing more.
    SDL_SetTextureAlphaMod(e.texture.get(), colour.a);
    return e.texture.get();
}

void Painter::drawTextImage(TextEntry& e, const SDL_FRect& rect, Color colour) {
    // A colour-only change (a fade) reuses the layout and the pixels.
    if (e.drawn && !(e.lastColour == colour)) {
        ++stats_.recolours;
        e.colourSince = paints_;
    }
    e.drawn = true;
    e.lastColour = colour;
    SDL_Texture* t = colour.a == 0 ? nullptr : prepareText(e, colour);
    if (!t) return;
    if (!(e.tint == colour)) unsettled_.insert(e.key);
    SDL_Rect dst = textBox(e.layout, rect);
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
}

void Painter::settleTexts() {
    int allowed = kSettlesIdle;
    for (auto it = unsettled_.begin(); it != unsettled_.end() && allowed > 0;) {
        TextEntry* e = texts_.find(*it);
        if (e && paints_ - e->colourSince < kSettleCalls) {
            ++it;
            continue;
        }
        if (e && e->lastColour.a > 0 && !(e->tint == e->lastColour)) {
            if (e->faded && e->fadedAlpha == e->lastColour.a && e->tint.r == e->lastColour.r &&
                e->tint.g == e->lastColour.g && e->tint.b == e->lastColour.b) {
                e->texture = std::move(e->faded);
                e->tint = e->lastColour;
            } else {
                rasterText(*e, e->lastColour);
                --allowed;
            }
        }
        it = unsettled_.erase(it);
    }
}

void Painter::drawLabel(Node& node, const Viewport& view) {
    SDL_FRect r;
    TextEntry* e = labelText(node, view, r);
    if (!node.scroll) {
        if (e) drawTextImage(*e, r, node.label->color());
        return;
    }
    // Scrolled: shown only within its rect, with a thin bar beside it that says how much lies beyond.
    SDL_Rect outer = sceneClip_, inner;
    SDL_FRect port = view.map(node.rect());
    SDL_Rect box{static_cast<int>(std::floor(port.x)), static_cast<int>(std::floor(port.y)),
                 static_cast<int>(std::ceil(port.x + port.w)) - static_cast<int>(std::floor(port.x)),
                 static_cast<int>(std::ceil(port.y + port.h)) - static_cast<int>(std::floor(port.y))};
    if (e && SDL_IntersectRect(&outer, &box, &inner)) {
        sceneClip_ = inner;
        SDL_RenderSetClipRect(renderer_, &sceneClip_);
        drawTextImage(*e, r, node.label->color());
        sceneClip_ = outer;
        SDL_RenderSetClipRect(renderer_, &sceneClip_);
    }
    const ScrollArea& s = *node.scroll;
    if (s.limitY >= 0) return;
    SDL_FRect track = scrollCue(node, view);
    Color shade = node.label->color();
    fillRect(track, {shade.r, shade.g, shade.b, static_cast<uint8_t>(shade.a / 4)});
    const float shown = node.rect().h / (node.rect().h - s.limitY);
    const float handle = std::max(track.h * shown, std::min(track.h, 24 * view.scale));
    const float along = (track.h - handle) * std::clamp(s.offsetY / s.limitY, 0.f, 1.f);
    fillRect({track.x, track.y + along, track.w, handle}, shade);
}

SDL_FRect Painter::scrollCue(const Node& node, const Viewport& view) const {
    const Rect& r = node.rect();
    return view.map(Rect{r.x + r.w + 4, r.y, 10, r.h});
}

void Painter::drawText(Node& node, const Viewport& view) {
    SDL_FRect r;
    if (TextEntry* e = plainText(node, view, r)) drawTextImage(*e, r, node.text->color);
}

void Painter::drawSlider(const Node& node, const Viewport& view) {
    const Slider& s = *node.slider;
    SDL_FRect r = view.map(node.rect());
    float span = s.max - s.min;
    float f = span != 0 ? std::clamp((s.value - s.min) / span, 0.f, 1.f) : 0.f;
    float th = std::max(10 * view.scale, r.h * 0.3f);
    SDL_FRect track{r.x, r.y + (r.h - th) / 2, r.w, th};
    fillRect(track, kTrack);
    bool ownFill = std::any_of(node.children().begin(), node.children().end(), [](const auto& c) {
        return c->activeSelf() && c->image && startsWith(c->name(), "Fill");
    });
    if (!ownFill) fillRect({track.x, track.y, track.w * f, track.h}, kTrackFill);
    float cx = r.x + r.w * f, cy = r.y + r.h / 2;
    float radius = std::max(r.h * 0.42f, 16 * view.scale);
    fillCircle(cx, cy, radius, {20, 28, 44, 255});
    fillCircle(cx, cy, radius * 0.8f, {255, 255, 255, 255});
}

// A ring round the button the keyboard is on, and the name of the button pointed at (or focused) in a small
// box below it, or above it at the bottom of the screen. Canvas coordinates.
Painter::FocusLook Painter::focusLook(const UiState& ui) const {
    FocusLook look;
    const Node* focus = ui.keyFocus.get();
    if (focus && focus->activeInHierarchy()) {
        look.ring = true;
        look.ringRect = {focus->rect().x - 8, focus->rect().y - 8, focus->rect().w + 16,
                         focus->rect().h + 16};
    }
    const Node* named = ui.hovered.get();
    if (!named || !named->button || named->button->name.empty()) named = look.ring ? focus : nullptr;
    if (!named || !named->activeInHierarchy() || !named->button || named->button->name.empty()) return look;
    look.tip = true;
    look.name = named->button->name;
    const float w = std::min(1200.f, 40 + 18.f * static_cast<float>(look.name.size())), h = 56;
    float x = std::clamp(named->rect().x + named->rect().w / 2 - w / 2, 8.f, kCanvasWidth - 8 - w);
    float y = named->rect().y + named->rect().h + 12;
    if (y + h > kCanvasHeight - 8) y = named->rect().y - h - 12;
    look.tipRect = {x, y, w, h};
    return look;
}

void Painter::drawFocusAndTooltip(const Viewport& view, const UiState& ui) {
    FocusLook look = focusLook(ui);
    if (look.ring) {
        SDL_FRect r = view.map(look.ringRect);
        float t = 6 * view.scale;
        fillRect({r.x, r.y, r.w, t}, kFocus);
        fillRect({r.x, r.y + r.h - t, r.w, t}, kFocus);
        fillRect({r.x, r.y, t, r.h}, kFocus);
        fillRect({r.x + r.w - t, r.y, t, r.h}, kFocus);
    }
    if (!look.tip) return;
    SDL_FRect box = view.map(look.tipRect);
    fillRect(box, kTooltip);
    // Drawn like an immediate-mode label, whose rects are in screen pixels.
    GuiDraw label{
        look.name,
        {box.x / view.guiScaleX, box.y / view.guiScaleY, box.w / view.guiScaleX, box.h / view.guiScaleY},
        TextStyle{"label", static_cast<int>(30 * view.scale / view.guiScaleY), TextAlign::MiddleCenter,
                  kTooltipText}};
    drawGui(label, view);
}

// Dark text on a light field, light text on a dark one.
Color Painter::inputInk(const Node& node) {
    if (node.image) {
        Color b = node.image->color;
        if (0.299f * b.r + 0.587f * b.g + 0.114f * b.b < 140) return {255, 255, 255, 255};
    }
    return kFieldText;
}

void Painter::drawInput(const Node& node, const Viewport& view, const UiState& ui) {
    SDL_FRect r = view.map(node.rect());
    bool focused = ui.focused.get() == &node;
    if (!node.image) fillRect(r, kFieldFill);
    // A field with a picture of its own shows a frame only while it has focus.
    if (focused || !node.image) {
        float border = (focused ? 4 : 2) * view.scale;
        Color frame = focused ? kFocus : kFrame;
        fillRect({r.x, r.y, r.w, border}, frame);
        fillRect({r.x, r.y + r.h - border, r.w, border}, frame);
        fillRect({r.x, r.y, border, r.h}, frame);
        fillRect({r.x + r.w - border, r.y, border, r.h}, frame);
    }

    SDL_FRect unused;
    TextEntry* entry = inputText(node, view, unused);
    if (!entry) return;
    TextEntry& e = *entry;
    Color ink = inputInk(node);
    float pad = 16 * view.scale;
    float room = r.w - 2 * pad;
    float textW = e.layout.runs.empty() ? 0 : static_cast<float>(e.layout.boxW);
    float shift = std::max(0.f, textW + 4 * view.scale - room);  // keep the end of a long text in view
    SDL_Rect clip{static_cast<int>(r.x + pad / 2), static_cast<int>(r.y), static_cast<int>(r.w - pad),
                  static_cast<int>(r.h)};
    SDL_Rect inner;
    if (SDL_IntersectRect(&clip, &sceneClip_, &inner)) {
        SDL_RenderSetClipRect(renderer_, &inner);
        drawTextImage(e, {r.x + pad - shift, r.y, textW, r.h}, ink);
        if (focused && ui.caretOn) {
            float ch = r.h * 0.6f;
            fillRect({r.x + pad - shift + textW + 2 * view.scale, r.y + (r.h - ch) / 2, 3 * view.scale, ch},
                     ink);
        }
        SDL_RenderSetClipRect(renderer_, &sceneClip_);
    }
}

void Painter::drawConnectors(const Node& node, const Viewport& view) {
    for (const Connector& c : node.connectors) {
        const Node* a = c.from.get();
        const Node* b = c.to.get();
        if (!a || !b || !a->activeInHierarchy() || !b->activeInHierarchy()) continue;
        SDL_FRect ra = view.map(a->rect()), rb = view.map(b->rect());
        thickLine(ra.x + ra.w / 2, ra.y + ra.h / 2, rb.x + rb.w / 2, rb.y + rb.h / 2, c.width * view.scale,
                  c.color);
    }
}

void Painter::drawGui(const GuiDraw& d, const Viewport& view) {
    SDL_FRect r;
    if (TextEntry* e = guiText(d, view, r)) drawTextImage(*e, r, d.style.color);
}

LabelLayoutInfo Painter::layoutOf(const Node& node, float scale) {
    LabelLayoutInfo info;
    if (!node.label && !node.text) return info;
    LayoutRequest req;
    req.width = toPx(node.rect().w * scale);
    req.height = toPx(node.rect().h * scale);
    if (node.label && node.scroll)
        req.height = toPx((node.rect().h - std::min(node.scroll->limitY, 0.f)) * scale);
    std::vector<TextSpan> spans;
    if (node.label) {
        req.maxPx = toPx(node.label->maxSize() * scale);
        req.minPx = toPx(labelFloor(*node.label) * scale);
        req.breakLongWords = node.label->minSize() > 0;
        spans = parseRichText(node.label->text()).spans;
    } else {
        req.maxPx = req.minPx = toPx(node.text->size * scale);
        spans = {TextSpan{node.text->text, std::nullopt}};
    }
    TextLayout l = layoutText(fonts_, std::move(spans), req);
    info.fontSize = static_cast<float>(l.px) / scale;
    info.lines = l.lines;
    info.fits = l.fits;
    return info;
}

namespace {
// A see-through fill is copied from a tile of its colour, this size, as often as it takes.
constexpr int kFlatTileW = 256, kFlatTileH = 128;
constexpr size_t kMaxFlatTiles = 8;
}  // namespace

SDL_Texture* Painter::flatTile(Color c) {
    uint32_t key = static_cast<uint32_t>(c.r << 24 | c.g << 16 | c.b << 8 | c.a);
    auto it = flatTiles_.find(key);
    if (it != flatTiles_.end()) return it->second.get();
    if (flatTiles_.size() >= kMaxFlatTiles) flatTiles_.clear();
    Pixels tile(SDL_CreateRGBSurfaceWithFormat(0, kFlatTileW, kFlatTileH, 32, SDL_PIXELFORMAT_RGB888));
    if (!tile) return nullptr;
    SDL_FillRect(tile.get(), nullptr, SDL_MapRGB(tile->format, c.r, c.g, c.b));
    TexturePtr t(SDL_CreateTextureFromSurface(renderer_, tile.get()));
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t.get(), c.a);
    return flatTiles_.emplace(key, std::move(t)).first->second.get();
}

void Painter::fillRect(const SDL_FRect& r, Color c) {
    if (c.a == 0) return;
    if (c.a < 255 && outputFormat_ == SDL_PIXELFORMAT_RGB888) {
        // The software renderer blends a see-through fill one channel at a time, but a picture with one
        // alpha for all its pixels two pixels at a time: the fill is copied from a tile of its colour.
        if (SDL_Texture* tile = flatTile(c)) {
            // Whole pixels as the renderer takes a fill's rect: its corner and size cut to integers.
            SDL_Rect to{static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
                        std::max(static_cast<int>(r.h), 1)};
            SDL_Rect clip;
            SDL_RenderGetClipRect(renderer_, &clip);
            bool clipped = !SDL_RectEmpty(&clip);
            for (int y = to.y; y < to.y + to.h; y += kFlatTileH)
                for (int x = to.x; x < to.x + to.w; x += kFlatTileW) {
                    SDL_Rect piece{x, y, std::min(kFlatTileW, to.x + to.w - x),
                                   std::min(kFlatTileH, to.y + to.h - y)};
                    if (clipped && !SDL_HasIntersection(&piece, &clip)) continue;
                    SDL_Rect from{0, 0, piece.w, piece.h};
                    SDL_RenderCopy(renderer_, tile, &from, &piece);
                }
            return;
        }
    }
    // An opaque fill needs no blending, which the software renderer does pixel by pixel.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &r);
}

void Painter::fillCircle(float cx, float cy, float radius, Color c) {
    constexpr int kSegments = 40;
    SDL_Vertex v[kSegments + 1];
    int idx[kSegments * 3];
    SDL_Color col{c.r, c.g, c.b, c.a};
    v[0] = {{cx, cy}, col, {0, 0}};
    for (int i = 0; i < kSegments; ++i) {
        float a = static_cast<float>(i) * 2 * static_cast<float>(M_PI) / kSegments;
        v[i + 1] = {{cx + radius * std::cos(a), cy + radius * std::sin(a)}, col, {0, 0}};
        idx[i * 3] = 0;
        idx[i * 3 + 1] = i + 1;
        idx[i * 3 + 2] = (i + 1) % kSegments + 1;
    }
    SDL_RenderGeometry(renderer_, nullptr, v, kSegments + 1, idx, kSegments * 3);
}

void Painter::thickLine(float x0, float y0, float x1, float y1, float width, Color c) {
    float dx = x1 - x0, dy = y1 - y0;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return;
    float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    SDL_Color col{c.r, c.g, c.b, c.a};
    SDL_Vertex v[4] = {{{x0 + nx, y0 + ny}, col, {0, 0}},
                       {{x1 + nx, y1 + ny}, col, {0, 0}},
                       {{x1 - nx, y1 - ny}, col, {0, 0}},
                       {{x0 - nx, y0 - ny}, col, {0, 0}}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

}  // namespace scene
