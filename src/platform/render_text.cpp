// Fonts and text layout: words wrapped in a rect, line feeds, tab columns, and the largest size that fits.
#include <SDL_ttf.h>
#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/render_internal.h"
#include "scene/input_file.h"
#include "scene/sanitizers.h"

namespace scene {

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

namespace {

// Code keeps upright faces: italic code is set like the rest of its line.
constexpr const char* kFaceFiles[8] = {
    "DejaVuSans.ttf",     "DejaVuSans-Bold.ttf",     "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf",
    "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono.ttf",     "DejaVuSansMono-Bold.ttf"};
// Behind a line of code: a quiet darker band, and the code itself in a light grey of its own.
constexpr Color kCodeBackground{6, 10, 20, 120};
constexpr Color kCodeText{232, 238, 248, 255};
// Enough for four faces at the handful of sizes a screen uses; a size search opens a few more for a moment.
constexpr size_t kMaxOpenFonts = 40;

// The font library is shared by the font sets of every thread: starting it, and opening and closing faces,
// are one at a time (each face itself is used by one thread only).
std::mutex& fontLibrary() {
    static std::mutex m;
    return m;
}

template <class Surface>
auto rowOf(Surface* s, int y) {
    using Byte = std::conditional_t<std::is_const_v<Surface>, const uint8_t, uint8_t>;
    using Pixel = std::conditional_t<std::is_const_v<Surface>, const uint32_t, uint32_t>;
    return reinterpret_cast<Pixel*>(static_cast<Byte*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
}

// `src`'s colour with alpha `sa` over `dst`'s with alpha `da` (straight alpha, their own alpha bytes
// ignored), for the pixels where both show: neither alpha is 0.
uint32_t mixOver(uint32_t src, uint32_t sa, uint32_t dst, uint32_t da) {
    uint32_t keep = da * (255 - sa) / 255;
    uint32_t oa = sa + keep;
    auto mix = [&](int shift) {
        uint32_t sc = (src >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
        return ((sc * sa + dc * keep) / oa) << shift;
    };
    return (oa << 24) | mix(16) | mix(8) | mix(0);
}

// Source-over of a straight-alpha ARGB8888 surface (as the font library draws them) onto another at (dx, dy).
void blendInto(SDL_Surface* dst, const SDL_Surface* src, int dx, int dy) {
    for (int y = 0; y < src->h; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= dst->h) continue;
        const uint32_t* s = rowOf(src, y);
        uint32_t* d = rowOf(dst, ty);
        for (int x = 0; x < src->w; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= dst->w) continue;
            uint32_t sp = s[x];
            uint32_t sa = sp >> 24;
            if (sa == 0) continue;
            uint32_t dp = d[tx];
            uint32_t da = dp >> 24;
            if (sa == 255 || da == 0) {
                d[tx] = sp;
                continue;
            }
            d[tx] = mixOver(sp, sa, dp, da);
        }
    }
}

void fillSurface(SDL_Surface* dst, int x, int y, int w, int h, Color c) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(dst, &r, SDL_MapRGBA(dst->format, c.r, c.g, c.b, c.a));
}

}  // namespace

std::string defaultFontDir() {
    if (const char* dir = std::getenv("MENTOREL_FONTS"); dir && *dir) return dir;
    return "/usr/share/fonts/truetype/dejavu";
}

FontFile::FontFile(const std::string& path) {
    // Through the input file rules: a font path that is a FIFO or a device is refused, never waited on.
    auto refuse = [&](const std::string& why) {
        throw std::runtime_error("cannot read the font " + path + ": " + why +
                                 " (install fonts-dejavu-core and fonts-dejavu-extra)");
    };
    scene::InputFile file;
    std::string why;
    if (scene::InputFile::open(path, kMaxFontBytes, file, why) != scene::InputFile::Outcome::Opened)
        refuse(why);
    if (file.size() == 0) refuse("it is empty");
#ifndef __EMSCRIPTEN__
    // The browser's files live in memory already: there they are read as they are.
    void* at = ::mmap(nullptr, file.size(), PROT_READ, MAP_PRIVATE, file.fd(), 0);
    if (at != MAP_FAILED) {
        mapped_ = at;
        size_ = file.size();
        return;
    }
#endif
    std::string bytes;
    if (!file.readAll(bytes, why)) refuse(why);
    bytes_.assign(bytes.begin(), bytes.end());
    size_ = bytes_.size();
}

