// The painter: walks the scene in hierarchy order and draws every widget of the nodes active in hierarchy,
// then the immediate-mode draws of the frame.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/render_internal.h"
#include "scene/animation.h"
#include "scene/engine.h"
#include "scene/gui.h"

namespace scene {
namespace {

constexpr float kMinLabelSize = 12;    // reference pixels: the smallest a label shrinks to
constexpr float kGuiDefaultSize = 32;  // screen pixels: the skin's default font size
// A text not drawn this frame keeps its textures for a while, in case it shows again (a panel stepped back
// to), but never for long and never beyond a budget: walking through the panels must not pile them up.
constexpr long kForgetAfterFrames = 60;
constexpr size_t kIdleTextBytes = 16u << 20;
constexpr size_t kIdlePictureBytes = 24u << 20;
constexpr Color kPlate{52, 84, 132, 255};
constexpr Color kTrack{255, 255, 255, 70};
constexpr Color kTrackFill{86, 196, 132, 255};
constexpr Color kFieldFill{246, 248, 252, 255};
constexpr Color kFieldText{20, 24, 34, 255};
constexpr Color kFocus{64, 156, 255, 255};
constexpr Color kTooltip{8, 12, 22, 235};
constexpr Color kTooltipText{240, 244, 250, 255};
constexpr Color kFrame{110, 122, 146, 255};
constexpr Color kCanvas{16, 20, 28, 255};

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

}  // namespace

Viewport Viewport::letterbox(int outW, int outH) {
    Viewport v;
    v.outW = outW;
    v.outH = outH;
    v.scale = std::min(outW / 1920.f, outH / 1080.f);
    v.offsetX = std::floor((outW - 1920 * v.scale) / 2);
    v.offsetY = std::floor((outH - 1080 * v.scale) / 2);
    return v;
}

Painter::Painter(Engine& engine, SDL_Renderer* renderer, RenderAssets assets)
    : engine_(engine), renderer_(renderer), assets_(std::move(assets)), fonts_(assets_.fontDir) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Painter::~Painter() = default;

namespace {

// FNV-1a over what a frame draws.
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

void hashNode(const Node& n, Hasher& h) {
    if (!n.activeSelf()) return;
    h.add(&n);
    h.add(n.rect);
    h.add(n.rotation.w), h.add(n.rotation.x), h.add(n.rotation.y), h.add(n.rotation.z);
    if (n.image) h.add(n.image->sprite), h.add(n.image->color);
    if (n.label) h.add(n.label->revision()), h.add(n.label->color()), h.add(n.label->maxSize());
    if (n.text) h.add(n.text->text), h.add(n.text->color), h.add(n.text->size);
    if (n.slider) h.add(n.slider->value), h.add(n.slider->min), h.add(n.slider->max);
    if (n.input) h.add(n.input->text);
    if (n.sprite || n.animator) h.add(shownSprite(n)), h.add(n.sprite ? n.sprite->color : Color{});
    for (const Connector& c : n.connectors)
        h.add(c.from.get()), h.add(c.to.get()), h.add(c.width), h.add(c.color);
    h.add(n.childCount());
    for (const auto& c : n.children()) hashNode(*c, h);
}

}  // namespace

uint64_t Painter::signature(const Viewport& view, const UiState& ui) const {
    Hasher h;
    h.add(view.scale), h.add(view.offsetX), h.add(view.offsetY), h.add(view.outW), h.add(view.outH);
    h.add(view.guiScaleX), h.add(view.guiScaleY);
    h.add(ui.hovered.get()), h.add(ui.pressed.get()), h.add(ui.focused.get()), h.add(ui.caretOn);
    h.add(ui.keyFocus.get());
    h.add(engine_.reloadCount());
    h.add(engine_.hasScene());
    if (engine_.hasScene()) hashNode(engine_.scene().root(), h);
    for (const GuiDraw& d : engine_.gui().draws()) {
        h.add(d.text), h.add(d.rect), h.add(d.style.fontSize), h.add(d.style.color);
        h.add(static_cast<int>(d.style.alignment));
    }
    return h.value();
}

bool Painter::paint(const Viewport& view, const UiState& ui, bool outputKept) {
    uint64_t sig = signature(view, ui);
    if (outputKept && frame_ > 0 && sig == lastSignature_) {
        ++stats_.unchanged;
        return false;
    }
    lastSignature_ = sig;
    ++frame_;
    ++stats_.frames;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_FRect canvas = view.map({0, 0, 1920, 1080});
    if (canvas.x > 0 || canvas.y > 0 || canvas.w < view.outW || canvas.h < view.outH) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the letterbox bars
        SDL_RenderClear(renderer_);
    }
    canvasClip_ = {static_cast<int>(std::floor(canvas.x)), static_cast<int>(std::floor(canvas.y)),
                   static_cast<int>(std::ceil(canvas.w)), static_cast<int>(std::ceil(canvas.h))};
    SDL_RenderSetClipRect(renderer_, &canvasClip_);
    fillRect(canvas, kCanvas);
    if (engine_.hasScene()) {
        for (const auto& child : engine_.scene().root().children()) drawNode(*child, view, ui, nullptr);
    }
    drawFocusAndTooltip(view, ui);
    SDL_RenderSetClipRect(renderer_, nullptr);
    for (const GuiDraw& d : engine_.gui().draws()) drawGui(d, view);
    forgetIdle();
    std::erase_if(guiTexts_, [&](const auto& kv) { return kv.second.lastFrame < frame_ - 2; });
    return true;
}

