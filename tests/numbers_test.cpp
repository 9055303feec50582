// Number texts: the formats "0", "f2" and general, and the culture read from the locale variables.
#include "scene/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace {

using scene::formatNumber;
using scene::NumberCulture;

// Sets the three locale variables for one test and puts back what was there.
class LocaleVars {
public:
    // A null pointer means the variable is to be unset, which differs from setting it to an empty
    // text.
    LocaleVars(const char* all, const char* numeric, const char* lang) {
        set("LC_ALL", all);
        set("LC_NUMERIC", numeric);
        set("LANG", lang);
    }
    // Restores by the same distinction: a variable that had no value before is removed again, not
    // left as an empty one.
    ~LocaleVars() {
        for (auto& [name, value] : saved_) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

private:
    void set(const char* name, const char* value) {
        // The old value is copied into a std::string before setenv runs, because the pointer from
        // getenv may no longer be valid after the variable changes.
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // The names are kept as bare pointers, so they must outlive the object; the string literals
    // passed by the constructor do.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(Numbers, FormatsRoundHalfAwayFromZeroOnTheExactValue) {
    NumberCulture point = NumberCulture::invariant();
    NumberCulture comma = NumberCulture::fromLocaleName("tr_TR.UTF-8");
    // Rounding works on the stored binary value: 0.125 is exact and goes up to 0.13, but 2.675 is
    // stored slightly lower and gives 2.67. "G" keeps seven significant digits and turns to an
    // exponent when the rounded number needs more: 9999999.5 becomes 10000000, hence 1E+07. On the
    // small side 0.0001 is still plain and 0.00001 is not. A negative that rounds to zero loses
    // its sign.
    struct Case {
        double value;
        const char* format;
        bool turkish;
        const char* text;
    } cases[] = {
        {12.4, "0", false, "12"},
        {6.6, "0", false, "7"},
        {12.5, "0", false, "13"},
        {359.6f, "0", false, "360"},
        {0.49, "0", false, "0"},
        {-0.4, "0", false, "0"},
        {-2.5, "0", false, "-3"},
        {359.6, "0", true, "360"},  // whole numbers have no separator
        {3.14159, "f2", false, "3.14"},
        {3.14159, "f2", true, "3,14"},
        {0.125, "f2", false, "0.13"},  // an exact tie
        {2.675, "f2", false, "2.67"},  // just below the tie in binary
        {0.995, "F2", false, "0.99"},
        {9.999, "f2", false, "10.00"},
        {0, "f2", false, "0.00"},
        {1234.5, "f2", false, "1234.50"},
        {1, "G", false, "1"},
        {0.25, "G", false, "0.25"},
        {0.5, "G", true, "0,5"},
        {100, "G", true, "100"},
        {0.1f, "G", false, "0.1"},
        {1.0f / 3.0f, "G", false, "0.3333333"},
        {1234567.8f, "G", false, "1234568"},
        {9999999.5, "G", false, "1E+07"},
        {12345678, "G", true, "1,234568E+07"},
        {0.0001, "G", false, "0.0001"},
        {0.00001, "G", false, "1E-05"},
        {-0.75, "", false, "-0.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.format);
        EXPECT_EQ(formatNumber(c.value, c.format, c.turkish ? comma : point), c.text);
    }
    EXPECT_EQ(formatNumber(std::nan(""), "f2", point), "NaN");
    // An unknown format is an error and does not fall back to the general one.
    EXPECT_THROW(formatNumber(1, "x3", point), std::invalid_argument);
}

TEST(Numbers, CultureComesFromTheLocaleNameWhetherOrNotItIsInstalled) {
    // Case and the dash do not matter (TR-tr), and a suffix such as @euro is ignored. The region
    // does count: de_DE has a comma but de_CH a point. An unknown language falls back to the
    // point.
    struct Case {
        const char* name;
        const char* separator;
    } cases[] = {
        {"tr_TR.UTF-8", ","}, {"tr", ","}, {"TR-tr", ","},   {"de_DE@euro", ","}, {"de_CH.UTF-8", "."},
        {"en_US.UTF-8", "."}, {"C", "."},  {"C.UTF-8", "."}, {"POSIX", "."},      {"", "."},
        {"xx_YY.UTF-8", "."}};
    for (const Case& c : cases)
        EXPECT_EQ(NumberCulture::fromLocaleName(c.name).decimalSeparator, c.separator) << c.name;
}

TEST(Numbers, LcAllThenLcNumericThenLangDecide) {
    struct Case {
        const char *all, *numeric, *lang, *separator;
    } cases[] = {
        {"tr_TR.UTF-8", "en_US.UTF-8", "en_US.UTF-8", ","},
        {"C", "tr_TR.UTF-8", "tr_TR.UTF-8", "."},
        {"", "tr_TR.UTF-8", "en_US.UTF-8", ","},  // set but empty counts as unset
        {nullptr, nullptr, "tr_TR.UTF-8", ","},
        {nullptr, nullptr, nullptr, "."},
    };
    for (const Case& c : cases) {
        // Lives for one round of the loop, so the variables are restored before the next case sets
        // its own.
        LocaleVars vars(c.all, c.numeric, c.lang);
        // The culture has to be read from the environment on each call: the first case wants a
        // comma and the next a point, which a value cached at first use would miss.
        EXPECT_EQ(NumberCulture::current().decimalSeparator, c.separator)
            << (c.all ? c.all : "-") << " " << (c.numeric ? c.numeric : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

}  // namespace

// Scene files and driver arguments are read with a point whatever the process locale says.
TEST(Numbers, DecimalTextsReadWholeWithAPointOnly) {
    // The whole text has to be a plain decimal number, so a leading plus or space and trailing
    // characters are refused; "1,5" fails instead of reading as 1. 1e999 is well formed but beyond
    // the range of a double.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1.5", 1.5},
        {"-2e3", -2000.0},
        {"0", 0.0},
        {"12", 12.0},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1x", std::nullopt},
        {"1,5", std::nullopt},
        {"1e999", std::nullopt},
        {"0x10", std::nullopt},
        {"0x1p3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const auto& c : cases) {
        // Starts at a value none of the cases expects, so a call that reports success without
        // writing the result is noticed.
        double v = -1;
        bool ok = scene::parseDecimal(c.text, v);
        EXPECT_EQ(ok, c.value.has_value()) << '"' << c.text << '"';
        // Guards the dereference when the parser wrongly accepts a text; the mismatch has already
        // been reported above.
        if (ok && c.value) {
            EXPECT_DOUBLE_EQ(v, *c.value) << c.text;
        }
    }
}
