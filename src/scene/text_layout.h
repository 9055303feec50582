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

// The search for the largest size that fits, one attempt at a time.
class LayoutSearch {
public:
    LayoutSearch(std::vector<TextSpan> spans, const LayoutRequest& request);
    void step(FontMetrics& fonts);  // one attempt at one size
    bool done() const { return phase_ == Phase::Done; }
    TextLayout take() { return std::move(best_); }  // once done

private:
    enum class Phase { Largest, Guess, Larger, Smaller, Bisect, Done };
    TextLayout attempt(FontMetrics& fonts, int px, bool breakWords);
    void keep(TextLayout l);

    std::vector<TextSpan> spans_;
    LayoutRequest req_;
    std::vector<TextToken> tokens_;
    Phase phase_ = Phase::Largest;
    int maxPx_ = 1, minPx_ = 1, lo_ = 0, hi_ = 0, guess_ = 0;
    bool found_ = false;
    TextLayout best_;
};

}  // namespace scene
