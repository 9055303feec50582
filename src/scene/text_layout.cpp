// Text layout: the words of the spans placed on lines at one size, and the search for the largest size.
#include "scene/text_layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace scene {
namespace {

// The byte length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Where a word broken before `end` (the most that fits from `from`) reads best: after the last ".", "(",
// "{", "[" or "," of the second half of the piece, or before a "->" there, as code is wrapped by hand; else
// at `end` itself, between letters.
size_t codeBreakBefore(const std::string& text, size_t from, size_t end) {
    for (size_t k = end; k > from + (end - from) / 2; --k) {
        char before = text[k - 1];
        if (before == '.' || before == '(' || before == '{' || before == '[' || before == ',') return k;
        if (text[k] == '-' && k + 1 < text.size() && text[k + 1] == '>') return k;
    }
    return end;
}

// A word (its pieces, one per span it crosses), a space, a tab or a line break of a text to lay out.
struct Token {
    struct Piece {
        size_t span;
        std::string text;
    };
    enum Kind { Word, Space, Tab, Break } kind;
    std::vector<Piece> pieces;  // Word: the word's pieces
    size_t span = 0;            // Space, Tab: the span it sits in
};
using Piece = Token::Piece;

std::vector<Token> tokenize(const std::vector<TextSpan>& spans) {
    std::vector<Token> out;
    bool inWord = false;
    for (size_t s = 0; s < spans.size(); ++s) {
        for (char c : spans[s].text) {
            if (c == '\n' || c == ' ' || c == '\t' || c == '\r') {
                inWord = false;
                if (c == '\r') continue;
                Token t{c == '\n' ? Token::Break : c == ' ' ? Token::Space : Token::Tab, {}, s};
                out.push_back(std::move(t));
                continue;
            }
            if (!inWord) {
                out.push_back({Token::Word, {}, s});
                inWord = true;
            }
            auto& pieces = out.back().pieces;
            if (pieces.empty() || pieces.back().span != s) pieces.push_back({s, {}});
            pieces.back().text += c;
        }
    }
    return out;
}

class Attempt {
public:
    Attempt(FontMetrics& fonts, const std::vector<TextSpan>& spans, const std::vector<Token>& tokens, int px,
            const LayoutRequest& req, bool breakWords)
        : fonts_(fonts), spans_(spans), tokens_(tokens), px_(px), req_(req), breakWords_(breakWords) {}

    TextLayout run() {
        int skip = fonts_.lineSkip(FontStyle::Regular, px_);
        lineSkip_ = skip > 0 ? skip : px_;
        computeTabStops();
        size_t hardLine = 0, tab = 0;
        for (const Token& t : tokens_) {
            switch (t.kind) {
                case Token::Break:
                    finishLine();
                    ++hardLine;
                    tab = 0;
                    softWrapped_ = false;
                    break;
                case Token::Space:
                    // Spaces that a wrap carried to the start of a line are dropped; indentation after a line
                    // feed stays.
                    if (softWrapped_ && runs_.empty() && x_ == 0) break;
                    pending_ += spaceWidth(t.span);
                    pendingText_ += ' ';
                    break;
                case Token::Tab: {
                    int stop = tab < stops_[hardLine].size() ? stops_[hardLine][tab] : 0;
                    x_ = std::max(stop, x_ + pending_ + spaceWidth(t.span));
                    pending_ = 0;
                    pendingText_.clear();
                    noMerge_ = true;
                    ++tab;
                    break;
                }
                case Token::Word:
                    placeWord(t);
                    break;
            }
        }
        finishLine();
        return build();
    }

private:
    int face(size_t span) {
        if (faces_.empty())
            for (const TextSpan& s : spans_) faces_.push_back(fonts_.faceFor(fontStyleOf(s), s.text));
        return faces_[span];
    }
    // Shaping a string is the cost of a layout: each string is measured once per attempt. -1: no face.
    int measured(size_t span, const std::string& text) {
        auto& known = widths_[face(span)];
        auto it = known.find(text);
        if (it != known.end()) return it->second;
        int w = fonts_.width(face(span), px_, text);
        known.emplace(text, w);
        return w;
    }
    int width(size_t span, const std::string& text) {
        return text.empty() ? 0 : std::max(0, measured(span, text));
    }
    int spaceWidth(size_t span) {
        int w = measured(span, " ");
        return w >= 0 ? w : px_ / 3;
    }
    int wordWidth(const Token& t) {
        int w = 0;
        for (const auto& p : t.pieces) w += width(p.span, p.text);
        return w;
    }