FontFile::~FontFile() {
#ifndef __EMSCRIPTEN__
    if (mapped_) ::munmap(mapped_, size_);
#endif
}

namespace {
// A font file is mapped once in the process however many font sets (one a thread) use it: read only, it is
// shared as it is, and its pages are resident once.
std::shared_ptr<const FontFile> sharedFontFile(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<const FontFile>> files;
    std::lock_guard lock(mutex);
    std::weak_ptr<const FontFile>& slot = files[path];
    if (std::shared_ptr<const FontFile> file = slot.lock()) return file;
    auto file = std::make_shared<const FontFile>(path);
    slot = file;
    return file;
}
}  // namespace

FontSet::FontSet(const std::string& dir) {
    std::lock_guard lock(fontLibrary());
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("cannot start the font library: ") + TTF_GetError());
    try {
        for (int i = 0; i < 8; ++i) files_[i] = sharedFontFile(dir + "/" + kFaceFiles[i]);
        const std::string fallback = dir + "/" + kFallbackFace;
        fallback_ = ::access(fallback.c_str(), R_OK) == 0;
        if (fallback_) files_[Fallback] = sharedFontFile(fallback);
    } catch (...) {
        TTF_Quit();
        throw;
    }
}

FontSet::~FontSet() {
    std::lock_guard lock(fontLibrary());
    for (auto& o : open_) TTF_CloseFont(o.font);
    TTF_Quit();
}

TTF_Font* FontSet::get(int style, int px) {
    px = std::clamp(px, 1, 1000);
    ++tick_;
    for (auto& o : open_) {
        if (o.style == style && o.px == px) {
            o.used = tick_;
            return o.font;
        }
    }
    if (open_.size() >= kMaxOpenFonts) {
        auto oldest = std::min_element(open_.begin(), open_.end(),
                                       [](const Open& a, const Open& b) { return a.used < b.used; });
        std::lock_guard lock(fontLibrary());
        TTF_CloseFont(oldest->font);
        open_.erase(oldest);
    }
    const FontFile& file = *files_[style == Fallback ? Fallback : style & 7];
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    TTF_Font* font = nullptr;
    if (rw) {
        std::lock_guard lock(fontLibrary());
        font = TTF_OpenFontRW(rw, 1, px);
    }
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    open_.push_back({style, px, font, tick_});
    return font;
}

void FontSet::closeAll() {
    std::lock_guard lock(fontLibrary());
    for (auto& o : open_) TTF_CloseFont(o.font);
    open_.clear();
}

int FontSet::width(int face, int px, const std::string& text) {
    TTF_Font* font = get(face, px);
    if (!font) return -1;
    int w = 0, h = 0;
    return text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0 ? 0 : w;
}

int FontSet::lineSkip(int face, int px) {
    TTF_Font* font = get(face, px);
    return font ? TTF_FontLineSkip(font) : 0;
}

int FontSet::faceFor(int style, const std::string& text) {
    if (!fallback_ || style == Fallback) return style;
    TTF_Font* font = get(style, 16);  // which characters a face holds does not depend on the size
    if (!font) return style;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        if (code >= 0x20 && !TTF_GlyphIsProvided32(font, code)) return Fallback;
    }
    return style;
}

