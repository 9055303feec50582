#pragma once
// Number texts as the lesson demos show them: the whole-number format "0", fixed point "F<n>" ("f2": two
// decimals) and the general format "G" (shortest form, at most seven significant digits; "G<n>": n), each
// rounded half away from zero. The decimal separator comes from a culture; the current culture is taken from
// the locale variables (LC_ALL, then LC_NUMERIC, then LANG) by name alone, so it does not matter which
// locales the system has installed.
#include <string>
#include <string_view>

namespace scene {

struct NumberCulture {
    std::string decimalSeparator = ".";

    // The culture-invariant format: a decimal point.
    static NumberCulture invariant() { return {}; }
    // From a locale name such as "tr_TR.UTF-8", "de-DE" or "C": a comma for the languages that write one
    // (Turkish among them), a point for the rest, for an empty name and for "C"/"POSIX".
    static NumberCulture fromLocaleName(std::string_view name);
    // From the environment, read at every call.
    static NumberCulture current();
};

// `value` in `format` ("0", "F<n>"/"f<n>", "G"/"g"/"G<n>" or empty for "G"); "NaN", "Infinity" and
// "-Infinity" for the values that have no digits. Throws std::invalid_argument on any other format.
std::string formatNumber(double value, std::string_view format, const NumberCulture& culture);

// Reads the whole of `text` as a decimal number with a point ("1.5", "-2e3"), whatever the process locale.
// False for an empty text, trailing characters or a value out of range. Works where the standard library has
// no floating-point from_chars (libc++ before 17, the web toolchain). "inf", "nan" and hexadecimal are
// refused.
bool parseDecimal(std::string_view text, double& out);

}  // namespace scene