    // Tab columns: consecutive lines that hold tabs share their columns, each as wide as its widest cell.
    void computeTabStops() {
        std::vector<std::vector<int>> cells(1);  // per hard line, the width of each cell before a tab
        int cell = 0, pending = 0;
        for (const Token& t : tokens_) {
            if (t.kind == Token::Break) {
                cells.emplace_back();
                cell = pending = 0;
            } else if (t.kind == Token::Tab) {
                cells.back().push_back(cell);
                cell = pending = 0;
            } else if (t.kind == Token::Space) {
                pending += spaceWidth(t.span);
            } else {
                cell += pending + wordWidth(t);
                pending = 0;
            }
        }
        stops_.assign(cells.size(), {});
        int gap = px_;
        for (size_t first = 0; first < cells.size();) {
            if (cells[first].empty()) {
                ++first;
                continue;
            }
            size_t last = first;
            while (last + 1 < cells.size() && !cells[last + 1].empty()) ++last;
            size_t columns = 0;
            for (size_t l = first; l <= last; ++l) columns = std::max(columns, cells[l].size());
            std::vector<int> starts(columns);
            int x = 0;
            for (size_t c = 0; c < columns; ++c) {
                int widest = 0;
                for (size_t l = first; l <= last; ++l)
                    if (c < cells[l].size()) widest = std::max(widest, cells[l][c]);
                x += widest + gap;
                starts[c] = x;
            }
            for (size_t l = first; l <= last; ++l) stops_[l] = starts;
            first = last + 1;
        }
    }

    // Places a piece and returns where it ends. A piece that continues the line's last run in the same
    // style joins it, spaces included, and the run is measured again as the one string it is drawn as.
    int addRun(size_t span, const std::string& text, int at, int w) {
        int end = at + w;
        if (!runs_.empty() && !noMerge_ && runs_.back().span == span &&
            runs_.back().x + runs_.back().w + pendingAt_ == at) {
            LaidRun& last = runs_.back();
            last.text += pendingText_ + text;
            last.w = std::max(end - last.x, width(span, last.text));
            end = last.x + last.w;
        } else {
            runs_.push_back({text, span, at, 0, w});
        }
        pendingAt_ = 0;
        pendingText_.clear();
        noMerge_ = false;
        return end;
    }

    void wrap() {
        finishLine();
        softWrapped_ = true;
    }

    void placeWord(const Token& t) {
        int w = wordWidth(t);
        if (!runs_.empty() && x_ + pending_ + w > req_.width) wrap();
        int room = req_.width - x_ - pending_;
        if (w > room) overflow_ = true;
        if (w <= room || !breakWords_) {
            int at = x_ + pending_;
            pendingAt_ = pending_;
            for (const auto& p : t.pieces) at = addRun(p.span, p.text, at, width(p.span, p.text));
            x_ = at;
            pending_ = 0;
            return;
        }
        // Only at the smallest size (or where the request asks): a word wider than the rect is broken between
        // letters.
        for (const auto& p : t.pieces) {
            size_t from = 0;
            while (from < p.text.size()) {
                int avail = req_.width - x_ - pending_;
                size_t end = from;
                while (end < p.text.size()) {
                    size_t next = std::min(p.text.size(),
                                           end + sequenceLength(static_cast<unsigned char>(p.text[end])));
                    if (width(p.span, p.text.substr(from, next - from)) > avail) break;
                    end = next;
                }
                const size_t most = end;
                if (end < p.text.size()) end = codeBreakBefore(p.text, from, end);
                if (end == from) {
                    if (!runs_.empty() || x_ > 0) {
                        wrap();
                        continue;
                    }
                    // A letter wider than the whole rect: place it anyway.
                    end = std::min(p.text.size(),
                                   from + sequenceLength(static_cast<unsigned char>(p.text[from])));
                }
                std::string chunk = p.text.substr(from, end - from);
                int cw = width(p.span, chunk);
                pendingAt_ = pending_;
                x_ = addRun(p.span, chunk, x_ + pending_, cw);
                pending_ = 0;
                from = end;
                if (end < most) wrap();  // broken at a join: the rest starts the next line
            }
        }
    }

