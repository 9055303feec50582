/*
 * Walks text one UTF-8 sequence at a time. utf8SequenceLength() judges the sequence at the front,
 * and the other functions step by its result. A result of 0 would leave their loops standing
 * still, so each handles it apart: by returning, or by moving on one byte.
 */
#include "scene/utf8.h"

namespace scene {

size_t utf8SequenceLength(std::string_view s) {
    if (s.empty()) return 0;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    // The allowed range of the second byte excludes overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so they end in the 0 below, like stray
    // continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size is tested first because byte() does not check its index.
    if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

size_t firstInvalidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8SequenceLength(s.substr(i));
        if (n == 0) return i;
        i += n;
    }
    return std::string_view::npos;
}

std::string validUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8SequenceLength(s.substr(i));
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Skipping a single byte keeps valid text after a broken lead: E2 41 becomes U+FFFD
            // followed by A.
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string_view utf8Prefix(std::string_view s, size_t maxCodePoints) {
    size_t i = 0;
    for (size_t count = 0; i < s.size() && count < maxCodePoints; ++count) {
        size_t n = utf8SequenceLength(s.substr(i));
        // An ill-formed byte counts as one code point.
        i += n == 0 ? 1 : n;
    }
    return s.substr(0, i);
}

}  // namespace scene
