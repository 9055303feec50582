#pragma once
// A minimal JSON writer for the driver's one-line replies.
#include <cstdint>
#include <string>
#include <string_view>

namespace scene {

// A JSON string literal; bytes that are not well-formed UTF-8 become U+FFFD.
std::string jsonString(std::string_view s);
// Whole numbers print without a fraction; others with up to 9 significant digits.
std::string jsonNumber(double v);

class JsonObject {
public:
    JsonObject& raw(std::string_view key, std::string_view json);
    JsonObject& str(std::string_view key, std::string_view value) { return raw(key, jsonString(value)); }
    JsonObject& num(std::string_view key, double value) { return raw(key, jsonNumber(value)); }
    JsonObject& boolean(std::string_view key, bool value) { return raw(key, value ? "true" : "false"); }
    std::string done() const { return "{" + body_ + "}"; }

private:
    std::string body_;
};

class JsonArray {
public:
    JsonArray& raw(std::string_view json) {
        if (!body_.empty()) body_ += ", ";
        body_ += json;
        return *this;
    }
    JsonArray& str(std::string_view v) { return raw(jsonString(v)); }
    JsonArray& num(double v) { return raw(jsonNumber(v)); }
    std::string done() const { return "[" + body_ + "]"; }

private:
    std::string body_;
};

}  // namespace scene
