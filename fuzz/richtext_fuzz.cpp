// libFuzzer target for the rich-text parser: any bytes parse without fault, and what comes out keeps the
// parser's promises. Build with clang (see the README's fuzzing note):
//   cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMENTOREL_FUZZ=ON
//   cmake --build build-fuzz --target richtext_fuzz && build-fuzz/richtext_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "scene/richtext.h"

namespace {

bool sameStyle(const scene::TextSpan& a, const scene::TextSpan& b) {
    return a.color == b.color && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
           a.strike == b.strike && a.mono == b.mono && a.code == b.code;
}

void check(bool ok) {
    if (!ok) std::abort();
}

// The text as a reader sees it without markup: the invisible mark after an escaped '<' dropped.
std::string withoutEscapeMarks(std::string_view text) {
    const std::string_view mark = "<\xE2\x81\xA0";
    std::string out;
    for (size_t p; (p = text.find(mark)) != std::string_view::npos; text.remove_prefix(p + mark.size()))
        out.append(text.substr(0, p + 1));
    return out.append(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    scene::ParsedText parsed = scene::parseRichText(text);
    std::string joined;
    for (size_t i = 0; i < parsed.spans.size(); ++i) {
        const scene::TextSpan& s = parsed.spans[i];
        check(!s.text.empty());                                // no empty spans
        if (i > 0) check(!sameStyle(parsed.spans[i - 1], s));  // neighbours in one style are one span
        joined += s.text;
    }
    // Every byte is set as code exactly when the line it stands on, read without markup, is program code (a
    // line feed belongs to the line it ends), and it is not set monospace by markup.
    std::vector<bool> codeByte;
    for (size_t begin = 0; begin < joined.size();) {
        size_t feed = joined.find('\n', begin);
        size_t end = feed == std::string::npos ? joined.size() : feed + 1;
        bool code = scene::isCodeLine(
            std::string_view(joined).substr(begin, end - begin - (feed != std::string::npos)));
        codeByte.insert(codeByte.end(), end - begin, code);
        begin = end;
    }
    size_t at = 0;
    for (const scene::TextSpan& s : parsed.spans)
        for (size_t k = 0; k < s.text.size(); ++k) check((codeByte[at++] && !s.mono) == s.code);
    check(joined.size() <= size);  // markup only ever takes bytes away
    if (parsed.tagsUsed.empty()) check(joined == withoutEscapeMarks(text));  // with no pair, as written
    check(scene::plainText(text) == joined);
    check(parsed.unmatchedTags >= 0);
    // What is left is a subsequence of the input: the parser removes tags, it never invents text.
    at = 0;
    for (char c : joined) {
        at = text.find(c, at);
        check(at != std::string_view::npos);
        ++at;
    }
    // Escaped text shows exactly as written and carries no markup, whatever it holds.
    std::string escaped = scene::escapeMarkup(text);
    check(scene::parseRichText(escaped).tagsUsed.empty());
    check(scene::plainText(escaped) == text);
    return 0;
}
