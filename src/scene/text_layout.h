#pragma once
// Text layout: words wrapped in a rect, line feeds, tab columns, and the largest size at which it all fits,
// measured by the fonts of whoever draws it (FontMetrics), in its pixels.
#include <cstddef>
#include <string>
#include <vector>

#include "scene/display_list.h"
#include "scene/richtext.h"

namespace scene {

// The faces a span is set in; Mono combines with Bold and Italic.
struct FontStyle {
    enum : int { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3, Mono = 4, Fallback = 8 };
};
inline int fontStyleOf(const TextSpan& s) {
    return (s.bold ? FontStyle::Bold : 0) | (s.italic ? FontStyle::Italic : 0) |
           (s.code || s.mono ? FontStyle::Mono : 0);
}

// What a layout needs of the fonts.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // The face to set `text` in, given its style: that style's, or a fallback that holds all its characters.
    virtual int faceFor(int style, const std::string& text) = 0;
    // The width of `text` set in `face` at `px` pixels; -1 when that face cannot be had.
    virtual int width(int face, int px, const std::string& text) = 0;
    // The distance from one line to the next; 0 when the face cannot be had.
    virtual int lineSkip(int face, int px) = 0;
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

struct LayoutRequest {
    int maxPx = 40, minPx = 40;  // output pixels; the largest size in between that fits is taken
    int width = 0, height = 0;   // the rect, in output pixels
    HAlign h = HAlign::Left;
    VAlign v = VAlign::Top;
    bool breakLongWords = false;  // at every size, not only the smallest: the fit is then by height alone
};
TextLayout layoutText(FontMetrics& fonts, std::vector<TextSpan> spans, const LayoutRequest& request);

// A text command's spans (its markup parsed, when it has any) and its layout request at `scale` output
// pixels per canvas pixel.
std::vector<TextSpan> spansOf(const DrawCommand& text);
LayoutRequest layoutRequestOf(const DrawCommand& text, float scale);
// What its layout depends on, as a key: commands with equal keys are laid out alike.
std::string textKeyOf(const DrawCommand& text, float scale);

}  // namespace scene
