/*
 * Escapes strings and formats numbers as JSON text, and builds an object by appending each key and
 * value to one growing body.
 */
#include "scene/json.h"

#include <cmath>
#include <cstdio>

#include "scene/utf8.h"

namespace scene {

std::string jsonString(std::string_view raw) {
    // Replies may carry bytes from outside (a typed line, a file name): JSON must be UTF-8 whatever they are.
    const std::string s = validUtf8(raw);
    std::string out = "\"";
    for (unsigned char ch : s) {
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out += buf;
                } else {
                    out += static_cast<char>(ch);
                }
        }
    }
    return out + "\"";
}

std::string jsonNumber(double v) {
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(v)) return "null";
    char buf[32];
    // Below 1e15 a whole double is exact, so 3.0 prints as 3, while 2e15 becomes 2e+15.
    if (v == std::floor(v) && std::abs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
    } else {
        std::snprintf(buf, sizeof buf, "%.9g", v);
    }
    return buf;
}

JsonObject& JsonObject::raw(std::string_view key, std::string_view json) {
    if (!body_.empty()) body_ += ", ";
    body_ += jsonString(key);
    body_ += ": ";
    // `json` goes in as it stands, so it must be finished JSON text.
    body_ += json;
    return *this;
}

}  // namespace scene
