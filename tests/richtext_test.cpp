// The rich-text parser that the renderer, the driver and the content checks share: a table of markup and
// what a reader sees of it.
#include "scene/richtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using scene::Color;
using scene::TextSpan;

// A span written compactly: its text, then the style letters b, i, u, s, m (monospace), and a colour when it
// has one.
struct Span {
    // The colour defaults to none, so a table row names one only where the markup sets it.
    Span(std::string t, std::string st, std::optional<Color> c = std::nullopt)
        : text(std::move(t)), style(std::move(st)), color(c) {}
    std::string text;
    std::string style;
    std::optional<Color> color;
};

// Flattens a span into one string, so that whole lists compare with == and a failed check prints
// readable text. The letters come in the fixed order b, i, u, s, m: a bold "rb" in kRed becomes
// "rb" b #255,128,128,255. The span's code flag is not part of the string.
std::string describe(const TextSpan& s) {
    std::string out = "\"" + s.text + "\" ";
    if (s.bold) out += 'b';
    if (s.italic) out += 'i';
    if (s.underline) out += 'u';
    if (s.strike) out += 's';
    if (s.mono) out += 'm';
    if (s.color)
        out += " #" + std::to_string(s.color->r) + "," + std::to_string(s.color->g) + "," +
               std::to_string(s.color->b) + "," + std::to_string(s.color->a);
    return out;
}

// Builds a real TextSpan and hands it to the overload above, so expected and parsed spans share
// one format. Each letter is looked up on its own, so their order in style does not matter: "ib"
// and "bi" describe the same span.
std::string describe(const Span& s) {
    TextSpan t;
    t.text = s.text;
    t.bold = s.style.find('b') != std::string::npos;
    t.italic = s.style.find('i') != std::string::npos;
    t.underline = s.style.find('u') != std::string::npos;
    t.strike = s.style.find('s') != std::string::npos;
    t.mono = s.style.find('m') != std::string::npos;
    t.color = s.color;
    return describe(t);
}

struct Case {
    const char* what;
    // A std::string, not a char pointer, because one row is put together at run time with
    // escapeMarkup.
    std::string markup;
    // In reading order. Neighbouring text of the same look is one span, as in the empty pair's
    // row, where a and c come back as "ac".
    std::vector<Span> spans;
    // Counts the recognised tags left without a partner. With an unknown colour name only the
    // closing tag counts, since the opening one is no tag at all; upper-case B tags count 0.
    int unmatched;
};

constexpr Color kRed{255, 128, 128, 255};  // "red" as the course shows it

