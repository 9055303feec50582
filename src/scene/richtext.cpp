/*
 * Turns label markup into styled spans in several passes over the same text. The parser first
 * collects every recognisable tag, then pairs opening and closing tags, and only then cuts the
 * text into spans, so a tag left without a partner can stay in the text as plain characters. A
 * last pass looks at whole lines, across span borders, and marks those that read as program code.
 * Escaping works together with the parser: one side puts an invisible mark after each '<', the
 * other drops it when span text is built.
 */
#include "scene/richtext.h"

#include <algorithm>
#include <cctype>

#include "scene/utf8.h"

namespace scene {
namespace {

struct Token {
    // Half-open byte range: `end` is one past the '>', so the text after the tag starts there.
    size_t begin, end;  // the tag's bytes in the text
    std::string kind;   // "b", "i", "u", "s", "mono", "color"
    bool closing;
    std::optional<Color> color;
    // Set during pairing in parseRichText; a token that keeps false is shown as text.
    bool paired = false;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast matters because tolower is undefined for negative values, which a plain char
    // holding a non-ASCII byte can have.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<Color> parseColor(std::string_view v) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return std::nullopt;
        // Alpha starts at 255, so the six-digit form is opaque. For "#ff8000" the loop runs with i
        // = 0, 2, 4 and fills 255, 128, 0; eight digits add a fourth round that overwrites the
        // alpha.
        uint8_t parts[4] = {0, 0, 0, 255};
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            int hi = hexDigit(v[i + 1]), lo = i + 2 < v.size() ? hexDigit(v[i + 2]) : -1;
            if (hi < 0 || lo < 0) return std::nullopt;
            parts[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return Color{parts[0], parts[1], parts[2], parts[3]};
    }
    return colorByName(v);
}

// Reads a known tag starting at `at` (which holds '<'); nullopt for anything else.
std::optional<Token> readTag(std::string_view text, size_t at) {
    size_t close = text.find('>', at);
    // The limit keeps a stray '<' in prose from pairing up with a '>' far behind it.
    if (close == std::string_view::npos || close - at > 40) return std::nullopt;
    std::string_view inner = text.substr(at + 1, close - at - 1);
    Token t{at, close + 1, "", false, std::nullopt};
    if (!inner.empty() && inner[0] == '/') {
        t.closing = true;
        inner.remove_prefix(1);
    }
    if (inner == "b" || inner == "i" || inner == "u" || inner == "s" || inner == "mono") {
        t.kind = std::string(inner);
        return t;
    }
    if (t.closing && inner == "color") {
        t.kind = "color";
        return t;
    }
    if (!t.closing && inner.size() > 6 && inner.substr(0, 6) == "color=") {
        t.color = parseColor(inner.substr(6));
        // A colour that cannot be read makes the whole tag plain text, and its closing tag then
        // finds no partner from it.
        if (!t.color) return std::nullopt;
        t.kind = "color";
        return t;
    }
    return std::nullopt;
}

// Splits the spans at line ends and marks the spans of code lines; a line feed stays with the line it ends.
void markCodeLines(std::vector<TextSpan>& spans) {
    // Code is decided per line, but a span may cover several lines and a line several spans, so
    // the spans are first cut so that no piece crosses a line feed.
    std::vector<TextSpan> split;
    for (TextSpan& s : spans) {
        size_t from = 0;
        while (from < s.text.size()) {
            size_t nl = s.text.find('\n', from);
            size_t to = nl == std::string::npos ? s.text.size() : nl + 1;
            TextSpan piece = s;
            piece.text = s.text.substr(from, to - from);
            split.push_back(std::move(piece));
            from = to;
        }
    }
    size_t lineStart = 0;
    std::string line;
    for (size_t i = 0; i < split.size(); ++i) {
        line += split[i].text;
        bool ends = !split[i].text.empty() && split[i].text.back() == '\n';
        // Keeps gathering until the line feed or the last piece; without the second test a final
        // line with no line feed would never be judged.
        if (!ends && i + 1 < split.size()) continue;
        if (ends) line.pop_back();
        bool code = isCodeLine(line);
        // Text in a mono span still counts when the line is judged, yet the span itself stays
        // unmarked.
        for (size_t k = lineStart; k <= i; ++k) split[k].code = code && !split[k].mono;
        lineStart = i + 1;
        line.clear();
    }
    // Neighbours of one look join again.
    std::vector<TextSpan> joined;
    for (TextSpan& s : split) {
        if (!joined.empty()) {
            TextSpan& l = joined.back();
            if (l.color == s.color && l.bold == s.bold && l.italic == s.italic &&
                l.underline == s.underline && l.strike == s.strike && l.mono == s.mono && l.code == s.code) {
                l.text += s.text;
                continue;
            }
        }
        joined.push_back(std::move(s));
    }
    spans = std::move(joined);
}

// The mark that follows an escaped '<'.
constexpr std::string_view kEscapeMark = "\xE2\x81\xA0";

// Appends text as a reader sees it: the escape mark after a '<' dropped.
void appendShown(std::string& out, std::string_view text) {
    // Exactly one mark is dropped per '<', so a mark the person typed after a '<' themselves
    // survives the round trip.
    for (size_t p = text.find('<'); p != std::string_view::npos; p = text.find('<')) {
        out.append(text.substr(0, p + 1));
        text.remove_prefix(p + 1);
        if (text.substr(0, kEscapeMark.size()) == kEscapeMark) text.remove_prefix(kEscapeMark.size());
    }
    out.append(text);
}

}  // namespace

std::string escapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '<') out.append(kEscapeMark);
    }
    return out;
}