    void finishLine() {
        Line line;
        line.width = x_;
        line.runs = std::move(runs_);
        lines_.push_back(std::move(line));
        runs_.clear();
        x_ = pending_ = pendingAt_ = 0;
        pendingText_.clear();
        noMerge_ = false;
    }

    TextLayout build() {
        TextLayout out;
        out.spans = spans_;
        out.px = px_;
        // Empty lines at the end (a closing line feed) take no room.
        while (!lines_.empty() && lines_.back().runs.empty()) lines_.pop_back();
        out.lines = static_cast<int>(lines_.size());
        int height = out.lines * lineSkip_;
        out.fits = (!overflow_ || req_.breakLongWords) && height <= req_.height;
        // A merged run is drawn as one string, which can come out a little wider than its pieces measured
        // one by one (shaping and kerning across the joins): take the width it really has.
        for (auto& l : lines_) {
            for (auto& r : l.runs) {
                r.w = std::max(r.w, width(r.span, r.text));
                l.width = std::max(l.width, r.x + r.w);
            }
        }
        int widest = 0;
        for (const auto& l : lines_) widest = std::max(widest, l.width);
        bool centred = req_.h == HAlign::Centre;
        out.boxW = std::max(1, centred ? std::max(widest, req_.width) : widest);
        out.boxH = std::max(1, std::min(height, req_.height));
        out.boxX = 0;
        out.boxY = 0;
        if (height < req_.height) {
            if (req_.v == VAlign::Middle) out.boxY = (req_.height - height) / 2;
            if (req_.v == VAlign::Bottom) out.boxY = req_.height - height;
        }
        for (size_t i = 0; i < lines_.size(); ++i) {
            int y = static_cast<int>(i) * lineSkip_;
            if (y >= out.boxH) break;
            int shift = centred ? std::max(0, (out.boxW - lines_[i].width) / 2) : 0;
            for (auto& r : lines_[i].runs) {
                r.x += shift;
                r.y = y;
                if (spans_[r.span].color || spans_[r.span].code) out.anyColoured = true;
                out.runs.push_back(std::move(r));
            }
        }
        // A centred text's box is cut to its lines (a caption is often far narrower than its button): its
        // pixels are fewer to keep and to blend. Not with a code line, whose band spans the box.
        bool anyCode = std::any_of(out.runs.begin(), out.runs.end(),
                                   [&](const LaidRun& r) { return spans_[r.span].code; });
        if (centred && !anyCode && !out.runs.empty()) {
            int left = out.boxW, right = 0;
            for (const LaidRun& r : out.runs) {
                left = std::min(left, r.x);
                right = std::max(right, r.x + r.w);
            }
            for (LaidRun& r : out.runs) r.x -= left;
            out.boxX = left;
            out.boxW = std::max(1, right - left);
        }
        return out;
    }

    struct Line {
        std::vector<LaidRun> runs;
        int width = 0;
    };

    FontMetrics& fonts_;
    const std::vector<TextSpan>& spans_;
    const std::vector<Token>& tokens_;
    int px_;
    const LayoutRequest& req_;
    bool breakWords_;
    int lineSkip_ = 0;
    std::vector<std::vector<int>> stops_;
    std::vector<int> faces_;                          // per span
    std::unordered_map<std::string, int> widths_[9];  // per face
    std::vector<Line> lines_;
    std::vector<LaidRun> runs_;
    int x_ = 0, pending_ = 0, pendingAt_ = 0;
    std::string pendingText_;
    bool noMerge_ = false, softWrapped_ = false, overflow_ = false;
};

}  // namespace

