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

#include "platform/render_internal.h"
#include "scene/input_file.h"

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

Pixels newPixels(int w, int h) {
    return Pixels(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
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
    TTF_Font* regular = fonts.get(FontSet::Regular, layout.px);
    int baseAscent = regular ? TTF_FontAscent(regular) : layout.px;
    int lineSkip = regular ? TTF_FontLineSkip(regular) : layout.px;
    // Code lines take their band first, in the layer with colours of its own, and their text over it.
    int lastBand = -1;
    for (const LaidRun& run : layout.runs) {
        if (!layout.spans[run.span].code || run.y == lastBand) continue;
        if (!out.coloured) out.coloured = newPixels(layout.boxW, layout.boxH);
        if (out.coloured)
            fillPixels(viewOf(out.coloured.get()), 0, run.y, layout.boxW, lineSkip, kCodeBackground);
        lastBand = run.y;
    }
    for (const LaidRun& run : layout.runs) {
        const TextSpan& span = layout.spans[run.span];
        Pixels& group = span.color || span.code ? out.coloured : out.plain;
        if (!group) group = newPixels(layout.boxW, layout.boxH);
        Color c = span.color.value_or(span.code ? kCodeText : Color{255, 255, 255, 255});
        TTF_Font* font = fonts.get(fonts.faceFor(fontStyleOf(span), span.text), layout.px);
        if (!group || !font) continue;
        const PixelView layer = viewOf(group.get());
        int y = run.y + baseAscent - TTF_FontAscent(font);
        int width = run.w;
        if (run.text.find_first_not_of(' ') != std::string::npos) {
            if (Pixels glyphs{
                    TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{c.r, c.g, c.b, c.a})}) {
                blendOver(layer, viewOf(glyphs.get()), run.x, y);
                width = glyphs->w;
            }
        }
        int thickness = std::max(1, layout.px / 14);
        if (span.underline)
            fillPixels(layer, run.x, run.y + baseAscent + std::max(1, layout.px / 10), width, thickness, c);
        if (span.strike)
            fillPixels(layer, run.x, run.y + baseAscent - layout.px * 30 / 100, width, thickness, c);
    }
    return out;
}

Pixels textPixels(FontSet& fonts, const TextLayout& layout, Color c) {
    TextImage image = renderLayout(fonts, layout);
    if (!image.plain && !image.coloured) return nullptr;
    Pixels out = newPixels(layout.boxW, layout.boxH);
    if (out) tintText(viewOf(image.plain.get()), viewOf(image.coloured.get()), c, viewOf(out.get()));
    return out;
}

Pixels spritePicture(const SpritePixels& sprite, int w, int h, Color tint, uint8_t topShade, float crop,
                     bool& opaque) {
    opaque = false;
    if (!sprite.base || w <= 0 || h <= 0) return nullptr;
    Pixels out = newPixels(w, h);
    if (out)
        opaque = composeSprite(viewOf(sprite.base.get()), viewOf(sprite.top.get()), tint, topShade, crop,
                               viewOf(out.get()));
    return out;
}

}  // namespace scene
