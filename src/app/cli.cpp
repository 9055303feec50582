/*
 * Turns command-line words into AppOptions and an action, driven by one table of options. The
 * parser looks each word up in the table and runs the entry's function, which writes straight into
 * the options; the help text is printed from the same table, so a new entry shows up in both.
 * Parsing stops at the first bad word with a message in the error string, and settings made before
 * it stay in the options.
 */
#include "app/cli.h"

#include <charconv>
#include <functional>

namespace app {

namespace {

constexpr const char* kVersion = MENTOREL_VERSION;

// Reads the option's value into the options; false with `error` set when the value is not good.
using ValueReader = std::function<bool(const std::string& value, AppOptions&, std::string& error)>;
using FlagSetter = std::function<void(AppOptions&, CliAction&)>;

// valueName decides which function the parser calls, and it calls it without a test. A flag
// therefore has to fill `flag` and an option with a value has to fill `value`, since calling an
// empty std::function throws.
struct Option {
    const char* name;
    const char* valueName;  // nullptr: a flag
    const char* help;
    FlagSetter flag = nullptr;
    ValueReader value = nullptr;
};

bool readSeed(const std::string& v, AppOptions& o, std::string& error) {
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
    // The end check refuses trailing characters: "12ab" parses as 12 but stops at 'a'. The seed
    // already holds 12 by then, so the options are not to be used after a false return.
    if (ec == std::errc() && p == v.data() + v.size()) return true;
    error = "--seed needs a whole number, not '" + v + "'";
    return false;
}

bool readScreen(const std::string& v, AppOptions& o, std::string& error) {
    auto x = v.find('x');
    int w = 0, h = 0;
    bool good = x != std::string::npos;
    if (good) {
        auto r1 = std::from_chars(v.data(), v.data() + x, w);
        auto r2 = std::from_chars(v.data() + x + 1, v.data() + v.size(), h);
        // Both numbers have to use up their whole part. "1920x1080" splits at index 4 and passes;
        // "1920x1080x2" fails because the height stops at the second 'x', and "x1080" because the
        // width is empty.
        good = r1.ec == std::errc() && r1.ptr == v.data() + x && r2.ec == std::errc() &&
               r2.ptr == v.data() + v.size() && w > 0 && h > 0 && w <= 16384 && h <= 16384;
    }
    if (!good) {
        error = "--screen needs WIDTHxHEIGHT, for instance 1920x1080, not '" + v + "'";
        return false;
    }
    o.screenWidth = w;
    o.screenHeight = h;
    return true;
}

// Makes a reader that stores the text unchecked in the given field. It accepts an empty value too,
// which App treats as not given for the directories and the scene.
ValueReader into(std::string AppOptions::*field) {
    return [field](const std::string& v, AppOptions& o, std::string&) {
        o.*field = v;
        return true;
    };
}

const std::vector<Option>& optionTable() {
    static const std::vector<Option> table = {
        {"--headless", nullptr, "run without a window, reading driver commands",
         [](AppOptions& o, CliAction&) { o.headless = true; }},
        {"--window", nullptr, "open a window (the default when there is a display)",
         [](AppOptions& o, CliAction&) { o.headless = false; }},
        {"--fullscreen", nullptr, "fill the screen instead of a 1280x720 window",
         [](AppOptions& o, CliAction&) { o.fullscreen = true; }},
        {"--data-dir", "DIR", "keep the progress store in DIR", nullptr, into(&AppOptions::dataDir)},
        {"--content", "DIR", "read the course from DIR (also MENTOREL_CONTENT)", nullptr,
         into(&AppOptions::contentDir)},
        {"--scene", "FILE", "load FILE instead of the main scene", nullptr, into(&AppOptions::scenePath)},
        {"--script", "FILE", "read driver commands from FILE instead of standard input", nullptr,
         into(&AppOptions::scriptPath)},
        {"--seed", "N", "fix every random draw with the whole number N", nullptr, readSeed},
        {"--screen", "WxH", "the screen size the scene sees, in pixels (default 1920x1080)", nullptr,
         readScreen},
        {"--version", nullptr, "print the version and exit",
         [](AppOptions&, CliAction& a) { a = CliAction::Version; }},
        {"--help", nullptr, "print this help and exit",
         [](AppOptions&, CliAction& a) { a = CliAction::Help; }},
    };
    return table;
}

// Names have to match exactly, so "--seed=5" is unknown and the value has to be a separate word.
// The pointer stays valid because the table is static.
const Option* findOption(const std::string& arg) {
    const std::string name = arg == "-h" ? "--help" : arg;
    for (const auto& option : optionTable())
        if (name == option.name) return &option;
    return nullptr;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, AppOptions& o, CliAction& action,
                      std::string& error) {
    // A later --version or --help replaces an earlier one, and the words after either are still
    // checked.
    action = CliAction::Run;
    for (size_t i = 0; i < args.size(); ++i) {
        const Option* option = findOption(args[i]);
        if (!option) {
            error = "unknown option '" + args[i] + "' (mentorel --help lists the options)";
            return false;
        }
        if (!option->valueName) {
            option->flag(o, action);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value: " + args[i] + " " + option->valueName;
            return false;
        }
        // Stepping i here consumes the value, whatever it looks like: in "--data-dir --headless"
        // the second word becomes the directory.
        if (!option->value(args[++i], o, error)) return false;
    }
    return true;
}

std::string helpText() {
    std::string text = "usage: mentorel [OPTION...]\nA self-paced course in game-engine scripting.\n\n";
    for (const auto& option : optionTable()) {
        std::string left = std::string("  ") + option.name;
        if (option.valueName) left += std::string(" ") + option.valueName;
        // Pads to column 20 so the descriptions line up: "  --headless" has 12 characters and gets
        // 8 spaces. A left part of 20 or more would run into its description.
        if (left.size() < 20) left.resize(20, ' ');
        text += left + option.help + "\n";
    }
    return text;
}

std::string versionText() {
    return std::string("mentorel ") + kVersion + "\n";
}

}  // namespace app
