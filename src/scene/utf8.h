#pragma once
// UTF-8 checks for text that comes from outside: files, typed names and driver lines.
#include <cstddef>
#include <string>
#include <string_view>

namespace scene {

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it does not start with one
// (a stray continuation byte, a truncated or overlong sequence, a surrogate or a code point past U+10FFFF).
size_t utf8SequenceLength(std::string_view s);
// The offset of the first byte that is not well-formed UTF-8, or npos when the whole text is.
size_t firstInvalidUtf8(std::string_view s);
// The text with every ill-formed part replaced by U+FFFD, so it is valid UTF-8 whatever came in.
std::string validUtf8(std::string_view s);
// At most `maxCodePoints` code points of `s`, never cutting a sequence in two; the rest is dropped.
std::string_view utf8Prefix(std::string_view s, size_t maxCodePoints);

}  // namespace scene