TextImage renderLayout(FontSet& fonts, const TextLayout& layout) {
    TextImage out;
    auto surface = [&] {
        return Pixels(
            SDL_CreateRGBSurfaceWithFormat(0, layout.boxW, layout.boxH, 32, SDL_PIXELFORMAT_ARGB8888));
    };
    TTF_Font* regular = fonts.get(FontSet::Regular, layout.px);
    int baseAscent = regular ? TTF_FontAscent(regular) : layout.px;
    int lineSkip = regular ? TTF_FontLineSkip(regular) : layout.px;
    // Code lines take their band first, in the layer with colours of its own, and their text over it.
    int lastBand = -1;
    for (const LaidRun& run : layout.runs) {
        if (!layout.spans[run.span].code || run.y == lastBand) continue;
        if (!out.coloured) out.coloured = surface();
        if (out.coloured) fillSurface(out.coloured.get(), 0, run.y, layout.boxW, lineSkip, kCodeBackground);
        lastBand = run.y;
    }
    for (const LaidRun& run : layout.runs) {
        const TextSpan& span = layout.spans[run.span];
        Pixels& group = span.color || span.code ? out.coloured : out.plain;
        if (!group) group = surface();
        Color c = span.color.value_or(span.code ? kCodeText : Color{255, 255, 255, 255});
        TTF_Font* font = fonts.get(fonts.faceFor(fontStyleOf(span), span.text), layout.px);
        if (!group || !font) continue;
        int y = run.y + baseAscent - TTF_FontAscent(font);
        int width = run.w;
        if (run.text.find_first_not_of(' ') != std::string::npos) {
            if (Pixels glyphs{
                    TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{c.r, c.g, c.b, c.a})}) {
                blendInto(group.get(), glyphs.get(), run.x, y);
                width = glyphs->w;
            }
        }
        int thickness = std::max(1, layout.px / 14);
        if (span.underline)
            fillSurface(group.get(), run.x, run.y + baseAscent + std::max(1, layout.px / 10), width,
                        thickness, c);
        if (span.strike)
            fillSurface(group.get(), run.x, run.y + baseAscent - layout.px * 30 / 100, width, thickness, c);
    }
    return out;
}

void tintText(const TextImage& image, Color c, void* out, int pitch) {
    SDL_Surface* any = image.plain ? image.plain.get() : image.coloured.get();
    if (!any) return;
    const uint32_t rgb = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    for (int y = 0; y < any->h; ++y) {
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + y * pitch);
        const uint32_t* plain =
            image.plain ? rowOf(static_cast<const SDL_Surface*>(image.plain.get()), y) : nullptr;
        const uint32_t* coloured =
            image.coloured ? rowOf(static_cast<const SDL_Surface*>(image.coloured.get()), y) : nullptr;
        if (!coloured) {
            // Most texts have no colours of their own: a plain pass the compiler can do many pixels at a
            // time.
            if (c.a == 255) {
                for (int x = 0; x < any->w; ++x) d[x] = (plain[x] & 0xFF000000u) | rgb;
            } else {
                for (int x = 0; x < any->w; ++x) d[x] = ((plain[x] >> 24) * c.a / 255) << 24 | rgb;
            }
            continue;
        }
        for (int x = 0; x < any->w; ++x) {
            // The plain layer is white: its alpha is all there is to it.
            uint32_t pa = plain ? (plain[x] >> 24) * c.a / 255 : 0;
            uint32_t sp = coloured[x];
            uint32_t sa = (sp >> 24) * c.a / 255;
            // Where only one layer has ink, or the coloured one covers the plain one, nothing is mixed: a
            // code band is one colour over the whole line.
            if (sa == 0) {
                d[x] = (pa << 24) | rgb;
                continue;
            }
            if (sa == 255 || pa == 0) {
                d[x] = (sa << 24) | (sp & 0xFFFFFFu);
                continue;
            }
            d[x] = mixOver(sp, sa, rgb, pa);
        }
    }
}

Pixels textPixels(FontSet& fonts, const TextLayout& layout, Color c) {
    TextImage image = renderLayout(fonts, layout);
    if (!image.plain && !image.coloured) return nullptr;
    Pixels out(SDL_CreateRGBSurfaceWithFormat(0, layout.boxW, layout.boxH, 32, SDL_PIXELFORMAT_ARGB8888));
    if (out) tintText(image, c, out->pixels, out->pitch);
    return out;
}

