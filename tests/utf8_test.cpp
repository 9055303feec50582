// UTF-8 checks: which byte sequences are well formed, and how the repairs treat the rest.
#include "scene/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, SequencesAreWellFormedOnlyInTheirShortestFormWithinUnicode) {
    struct Case {
        std::string bytes;
        size_t length;  // 0: ill-formed
    };
    const Case cases[] = {
        {"a", 1},
        {"\xC3\xA7", 2},          // ç
        {"\xE2\x82\xAC", 3},      // €
        {"\xF0\x9F\x98\x80", 4},  // an emoji
        {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
        {"\x80", 0},              // a lone continuation byte
        {"\xC0\xAF", 0},          // overlong '/'
        {"\xE0\x80\xAF", 0},      // overlong, three bytes
        {"\xED\xA0\x80", 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
        {"\xE2\x82", 0},          // truncated
        {"\xFF", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(scene::utf8SequenceLength(c.bytes), c.length) << c.bytes;
}

TEST(Utf8, RepairsReplaceEachBadByteAndPrefixesNeverSplitASequence) {
    EXPECT_EQ(scene::firstInvalidUtf8("ab\xC3\xA7\xFF"), 4u);
    EXPECT_EQ(scene::firstInvalidUtf8("ab\xC3\xA7"), std::string::npos);
    EXPECT_EQ(scene::validUtf8("a\xFF\xC3\xA7\xE2\x82"), "a\xEF\xBF\xBD\xC3\xA7\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(scene::utf8Prefix("\xC3\xA7\xC3\xA7\xC3\xA7", 2), "\xC3\xA7\xC3\xA7");
    EXPECT_EQ(scene::utf8Prefix("ab", 5), "ab");
}

}  // namespace
