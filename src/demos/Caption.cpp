/*
 * Expands label patterns in one pass from left to right and copies the rest through. Inserted text
 * is not scanned again, so a typed name that contains "{0}" stays as it was typed.
 */
#include "demos/Caption.h"

#include <vector>

#include "scene/api.h"

namespace demos {

std::string fillCaption(std::string_view pattern, std::initializer_list<double> values) {
    const std::vector<double> v(values);
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += pattern[i++];
            continue;
        }
        std::string_view inside = pattern.substr(i + 1, close - i - 1);
        // The index, then optionally a separator and one zero per decimal.
        size_t digits = 0;
        while (digits < inside.size() && inside[digits] >= '0' && inside[digits] <= '9') ++digits;
        std::string_view rest = inside.substr(digits);
        bool decimals = rest.size() >= 2 && (rest[0] == '.' || rest[0] == ',') &&
                        rest.substr(1).find_first_not_of('0') == std::string_view::npos;
        // At most two digits are converted, so an index stays below 100; none or more than two
        // become v.size(), which the next test rejects.
        size_t index =
            digits > 0 && digits < 3 ? std::stoul(std::string(inside.substr(0, digits))) : v.size();
        if (index >= v.size() || (!rest.empty() && !decimals)) {
            // Only the brace is copied and the scan goes on right behind it, so "{a{0}" with the
            // value 5 still gives "{a5".
            out += pattern[i++];
            continue;
        }
        scene::NumberCulture culture;
        if (decimals) culture.decimalSeparator = std::string(1, rest[0]);
        // For "{0,00}" `rest` is ",00", which gives the format "F2" and a comma.
        std::string format = decimals ? "F" + std::to_string(rest.size() - 1) : "0";
        out += scene::formatNumber(v[index], format, culture);
        i = close + 1;
    }
    return out;
}

std::string fillCaption(std::string_view pattern, std::string_view text) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        if (pattern.substr(i, 3) == "{0}") {
            out += text;
            i += 3;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

}  // namespace demos