namespace {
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
// `row` and `colour` do not overlap: the one is the output, the other a row of the fill's colour.
MENTOREL_VECTORIZE void blendBytes(uint8_t* __restrict row, const uint8_t* __restrict colour, size_t n,
                                   uint16_t weight) {
    auto keep = static_cast<uint16_t>(256 - weight);
    for (size_t i = 0; i < n; ++i)
        row[i] = static_cast<uint8_t>(static_cast<uint16_t>(row[i] * keep + colour[i] * weight + 128) >> 8);
}
#undef MENTOREL_VECTORIZE
#undef MENTOREL_VECTORIZE_LOOPS

}  // namespace

void blendRow(uint8_t* row, const uint8_t* colour, size_t n, uint8_t alpha) {
    blendBytes(row, colour, n, static_cast<uint16_t>((alpha * 256 + 127) / 255));
}

void stretchInto(const SDL_Surface* src, int srcW, int w, int h, const SDL_Rect& part, uint8_t* pixels,
                 int pitch) {
    // Separable: each source row is widened once (the two in use are kept), then each output row mixes the
    // two widened rows around it. Widening gathers each output pixel's two source pixels, then mixes them.
    std::vector<Tap> across = tapsFor(srcW, w), down = tapsFor(src->h, h);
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
        const uint32_t* row = rowOf(src, y);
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
    for (int y = part.y; y < part.y + part.h; ++y) {
        const Tap& t = down[static_cast<size_t>(y)];
        const uint8_t* a = widened(t.first);
        const uint8_t* b = widened(t.second);
        mixBytes(a, b, pixels + static_cast<size_t>(y - part.y) * static_cast<size_t>(pitch), width * 4,
                 t.weight);
    }
}

namespace {
// `src` (or its left `crop` part) stretched to w x h and multiplied by `tint`; `opaque` as for composeSprite.
Pixels bakePicture(SDL_Surface* src, int w, int h, Color tint, float crop, bool& opaque) {
    opaque = false;
    if (!src || w <= 0 || h <= 0) return nullptr;
    SDL_Rect from{0, 0, std::max(1, static_cast<int>(std::lround(src->w * std::clamp(crop, 0.f, 1.f)))),
                  src->h};
    Pixels out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    if (from.w == w && from.h == h) {
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(src, &from, out.get(), nullptr);
    } else {
        stretchInto(src, from.w, w, h, {0, 0, w, h}, static_cast<uint8_t*>(out->pixels), out->pitch);
    }
    opaque = true;
    bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    for (int y = 0; y < h; ++y) {
        uint32_t* d = rowOf(out.get(), y);
        for (int x = 0; x < w; ++x) {
            uint32_t p = d[x];
            if (!plain) {
                uint32_t a = (p >> 24) * tint.a / 255, r = ((p >> 16) & 0xFF) * tint.r / 255,
                         g = ((p >> 8) & 0xFF) * tint.g / 255, b = (p & 0xFF) * tint.b / 255;
                p = (a << 24) | (r << 16) | (g << 8) | b;
                d[x] = p;
            }
            opaque = opaque && (p >> 24) == 255;
        }
    }
    return out;
}

}  // namespace

Pixels composeSprite(SDL_Surface* base, SDL_Surface* top, int w, int h, Color tint, uint8_t topShade,
                     float crop, bool& opaque) {
    // The tinted picture and, over it, its untinted top layer: one copy per frame instead of two.
    Pixels pixels = bakePicture(base, w, h, tint, crop, opaque);
    if (!pixels || !top) return pixels;
    bool topOpaque = false;
    Pixels over = bakePicture(top, w, h, {topShade, topShade, topShade, tint.a}, crop, topOpaque);
    if (over) blendInto(pixels.get(), over.get(), 0, 0);
    opaque = opaque || topOpaque;
    return pixels;
}

bool allOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x)
            if ((rowOf(s, y)[x] >> 24) != 255) return false;
    }
    return true;
}

}  // namespace scene