std::string shownTypedText(std::string_view text, size_t maxCodePoints) {
    // Cut before escaping, so the added marks do not use up the limit and a '<' is never parted
    // from its mark.
    std::string_view shown = utf8Prefix(text, maxCodePoints);
    return escapeMarkup(shown) + (shown.size() < text.size() ? "\xE2\x80\xA6" : "");  // an ellipsis when cut
}

std::optional<Color> colorByName(std::string_view name) {
    // Red and green are the tones the course highlights with: light enough to read at 4.5:1 or more on the
    // app's dark bubble and cards.
    static const std::pair<const char*, Color> kNames[] = {
        {"red", {255, 128, 128, 255}},   {"green", {96, 208, 120, 255}}, {"lime", {0, 255, 0, 255}},
        {"blue", {0, 0, 255, 255}},      {"yellow", {255, 255, 0, 255}}, {"orange", {255, 165, 0, 255}},
        {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},      {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}},  {"cyan", {0, 255, 255, 255}},   {"magenta", {255, 0, 255, 255}},
        {"purple", {128, 0, 128, 255}},  {"brown", {165, 42, 42, 255}},  {"aqua", {0, 255, 255, 255}},
    };
    // The match is exact and case-sensitive: "Red" is not found.
    for (const auto& [n, c] : kNames)
        if (name == n) return c;
    return std::nullopt;
}

ParsedText parseRichText(std::string_view text) {
    std::vector<Token> tokens;
    // After a failed read the search goes on at the next byte, so in "a < <b>x</b>" the first '<'
    // is passed over and the bold tag is still found.
    for (size_t p = text.find('<'); p != std::string_view::npos; p = text.find('<', p + 1)) {
        if (auto t = readTag(text, p)) {
            tokens.push_back(*t);
            p = t->end - 1;
        }
    }
    // Pair each closing tag with the innermost open tag; a closing tag that does not match it stays text.
    std::vector<size_t> stack;
    // An opening tag that is never closed stays on the stack and blocks those outside it: in
    // "<b>x<i>y</b>" the closing tag meets "i", so all three stay text and count as unmatched.
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].closing) {
            stack.push_back(i);
        } else if (!stack.empty() && tokens[stack.back()].kind == tokens[i].kind) {
            tokens[stack.back()].paired = tokens[i].paired = true;
            stack.pop_back();
        }
    }
    ParsedText out;
    for (const auto& t : tokens) {
        if (!t.paired) {
            ++out.unmatchedTags;
        } else if (!t.closing &&
                   std::find(out.tagsUsed.begin(), out.tagsUsed.end(), t.kind) == out.tagsUsed.end()) {
            out.tagsUsed.push_back(t.kind);
        }
    }
    // Walk the text applying the paired tags.
    TextSpan style;
    std::vector<TextSpan> styleStack;
    size_t pos = 0;
    // Adds the text from `pos` up to `until` in the current style, extending the last span when
    // the look is the same, so "<b>a</b><b>b</b>" gives one span. `code` is not compared, as it is
    // set only afterwards.
    auto emit = [&](size_t until) {
        if (until <= pos) return;
        if (!out.spans.empty()) {
            TextSpan& last = out.spans.back();
            if (last.color == style.color && last.bold == style.bold && last.italic == style.italic &&
                last.underline == style.underline && last.strike == style.strike && last.mono == style.mono) {
                appendShown(last.text, text.substr(pos, until - pos));
                return;
            }
        }
        TextSpan s = style;
        appendShown(s.text, text.substr(pos, until - pos));
        out.spans.push_back(std::move(s));
    };
    for (const auto& t : tokens) {
        if (!t.paired) continue;
        emit(t.begin);
        pos = t.end;
        if (t.closing) {
            // The stack cannot be empty here: paired tags nest properly, and each paired opening
            // tag pushed the style that its closing tag restores. An inner colour thus gives way
            // to the outer one again.
            style = styleStack.back();
            styleStack.pop_back();
        } else {
            styleStack.push_back(style);
            if (t.kind == "b") style.bold = true;
            if (t.kind == "i") style.italic = true;
            if (t.kind == "u") style.underline = true;
            if (t.kind == "s") style.strike = true;
            if (t.kind == "mono") style.mono = true;
            if (t.kind == "color") style.color = t.color;
        }
    }
    emit(text.size());
    // Must come last, since it judges lines by their shown text, with paired tags and escape marks
    // gone.
    markCodeLines(out.spans);
    return out;
}

// Expects one line without its line feed, which would otherwise be taken for the last character.
// Surrounding blanks are ignored, and a blank line is not code.
bool isCodeLine(std::string_view line) {
    size_t a = line.find_first_not_of(" \t"), b = line.find_last_not_of(" \t");
    if (a == std::string_view::npos) return false;
    std::string_view t = line.substr(a, b - a + 1);
    char last = t.back();
    return last == ';' || last == '{' || last == '}' || t.front() == '}' || t.starts_with("//") ||
           t.find_first_of("<>") != std::string_view::npos;
}

std::string plainText(std::string_view text) {
    std::string out;
    // Goes through the full parse, so unmatched tags remain in the result just as the label shows
    // them.
    for (const auto& s : parseRichText(text).spans) out += s.text;
    return out;
}

}  // namespace scene
