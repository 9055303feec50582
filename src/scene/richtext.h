#pragma once
// Rich-text markup of labels: <color=NAME> or <color=#rrggbb[aa]>, <b>, <i>, <u>, <s>, <mono>, each closed
// by its </tag>, nested. A tag that is unknown, or that is never closed (or closed out of order), is text
// like any other, so program code such as `find<Body>()` or `a < b` reads as written. One parser serves the
// renderer, the driver and the content checks.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/math.h"

namespace scene {

struct TextSpan {
    std::string text;
    std::optional<Color> color;  // none: the label's own colour
    bool bold = false, italic = false, underline = false, strike = false;
    bool code = false;  // on a line of program code: set in a monospace face on a code background
    // Set in the monospace face in the text's own colour, with no background (code as typed in an editor);
    // such a span is never marked as a line of code.
    bool mono = false;
};

struct ParsedText {
    std::vector<TextSpan> spans;
    // Known tags that were left as text because they were not closed properly.
    int unmatchedTags = 0;
    // Which known tags were used, in pairs.
    std::vector<std::string> tagsUsed;
};

ParsedText parseRichText(std::string_view text);
// The text made to show as written inside markup, for text a person typed such as a name: every '<' is
// followed by an invisible U+2060 word joiner, so no tag can start there, and the parser drops the joiner
// again, so a reader sees exactly the text.
std::string escapeMarkup(std::string_view text);
// Typed text as a label shows it: escaped as above and cut to `maxCodePoints` code points, with an ellipsis
// where it was cut, so a very long name lays out in normal time (the store keeps it whole).
std::string shownTypedText(std::string_view text, size_t maxCodePoints);
// The text without its paired tags: what a reader sees.
std::string plainText(std::string_view text);
std::optional<Color> colorByName(std::string_view name);
// Whether a line of plain text is program code: it ends in ";", "{" or "}", begins with "//" or "}", or
// holds an angle bracket (the course writes "less than" in prose).
bool isCodeLine(std::string_view line);

}  // namespace scene