size_t Painter::TextEntry::bytes() const {
    auto size = [](const auto& p) {
        return p ? static_cast<size_t>(p->w) * static_cast<size_t>(p->h) * 4 : 0;
    };
    return (size(image.plain) + size(image.coloured)) *
           2;  // the layers and, as much again, the tinted texture
}

void Painter::forgetIdle() {
    std::vector<std::pair<long, const void*>> idle;
    for (const auto& [key, e] : texts_)
        if (e.lastFrame < frame_) idle.push_back({e.lastFrame, key});
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    size_t bytes = 0;
    for (const auto& [last, key] : idle) {
        bytes += texts_.at(key).bytes();
        if (last < frame_ - kForgetAfterFrames || bytes > kIdleTextBytes) texts_.erase(key);
    }
    std::vector<std::pair<long, std::string>> idlePictures;
    for (const auto& [key, b] : baked_)
        if (b.lastFrame < frame_) idlePictures.push_back({b.lastFrame, key});
    std::sort(idlePictures.begin(), idlePictures.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    bytes = 0;
    for (const auto& [last, key] : idlePictures) {
        bytes += baked_.at(key).bytes;
        if (last < frame_ - kForgetAfterFrames || bytes > kIdlePictureBytes) baked_.erase(key);
    }
}

void Painter::drawNode(Node& node, const Viewport& view, const UiState& ui, const Slider* parentSlider) {
    if (!node.activeSelf()) return;
    if (node.image || node.button) drawImage(node, view, ui, parentSlider);
    if (node.sprite || node.animator) drawSpriteRenderer(node, view);
    if (node.slider) drawSlider(node, view);
    if (node.input) drawInput(node, view, ui);
    if (node.label) drawLabel(node, view);
    if (node.text) drawText(node, view);
    if (!node.connectors.empty()) drawConnectors(node, view);
    const Slider* slider = node.slider ? &*node.slider : nullptr;
    for (const auto& child : node.children()) drawNode(*child, view, ui, slider);
}

void Painter::drawImage(const Node& node, const Viewport& view, const UiState& ui,
                        const Slider* parentSlider) {
    Color c = node.image ? node.image->color : kPlate;
    Rect rect = node.rect;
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
    drawPicture(node.image ? node.image->sprite : std::string(), s, r, node.rotation, c, pressed ? 200 : 255,
                crop);
}

void Painter::drawSpriteRenderer(const Node& node, const Viewport& view) {
    std::string name = shownSprite(node);
    Color c = node.sprite ? node.sprite->color : Color{};
    if (name.empty() || c.a == 0) return;
    drawPicture(name, sprite(name), view.map(node.rect), node.rotation, c, 255, 1);
}

void Painter::drawPicture(const std::string& name, const Sprite* s, const SDL_FRect& r, const Quaternion& q,
                          Color c, uint8_t topShade, float crop) {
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
        if (SDL_Texture* t = baked(name, *s, w, h, c, topShade, crop))
            SDL_RenderCopy(renderer_, t, nullptr, &dst);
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
        v[i].tex_coord = {uv[i][0], uv[i][1]};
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
    Sprite& own = const_cast<Sprite&>(*s);
    draw(turnedTexture(own, false), {c.r, c.g, c.b, c.a});
    if (s->top) draw(turnedTexture(own, true), {topShade, topShade, topShade, c.a});
}

SDL_Texture* Painter::baked(const std::string& name, const Sprite& s, int w, int h, Color tint,
                            uint8_t topShade, float crop) {
    std::string key = name;
    key += '@' + std::to_string(w) + 'x' + std::to_string(h) + '/' + std::to_string(tint.r) + ',' +
           std::to_string(tint.g) + ',' + std::to_string(tint.b) + ',' + std::to_string(tint.a) + '/' +
           std::to_string(topShade) + '/' + std::to_string(static_cast<int>(std::lround(crop * 10000)));
    Baked& b = baked_[key];
    b.lastFrame = frame_;
    if (!b.texture) {
        // The tinted picture and, over it, its untinted top layer: one copy per frame instead of two.
        bool opaque = false, topOpaque = false;
        Pixels pixels = bakePicture(s.base.get(), w, h, tint, crop, opaque);
        if (!pixels) return nullptr;
        if (s.top) {
            Pixels top =
                bakePicture(s.top.get(), w, h, {topShade, topShade, topShade, tint.a}, crop, topOpaque);
            if (top) blendInto(pixels.get(), top.get(), 0, 0);
            opaque = opaque || topOpaque;
        }
        b.texture.reset(SDL_CreateTextureFromSurface(renderer_, pixels.get()));
        if (!b.texture) return nullptr;
        SDL_SetTextureBlendMode(b.texture.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        b.bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    }
    return b.texture.get();
}

SDL_Texture* Painter::turnedTexture(Sprite& s, bool top) {
    TexturePtr& t = top ? s.topTexture : s.baseTexture;
    SDL_Surface* src = top ? s.top.get() : s.base.get();
    if (!t && src) {
        t.reset(SDL_CreateTextureFromSurface(renderer_, src));
        if (t) SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    }
    return t.get();
}

Painter::Sprite* Painter::sprite(const std::string& name) {
    auto it = sprites_.find(name);
    if (it == sprites_.end()) {
        Sprite s;
        if (safeSpriteName(name)) {
            auto load = [&](const std::string& file) -> Pixels {
                Pixels loaded(IMG_Load((assets_.artDir + "/" + file).c_str()));
                if (!loaded) return nullptr;
                return Pixels(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
            };
            s.base = load(name + ".png");
            if (s.base) s.top = load(name + "+top.png");
        }
        if (!s.base)
            engine_.log().write("renderer: no sprite \"" + name + "\" in " + assets_.artDir +
                                "; drawing a tinted rectangle");
        it = sprites_.emplace(name, std::move(s)).first;
    }
    return it->second.base ? &it->second : nullptr;
}

bool Painter::centredLabel(const Node& node) const {
    return node.button || (node.parent() && node.parent()->button);
}

Painter::TextEntry& Painter::textEntry(const void* key, Node* node) {
    TextEntry& e = texts_[key];
    if (e.node.get() != node) {
        e = TextEntry{};
        e.node = node ? node->handle() : NodeRef{};
        e.revision = ~0u;
    }
    e.lastFrame = frame_;
    return e;
}

void Painter::drawTextImage(TextEntry& e, const SDL_FRect& rect, Color colour) {
    if (colour.a == 0 || (!e.image.plain && !e.image.coloured)) return;
    if (!e.tintValid || !(e.tint == colour)) {
        Pixels pixels = tintText(e.image, colour);
        e.tinted.reset(pixels ? SDL_CreateTextureFromSurface(renderer_, pixels.get()) : nullptr);
        if (e.tinted) SDL_SetTextureBlendMode(e.tinted.get(), SDL_BLENDMODE_BLEND);
        e.tint = colour;
        e.tintValid = true;
    }
    if (!e.tinted) return;
    SDL_Rect dst{static_cast<int>(std::lround(rect.x)) + e.layout.boxX,
                 static_cast<int>(std::lround(rect.y)) + e.layout.boxY, e.layout.boxW, e.layout.boxH};
    SDL_RenderCopy(renderer_, e.tinted.get(), nullptr, &dst);
}

void Painter::drawLabel(Node& node, const Viewport& view) {
    const RichLabel& label = *node.label;
    SDL_FRect r = view.map(node.rect);
    bool centred = centredLabel(node);
    if (centred && node.button) r = inset(r, view.scale);
    TextEntry& e = textEntry(&label, &node);
    int w = toPx(r.w), h = toPx(r.h), px = toPx(label.maxSize() * view.scale);
    if (e.revision != label.revision() || e.w != w || e.h != h || e.px != px || e.centred != centred) {
        bool sameText = e.revision != ~0u && e.text == label.text() && e.size == label.maxSize() &&
                        e.w == w && e.h == h && e.px == px && e.centred == centred;
        if (sameText) {
            ++stats_.recolours;  // only the colour changed: the textures are tinted as they are drawn
        } else {
            ++stats_.layouts;
            LayoutRequest req;
            req.maxPx = px;
            req.minPx = toPx(std::min(label.maxSize(), kMinLabelSize) * view.scale);
            req.width = w;
            req.height = h;
            req.h = centred ? HAlign::Centre : HAlign::Left;
            req.v = centred ? VAlign::Middle : VAlign::Top;
            e.layout = layoutText(fonts_, parseRichText(label.text()).spans, req);
            e.image = renderLayout(fonts_, e.layout);
            e.tintValid = false;
            e.text = label.text();
            e.size = label.maxSize();
            e.w = w;
            e.h = h;
            e.px = px;
            e.centred = centred;
        }
        e.revision = label.revision();
    }
    drawTextImage(e, r, label.color());
}

void Painter::drawText(Node& node, const Viewport& view) {
    const TextLabel& text = *node.text;
    SDL_FRect r = view.map(node.rect);
    bool centred = centredLabel(node);
    if (centred && node.button) r = inset(r, view.scale);
    TextEntry& e = textEntry(&text, &node);
    int w = toPx(r.w), h = toPx(r.h), px = toPx(text.size * view.scale);
    if (e.revision == ~0u || e.text != text.text || e.w != w || e.h != h || e.px != px ||
        e.centred != centred) {
        ++stats_.layouts;
        LayoutRequest req;
        req.maxPx = req.minPx = px;
        req.width = w;
        req.height = h;
        req.h = centred ? HAlign::Centre : HAlign::Left;
        req.v = centred ? VAlign::Middle : VAlign::Top;
        e.layout = layoutText(fonts_, {TextSpan{text.text, std::nullopt}}, req);
        e.image = renderLayout(fonts_, e.layout);
        e.tintValid = false;
        e.text = text.text;
        e.w = w;
        e.h = h;
        e.px = px;
        e.centred = centred;
        e.revision = 0;
    }
    drawTextImage(e, r, text.color);
}

void Painter::drawSlider(const Node& node, const Viewport& view) {
    const Slider& s = *node.slider;
    SDL_FRect r = view.map(node.rect);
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
// box below it, or above it at the bottom of the screen.
void Painter::drawFocusAndTooltip(const Viewport& view, const UiState& ui) {
    const Node* focus = ui.keyFocus.get();
    if (focus && focus->activeInHierarchy()) {
        SDL_FRect r =
            view.map({focus->rect.x - 8, focus->rect.y - 8, focus->rect.w + 16, focus->rect.h + 16});
        float t = 6 * view.scale;
        fillRect({r.x, r.y, r.w, t}, kFocus);
        fillRect({r.x, r.y + r.h - t, r.w, t}, kFocus);
        fillRect({r.x, r.y, t, r.h}, kFocus);
        fillRect({r.x + r.w - t, r.y, t, r.h}, kFocus);
    }
    const Node* named = ui.hovered.get();
    if (!named || !named->button || named->button->name.empty()) named = focus;
    if (!named || !named->activeInHierarchy() || !named->button || named->button->name.empty()) return;
    const std::string& name = named->button->name;
    const float w = std::min(1200.f, 40 + 18.f * static_cast<float>(name.size())), h = 56;
    float x = std::clamp(named->rect.x + named->rect.w / 2 - w / 2, 8.f, 1912 - w);
    float y = named->rect.y + named->rect.h + 12;
    if (y + h > 1072) y = named->rect.y - h - 12;
    SDL_FRect box = view.map({x, y, w, h});
    fillRect(box, kTooltip);
    // Drawn like an immediate-mode label, whose rects are in screen pixels.
    GuiDraw label{
        name,
        {box.x / view.guiScaleX, box.y / view.guiScaleY, box.w / view.guiScaleX, box.h / view.guiScaleY},
        TextStyle{"label", static_cast<int>(30 * view.scale / view.guiScaleY), TextAlign::MiddleCenter,
                  kTooltipText}};
    drawGui(label, view);
}

void Painter::drawInput(const Node& node, const Viewport& view, const UiState& ui) {
    const InputField& field = *node.input;
    SDL_FRect r = view.map(node.rect);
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

    TextEntry& e = textEntry(&field, const_cast<Node*>(&node));
    int px = toPx(std::clamp(node.rect.h * 0.5f, 24.f, 48.f) * view.scale);
    int h = toPx(r.h);
    if (e.revision == ~0u || e.text != field.text || e.px != px || e.h != h) {
        ++stats_.layouts;
        LayoutRequest req;
        req.maxPx = req.minPx = px;
        req.width = 1 << 20;  // one line: the field scrolls instead of wrapping
        req.height = h;
        req.v = VAlign::Middle;
        std::string oneLine = field.text;
        std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
        e.layout = layoutText(fonts_, {TextSpan{oneLine, std::nullopt}}, req);
        e.image = renderLayout(fonts_, e.layout);
        e.tintValid = false;
        e.text = field.text;
        e.px = px;
        e.h = h;
        e.revision = 0;
    }
    // Dark text on a light field, light text on a dark one.
    Color ink = kFieldText;
    if (node.image) {
        Color b = node.image->color;
        if (0.299f * b.r + 0.587f * b.g + 0.114f * b.b < 140) ink = {255, 255, 255, 255};
    }
    float pad = 16 * view.scale;
    float room = r.w - 2 * pad;
    float textW = e.layout.runs.empty() ? 0 : static_cast<float>(e.layout.boxW);
    float shift = std::max(0.f, textW + 4 * view.scale - room);  // keep the end of a long text in view
    SDL_Rect clip{static_cast<int>(r.x + pad / 2), static_cast<int>(r.y), static_cast<int>(r.w - pad),
                  static_cast<int>(r.h)};
    SDL_Rect inner;
    if (SDL_IntersectRect(&clip, &canvasClip_, &inner)) {
        SDL_RenderSetClipRect(renderer_, &inner);
        drawTextImage(e, {r.x + pad - shift, r.y, textW, r.h}, ink);
        if (focused && ui.caretOn) {
            float ch = r.h * 0.6f;
            fillRect({r.x + pad - shift + textW + 2 * view.scale, r.y + (r.h - ch) / 2, 3 * view.scale, ch},
                     ink);
        }
        SDL_RenderSetClipRect(renderer_, &canvasClip_);
    }
}

void Painter::drawConnectors(const Node& node, const Viewport& view) {
    for (const Connector& c : node.connectors) {
        const Node* a = c.from.get();
        const Node* b = c.to.get();
        if (!a || !b || !a->activeInHierarchy() || !b->activeInHierarchy()) continue;
        SDL_FRect ra = view.map(a->rect), rb = view.map(b->rect);
        thickLine(ra.x + ra.w / 2, ra.y + ra.h / 2, rb.x + rb.w / 2, rb.y + rb.h / 2, c.width * view.scale,
                  c.color);
    }
}

void Painter::drawGui(const GuiDraw& d, const Viewport& view) {
    SDL_FRect r{d.rect.x * view.guiScaleX, d.rect.y * view.guiScaleY, d.rect.w * view.guiScaleX,
                d.rect.h * view.guiScaleY};
    int w = toPx(r.w), h = toPx(r.h);
    int px = toPx((d.style.fontSize > 0 ? d.style.fontSize : kGuiDefaultSize) * view.guiScaleY);
    std::string key = d.text;
    key += '\x1f' + std::to_string(w) + 'x' + std::to_string(h) + '@' + std::to_string(px) + '/' +
           std::to_string(static_cast<int>(d.style.alignment));
    TextEntry& e = guiTexts_[key];
    e.lastFrame = frame_;
    if (e.px == 0) {
        LayoutRequest req;
        req.maxPx = req.minPx = px;
        req.width = w;
        req.height = h;
        req.h = hAlign(d.style.alignment);
        req.v = vAlign(d.style.alignment);
        e.layout = layoutText(fonts_, {TextSpan{d.text, std::nullopt}}, req);
        e.image = renderLayout(fonts_, e.layout);
        e.tintValid = false;
        e.px = px;
    }
    drawTextImage(e, r, d.style.color);
}

LabelLayoutInfo Painter::layoutOf(const Node& node, float scale) {
    LabelLayoutInfo info;
    if (!node.label && !node.text) return info;
    LayoutRequest req;
    req.width = toPx(node.rect.w * scale);
    req.height = toPx(node.rect.h * scale);
    std::vector<TextSpan> spans;
    if (node.label) {
        req.maxPx = toPx(node.label->maxSize() * scale);
        req.minPx = toPx(std::min(node.label->maxSize(), kMinLabelSize) * scale);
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

void Painter::fillRect(const SDL_FRect& r, Color c) {
    if (c.a == 0) return;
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
