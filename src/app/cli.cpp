/*
 * Turns the program's arguments into an AppOptions and a CliAction, and builds the usage and
 * version texts. One static table describes the options: parseCommandLine looks each argument up
 * in it and runs that row's setter or value reader, and helpText lists the same rows, so a new
 * option needs only a new row. Arguments apply from left to right, so a repeated option keeps its
 * last value. Parsing stops at the first bad argument, with the options before it already applied.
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

// A row sets either `flag` or `value`, and valueName says which: parseCommandLine calls `flag`
// when it is null and `value` otherwise, without a check, so a row with the wrong one filled in
// would throw std::bad_function_call.
struct Option {
    const char* name;
    const char* shortName;  // "-h", or nullptr
    const char* valueName;  // nullptr: a flag
    const char* help;
    FlagSetter flag = nullptr;
    ValueReader value = nullptr;
};

bool readSeed(const std::string& v, AppOptions& o, std::string& error) {
    // from_chars takes no sign, space or overflow for an unsigned number, and the pointer test
    // refuses what follows it: "12x" stops at the x. By then 12 is already in o.seed, so the
    // options are not to be used after a false.
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
    if (ec == std::errc() && p == v.data() + v.size()) return true;
    error = "--seed needs a whole number, not '" + v + "'";
    return false;
}

bool readScreen(const std::string& v, AppOptions& o, std::string& error) {
    auto x = v.find('x');
    int w = 0, h = 0;
    bool good = x != std::string::npos;
    if (good) {
        // Each half must be used up to its end. "1920x1080" splits at index 4 into 1920 and 1080;
        // "1920x1080x2" fails because the second number stops at the second x, and "x720" because
        // its first half is empty.
        auto r1 = std::from_chars(v.data(), v.data() + x, w);
        auto r2 = std::from_chars(v.data() + x + 1, v.data() + v.size(), h);
        good = r1.ec == std::errc() && r1.ptr == v.data() + x && r2.ec == std::errc() &&
               r2.ptr == v.data() + v.size() && w > 0 && h > 0 && w <= 16384 && h <= 16384;
    }
    if (!good) {
        error = "--screen needs WIDTHxHEIGHT, for instance 1920x1080, not '" + v + "'";
        return false;
    }
    // Stored only once both halves are good, so a refused size leaves the earlier one whole.
    o.screenWidth = w;
    o.screenHeight = h;
    return true;
}

ValueReader into(std::string AppOptions::*field) {
    return [field](const std::string& v, AppOptions& o, std::string&) {
        o.*field = v;
        return true;
    };
}

const std::vector<Option>& optionTable() {
    // Built on the first call and kept for the rest of the run, so the pointers findOption returns
    // stay valid.
    static const std::vector<Option> table = {
        {"--headless", nullptr, nullptr, "run without a window, reading driver commands",
         [](AppOptions& o, CliAction&) { o.headless = true; }},
        {"--window", nullptr, nullptr, "open a window (the default when there is a display)",
         [](AppOptions& o, CliAction&) { o.headless = false; }},
        {"--fullscreen", nullptr, nullptr, "fill the screen instead of a 1280x720 window",
         [](AppOptions& o, CliAction&) { o.fullscreen = true; }},
        {"--data-dir", nullptr, "DIR", "keep the progress store in DIR", nullptr, into(&AppOptions::dataDir)},
        {"--content", nullptr, "DIR", "read the course from DIR (also MENTOREL_CONTENT)", nullptr,
         into(&AppOptions::contentDir)},
        {"--scene", nullptr, "FILE", "load FILE instead of the main scene", nullptr,
         into(&AppOptions::scenePath)},
        {"--script", nullptr, "FILE", "read driver commands from FILE instead of standard input", nullptr,
         into(&AppOptions::scriptPath)},
        {"--seed", nullptr, "N", "fix every random draw with the whole number N", nullptr, readSeed},
        {"--screen", nullptr, "WxH", "the screen size the scene sees, in pixels (default 1920x1080)", nullptr,
         readScreen},
        {"--verbose", "-v", nullptr, "also show the debug log's lines on standard error",
         [](AppOptions& o, CliAction&) { o.verbose = true; }},
        {"--version", nullptr, nullptr, "print the version and exit",
         [](AppOptions&, CliAction& a) { a = CliAction::Version; }},
        {"--help", "-h", nullptr, "print this help and exit",
         [](AppOptions&, CliAction& a) { a = CliAction::Help; }},
    };
    return table;
}

const Option* findOption(const std::string& name) {
    for (const auto& option : optionTable())
        if (name == option.name || (option.shortName && name == option.shortName)) return &option;
    return nullptr;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, AppOptions& o, CliAction& action,
                      std::string& error) {
    // --help and --version only set the action and do not end the loop, so a bad option after them
    // still fails the whole line.
    action = CliAction::Run;
    for (size_t i = 0; i < args.size(); ++i) {
        // A long option takes its value as the next argument or after "=" in the same one.
        const std::string& arg = args[i];
        // Only an argument starting with "--" is split, and at its first '=': "--data-dir=/a=b"
        // gives the value "/a=b", while "-v=1" is looked up whole and is unknown.
        const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const Option* option = findOption(name);
        if (!option) {
            error = "unknown option '" + name + "' (mentorel --help lists the options)";
            return false;
        }
        if (!option->valueName) {
            if (equals != std::string::npos) {
                error = name + " takes no value";
                return false;
            }
            option->flag(o, action);
            continue;
        }
        if (equals == std::string::npos && i + 1 >= args.size()) {
            error = name + " needs a value: " + name + " " + option->valueName;
            return false;
        }
        // The increment steps over the value, which is taken as it stands even when it begins with
        // a dash.
        const std::string value = equals != std::string::npos ? arg.substr(equals + 1) : args[++i];
        if (value.empty()) {
            error = name + " needs a value: " + name + " " + option->valueName;
            return false;
        }
        if (!option->value(value, o, error)) return false;
    }
    return true;
}

std::string helpText() {
    std::string text = "usage: mentorel [OPTION...]\nA self-paced course in game-engine scripting.\n\n";
    for (const auto& option : optionTable()) {
        // The short name with its comma takes four columns, filled with spaces when there is none,
        // so the long names line up.
        std::string left = std::string("  ") + (option.shortName ? option.shortName : "  ") +
                           (option.shortName ? ", " : "  ") + option.name;
        if (option.valueName) left += std::string("=") + option.valueName;
        // "--data-dir=DIR" makes 20 characters and gets 4 spaces; a left part of 24 or more would
        // run straight into its help text.
        if (left.size() < 24) left.resize(24, ' ');
        text += left + option.help + "\n";
    }
    text +=
        "\nA value follows its option after \"=\" or as the next argument (--data-dir DIR).\n"
        "Messages on standard error start with \"mentorel: \".\n";
    return text;
}

std::string versionText() {
    return std::string("mentorel ") + kVersion + "\n";
}

}  // namespace app