// The largest size that fits, by bisection (a smaller size never needs more room); the words are found
// once, for all the attempts. A text's height grows with the square of its size (more lines, each taller):
// the size that should just fit is tried first, and then its neighbour, which most often settles it in two
// attempts.
TextLayout layoutText(FontMetrics& fonts, std::vector<TextSpan> spans, const LayoutRequest& req) {
    const std::vector<Token> tokens = tokenize(spans);
    const int maxPx = std::max(1, req.maxPx), minPx = std::clamp(req.minPx, 1, maxPx);
    auto attempt = [&](int px, bool breakWords) {
        return Attempt(fonts, spans, tokens, px, req, breakWords || req.breakLongWords).run();
    };
    TextLayout best = attempt(maxPx, maxPx == minPx);
    if (best.fits || maxPx == minPx) return best;
    bool found = false;
    auto fitsAt = [&](int px) {
        TextLayout l = attempt(px, false);
        if (l.fits) best = std::move(l), found = true;
        return l.fits;
    };
    int lo = minPx, hi = maxPx - 1;
    int skip = fonts.lineSkip(FontStyle::Regular, maxPx);
    int height = best.lines * (skip > 0 ? skip : maxPx);
    if (height > req.height && req.height > 0 && lo < hi) {
        int guess =
            std::clamp(static_cast<int>(maxPx * std::sqrt(static_cast<double>(req.height) / height)), lo, hi);
        if (fitsAt(guess)) {
            lo = guess + 1;
            if (lo <= hi && fitsAt(lo)) {  // the size above
                ++lo;
            } else if (lo <= hi) {
                hi = lo - 1;
            }
        } else {
            hi = guess - 1;
            if (lo <= hi && fitsAt(hi)) {  // the size below
                lo = hi + 1;
            } else if (lo <= hi) {
                --hi;
            }
        }
    }
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (fitsAt(mid))
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // Nothing fits: the smallest size, with words broken where they must be.
    return found ? best : attempt(minPx, true);
}

namespace {
int toPx(float v) {
    return std::max(1, static_cast<int>(std::lround(v)));
}
// One line: line feeds read as spaces.
std::string textOfCommand(const DrawCommand& c) {
    std::string text = c.text;
    if (c.oneLine) std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}
}  // namespace

std::vector<TextSpan> spansOf(const DrawCommand& c) {
    std::string text = textOfCommand(c);
    return c.rich ? parseRichText(text).spans : std::vector<TextSpan>{TextSpan{text, {}}};
}

LayoutRequest layoutRequestOf(const DrawCommand& c, float scale) {
    LayoutRequest req;
    req.maxPx = toPx(c.maxSize * scale);
    req.minPx = toPx(c.minSize * scale);
    req.width = c.oneLine ? 1 << 20 : toPx(c.rect.w * scale);  // one line: as wide as it runs
    req.height = toPx(c.rect.h * scale);
    req.h = c.hAlign;
    req.v = c.vAlign;
    req.breakLongWords = c.breakLongWords;
    return req;
}

std::string textKeyOf(const DrawCommand& c, float scale) {
    LayoutRequest req = layoutRequestOf(c, scale);
    const char* kind = c.rich ? (c.breakLongWords ? "RW" : "R") : c.oneLine ? "I" : "T";
    return kind + textOfCommand(c) + '\x1f' + std::to_string(c.oneLine ? 0 : req.width) + 'x' +
           std::to_string(req.height) + '@' + std::to_string(req.maxPx) + '-' + std::to_string(req.minPx) +
           static_cast<char>('a' + static_cast<int>(req.h)) +
           static_cast<char>('a' + static_cast<int>(req.v));
}

}  // namespace scene