TEST(RichText, ParsesMarkupAndLeavesAnythingElseAsWritten) {
    // In the out-of-order row the closing b comes while i is still open, so it stays as text in
    // the italic span and its opening b is text too: 2 unmatched. In the hex row with alpha, the
    // last pair, 80, is 128; six digits give alpha 255.
    const std::vector<Case> cases = {
        {"plain text", "hello", {{"hello", ""}}, 0},
        {"bold then plain", "<b>bold</b> rest", {{"bold", "b"}, {" rest", ""}}, 0},
        {"each style", "<i>i</i><u>u</u><s>s</s>", {{"i", "i"}, {"u", "u"}, {"s", "s"}}, 0},
        {"monospace",
         "<mono>x = 1</mono> y <b><mono>z</mono></b>",
         {{"x = 1", "m"}, {" y ", ""}, {"z", "bm"}},
         0},
        {"monospace keeps escaped angle brackets as text",
         "<mono>" + scene::escapeMarkup("a</mono>b") + "</mono>",
         {{"a</mono>b", "m"}},
         0},
        {"nested styles add up",
         "<color=red>r<b>rb<i>rbi</i></b></color>.",
         {{"r", "", kRed}, {"rb", "b", kRed}, {"rbi", "bi", kRed}, {".", ""}},
         0},
        {"an inner colour wins and the outer one returns",
         "<color=red>a<color=#0000ff>b</color>c</color>",
         {{"a", "", kRed}, {"b", "", Color{0, 0, 255, 255}}, {"c", "", kRed}},
         0},
        {"hex colour with alpha", "<color=#00FF0080>g</color>", {{"g", "", Color{0, 255, 0, 128}}}, 0},
        {"a quoted colour name", "<color=\"red\">q</color>", {{"q", "", kRed}}, 0},
        {"line feeds stay in the text", "a\n<b>b</b>\n", {{"a\n", ""}, {"b", "b"}, {"\n", ""}}, 0},
        {"program code with angle brackets",
         "getComponent<PhysicsBody>()",
         {{"getComponent<PhysicsBody>()", ""}},
         0},
        {"comparisons", "if (a < b && c > d)", {{"if (a < b && c > d)", ""}}, 0},
        {"an unclosed tag is text", "<b>never closed", {{"<b>never closed", ""}}, 1},
        {"a stray closing tag is text", "</i>stray", {{"</i>stray", ""}}, 1},
        {"a tag closed out of order is text; the pair around it still applies",
         "<b><i>x</b></i>",
         {{"<b>", ""}, {"x</b>", "i"}},
         2},
        {"an unknown colour name is no tag", "<color=nosuch>x</color>", {{"<color=nosuch>x</color>", ""}}, 1},
        {"three hex digits are no colour", "<color=#0f0>x</color>", {{"<color=#0f0>x</color>", ""}}, 1},
        {"a colour tag without a value is no tag", "<color=>x</color>", {{"<color=>x</color>", ""}}, 1},
        {"tag names are lower case", "<B>x</B>", {{"<B>x</B>", ""}}, 0},
        {"an empty pair leaves no span", "a<b></b>c", {{"ac", ""}}, 0},
        {"a placeholder that looks like a colour tag", "<color=<b>x</b>", {{"<color=", ""}, {"x", "b"}}, 0},
        {"non-ASCII text inside markup", "<b>ğüşıöçİĞÜŞÖÇ</b>", {{"ğüşıöçİĞÜŞÖÇ", "b"}}, 0},
        {"an empty text", "", {}, 0},
    };
    for (const auto& c : cases) {
        scene::ParsedText p = scene::parseRichText(c.markup);
        std::vector<std::string> got, want;
        for (const auto& s : p.spans) got.push_back(describe(s));
        for (const auto& s : c.spans) want.push_back(describe(s));
        // Comparing the vectors also catches a missing, extra or misplaced span.
        EXPECT_EQ(got, want) << c.what << ": " << c.markup;
        EXPECT_EQ(p.unmatchedTags, c.unmatched) << c.what << ": " << c.markup;
    }
}

TEST(RichText, ReportsTheTagsUsedAndThePlainText) {
    scene::ParsedText p = scene::parseRichText("<s>x</s><color=green>y</color><s>z</s><b>open");
    // Each tag is listed once, in order of first use and without its value; the b that never
    // closes is left out. The extra parentheses keep the comma inside the braces from splitting
    // the macro's arguments.
    EXPECT_EQ(p.tagsUsed, (std::vector<std::string>{"s", "color"}));
    EXPECT_EQ(scene::plainText("<u>Callback</u>\t<u>When</u>"), "Callback\tWhen");
    EXPECT_EQ(scene::plainText("find<Body>() is <b>fast</b>"), "find<Body>() is fast");
}

TEST(RichText, KnowsTheCommonColourNames) {
    for (const char* name : {"red", "green", "blue", "yellow", "white", "black", "orange", "grey", "gray"})
        EXPECT_TRUE(scene::colorByName(name).has_value()) << name;
    // Names match by exact case, and an empty name gives no colour, in line with the table's row
    // for a colour tag without a value.
    EXPECT_FALSE(scene::colorByName("Red").has_value());
    EXPECT_FALSE(scene::colorByName("").has_value());
}

}  // namespace
