/*
 * Writes doubles as text in fixed or general form and reads plain decimals back. formatNumber has
 * the value split into a digit string and a decimal position, rounds that string, then lays it out
 * with the culture's separator, so rounding works on decimal digits and not on the double. The
 * culture is derived from a locale name or the environment; parseDecimal takes none and accepts
 * only a point.
 */
#include "scene/numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <set>
#include <sstream>
#include <stdexcept>

namespace scene {
namespace {

// Languages whose numbers use a decimal comma, and the regions of those languages (or others) that differ.
const std::set<std::string, std::less<>> kCommaLanguages = {
    "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu", "fi", "fo", "fr",
    "gl", "hr", "hu", "hy", "id", "is", "it", "ka", "kk", "ky", "lt", "lv", "mk", "nb", "nl", "nn",
    "no", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk", "uz", "vi"};
// Keys have the form fromLocaleName builds: language in lower case, an underscore, region in upper
// case.
const std::set<std::string, std::less<>> kPointRegions = {"de_CH", "de_LI", "it_CH", "es_MX", "es_US"};

// The exact decimal digits of |value|: value = 0.D x 10^point, with D free of leading zeros.
struct Decimal {
    // Zero is held as the single digit "0" with point 1, the one form isZero recognises.
    std::string digits;
    int point = 0;
    bool negative = false;
};

Decimal decompose(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    double a = std::fabs(value);
    if (a == 0) {
        d.digits = "0";
        d.point = 1;
        return d;
    }
    // 80 significant digits: far more than any rounding below needs, so no double rounding can occur.
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.79e", a);
    std::string s(buf);
    size_t e = s.find('e');
    // Joins the first digit to those after the separator, skipping the one character between them.
    // 12.5 prints as 1.25...e+01, so the digits are 125 and zeros, and point is 1 + 1 = 2.
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.point = std::atoi(s.c_str() + e + 1) + 1;
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero; `keep` may be 0 or negative.
void roundAt(Decimal& d, int keep) {
    // The value is then below a tenth of the last place kept, so it cannot round up: 0.04 to no
    // decimals has point -1 and keep -1.
    if (keep < 0) {
        d.digits = "0";
        d.point = 1;
        return;
    }
    if (keep >= static_cast<int>(d.digits.size())) return;
    bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
        // The kept digits were all 9, or none were kept, so the carry becomes a new leading 1.
        // 9.96 to one decimal goes from 99 to 00 to 100 with point 2, giving 10.0; 0.6 to no
        // decimals gives 1.
        if (i < 0) {
            d.digits.insert(0, "1");
            ++d.point;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    if (d.digits.empty() || d.digits.find_first_not_of('0') == std::string::npos) {
        d.digits = "0";
        d.point = 1;
    }
}

bool isZero(const Decimal& d) {
    return d.digits == "0";
}

// Positions outside the stored digits read as zero. For 0.05 to two decimals point is -1, so fixed
// asks for index -1 and then 0 and gets "05".
char digitAt(const Decimal& d, int i) {
    return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
}

// The rounded number in fixed point with `decimals` places; no sign for a result of zero.
std::string fixed(Decimal d, int decimals, const NumberCulture& c) {
    // Rounding comes first because it can move the point or leave zero, which decides the sign:
    // -0.4 to no decimals gives "0", not "-0".
    roundAt(d, d.point + decimals);
    std::string out = d.negative && !isZero(d) ? "-" : "";
    if (d.point <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < d.point; ++i) out += digitAt(d, i);
    }
    if (decimals > 0) {
        out += c.decimalSeparator;
        for (int i = 0; i < decimals; ++i) out += digitAt(d, d.point + i);
    }
    return out;
}

// Rounds to `precision` significant digits, which must be at least 1, and drops trailing zeros.
std::string general(Decimal d, int precision, const NumberCulture& c) {
    if (isZero(d)) return "0";
    roundAt(d, precision);
    std::string sign = d.negative ? "-" : "";
    std::string& g = d.digits;
    while (g.size() > 1 && g.back() == '0') g.pop_back();
    // Read after rounding, which may have raised it. With precision 7, 1234567 has exponent 6 and
    // stays plain, while 12345678 has exponent 7 and becomes 1.234568E+07; 0.0001 stays plain and
    // 0.00001 becomes 1E-05.
    int exponent = d.point - 1;
    int len = static_cast<int>(g.size());
    if (exponent > -5 && exponent < precision) {
        std::string out = sign;
        if (d.point <= 0) {
            out += "0" + c.decimalSeparator + std::string(static_cast<size_t>(-d.point), '0') + g;
        } else {
            for (int i = 0; i < d.point; ++i) out += digitAt(d, i);
            if (len > d.point) out += c.decimalSeparator + g.substr(static_cast<size_t>(d.point));
        }
        return out;
    }
    std::string out = sign + g.substr(0, 1);
    if (len > 1) out += c.decimalSeparator + g.substr(1);
    int mag = std::abs(exponent);
    out += exponent < 0 ? "E-" : "E+";
    if (mag < 10) out += '0';
    return out + std::to_string(mag);
}

// At most two digits are accepted, so the result lies between 0 and 99; `format` serves only for
// the error message.
int precisionOf(std::string_view digits, int fallback, std::string_view format) {
    if (digits.empty()) return fallback;
    if (digits.size() > 2)
        throw std::invalid_argument("unsupported number format '" + std::string(format) + "'");
    int n = 0;
    for (char ch : digits) {
        if (!std::isdigit(static_cast<unsigned char>(ch)))
            throw std::invalid_argument("unsupported number format '" + std::string(format) + "'");
        n = n * 10 + (ch - '0');
    }
    return n;
}

}  // namespace

// Drops the encoding and modifier, then splits at the first "_" or "-". "de_CH.UTF-8" gives "de"
// and "CH", which is a point region, so the default separator stays; "de_DE" gets the comma.
NumberCulture NumberCulture::fromLocaleName(std::string_view name) {
    size_t end = name.find_first_of(".@");
    std::string_view base = name.substr(0, end);
    size_t cut = base.find_first_of("_-");
    std::string language, region;
    for (char ch : base.substr(0, cut))
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (cut != std::string_view::npos) {
        for (char ch : base.substr(cut + 1))
            region += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    NumberCulture c;
    if (kCommaLanguages.contains(language) && !kPointRegions.contains(language + "_" + region))
        c.decimalSeparator = ",";
    return c;
}

NumberCulture NumberCulture::current() {
    // The first variable that is set and not empty decides, in the order POSIX gives them.
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return fromLocaleName(v);
    }
    return invariant();
}

std::string formatNumber(double value, std::string_view format, const NumberCulture& culture) {
    // These must be caught before decompose, which expects printed digits and an exponent.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (format == "0") return fixed(decompose(value), 0, culture);
    char kind = format.empty() ? 'G' : static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    std::string_view digits = format.empty() ? format : format.substr(1);
    if (kind == 'F') return fixed(decompose(value), precisionOf(digits, 2, format), culture);
    if (kind == 'G') {
        // "G" and "G0" both mean 7 digits, which also keeps general from being called with
        // precision 0.
        int p = precisionOf(digits, 7, format);
        return general(decompose(value), p == 0 ? 7 : p, culture);
    }
    throw std::invalid_argument("unsupported number format '" + std::string(format) + "'");
}

bool parseDecimal(std::string_view text, double& out) {
    // A stream would accept a leading plus and from_chars would not, so it is refused here for
    // both readers.
    if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front())))
        return false;
    // Digits, a point and an exponent only: no "inf", "nan" or hexadecimal, which some readers take.
    if (text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up, so "1.2.3" fails although its start is a number. `out` has
    // meaning only when the result is true.
    return ec == std::errc() && end == text.data() + text.size();
#else
    // A stream in the classic locale reads the same grammar with a point, independent of setlocale.
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double v = 0;
    in >> std::noskipws >> v;
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return false;
    out = v;
    return true;
#endif
}

}  // namespace scene
