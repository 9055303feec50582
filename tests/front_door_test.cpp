// What a user or a packager meets first: the command line, where the course and the store are found, and
// the driver's replies staying valid JSON whatever the text holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/cli.h"
#include "app/locations.h"
#include "scene/json.h"
#include "scene/log.h"
#include "scene/store.h"

namespace {

namespace fs = std::filesystem;

TEST(CommandLine, ReadsEveryOptionAndItsValue) {
    app::AppOptions o;
    // Starts as Help so that the check for Run below proves the parser sets the action itself when
    // options alone are given.
    app::CliAction action = app::CliAction::Help;
    std::string error;
    ASSERT_TRUE(
        app::parseCommandLine({"--window", "--headless", "--fullscreen", "--data-dir", "D", "--content", "C",
                               "--scene", "S", "--script", "X", "--seed", "42", "--screen", "800x600"},
                              o, action, error))
        << error;
    EXPECT_EQ(action, app::CliAction::Run);
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.fullscreen);
    // One joined string checks four fields at once: a value stored in the wrong field would change
    // the order of the letters.
    EXPECT_EQ(o.dataDir + o.contentDir + o.scenePath + o.scriptPath, "DCSX");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.screenWidth, 800);
    EXPECT_EQ(o.screenHeight, 600);
    EXPECT_FALSE(o.verbose);
    // Only the first entry spells out std::pair, because the loop takes the element type from it.
    // The options object is reused here, since only the action is checked.
    for (auto [arg, wanted] : {std::pair{"--help", app::CliAction::Help},
                               {"-h", app::CliAction::Help},
                               {"--version", app::CliAction::Version}}) {
        ASSERT_TRUE(app::parseCommandLine({arg}, o, action, error));
        EXPECT_EQ(action, wanted) << arg;
    }
    // Each spelling gets fresh options, so the flag set by "-v" cannot make "--verbose" pass.
    for (const char* verbose : {"-v", "--verbose"}) {
        app::AppOptions v;
        ASSERT_TRUE(app::parseCommandLine({verbose}, v, action, error));
        EXPECT_TRUE(v.verbose) << verbose;
    }
}

TEST(CommandLine, EveryValueMayFollowAnEqualsSign) {
    app::AppOptions o;
    app::CliAction action;
    std::string error;
    ASSERT_TRUE(app::parseCommandLine(
        {"--data-dir=/d=x", "--content=C", "--scene=S", "--script=X", "--seed=7", "--screen=640x360"}, o,
        action, error))
        << error;
    EXPECT_EQ(o.dataDir, "/d=x");  // only the first "=" ends the name
    EXPECT_EQ(o.contentDir + o.scenePath + o.scriptPath, "CSX");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.screenWidth, 640);
}

TEST(CommandLine, ABadCommandLineGivesOneLineNamingWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // A value that is absent, empty after "=" or an empty argument of its own gives the same
    // message. Short options are not bundled, so "-hv" is refused whole, and "800x600x2" is
    // refused rather than read as 800x600.
    for (const auto& c : std::vector<Case>{
             {{"--bogus"}, "unknown option '--bogus' (mentorel --help lists the options)"},
             {{"--headless", "-x"}, "unknown option '-x'"},
             {{"--data-dir"}, "--data-dir needs a value: --data-dir DIR"},
             {{"--data-dir="}, "--data-dir needs a value: --data-dir DIR"},
             {{"--data-dir", ""}, "--data-dir needs a value: --data-dir DIR"},
             {{"--seed=x"}, "--seed needs a whole number, not 'x'"},
             {{"--headless=yes"}, "--headless takes no value"},
             {{"--bogus=1"}, "unknown option '--bogus'"},
             {{"-hv"}, "unknown option '-hv'"},
             {{"--seed", "12a"}, "--seed needs a whole number, not '12a'"},
             {{"--seed", "-1"}, "--seed needs a whole number"},
             {{"--screen", "800"}, "--screen needs WIDTHxHEIGHT"},
             {{"--screen", "0x600"}, "--screen needs WIDTHxHEIGHT"},
             {{"--screen", "800x600x2"}, "--screen needs WIDTHxHEIGHT"},
         }) {
        app::AppOptions o;
        app::CliAction action;
        std::string error;
        EXPECT_FALSE(app::parseCommandLine(c.args, o, action, error)) << c.args[0];
        // rfind from position 0 tests for a prefix, so a table entry may stop early: "unknown
        // option '-x'" leaves out the hint that follows it.
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(CommandLine, HelpHasOneLineForEachOptionTheParserTakes) {
    std::string help = app::helpText();
    std::vector<std::string> lines;
    // Walks the text newline by newline, with `at` on the first character of a line and `end` on
    // its newline. Text after the last newline would not be seen.
    for (size_t at = 0, end; (end = help.find('\n', at)) != std::string::npos; at = end + 1) {
        // On a blank line this lands on the newline itself, so `text < end` below drops it.
        size_t text = help.find_first_not_of(' ', at);
        // An option line is indented and its first visible character is a dash. The slice starts
        // at that dash, so the checks below can count from position 0.
        if (text < end && text > at && help[text] == '-') lines.push_back(help.substr(text, end - text));
    }
    // Nine options from the first test plus help, version and verbose. A new option with its own
    // help line needs this number raised.
    EXPECT_EQ(lines.size(), 12u) << help;
    for (const auto& line : lines) {
        // "-h, --help  ..." or "    --data-dir=DIR  ...": the short form, when there is one, is tried too.
        size_t longAt = line.find("--");
        // The name ends at the first space or "=": "--data-dir=DIR  ..." gives "--data-dir", and
        // "-h, --help  ..." gives "--help".
        std::string option = line.substr(longAt, line.find_first_of(" =", longAt) - longAt);
        std::vector<std::string> args{option};
        if (line.find("=DIR") != std::string::npos || line.find("=FILE") != std::string::npos)
            args.push_back("v");
        // The parser refuses the "v" used for paths here, so the seed and the screen size get
        // values of their own form.
        if (option == "--seed") args.push_back("1");
        if (option == "--screen") args.push_back("2x2");
        // The second character tells the forms apart: "-h, --help" has 'h' there and its first two
        // characters are the short option, while "--data-dir" has another dash.
        if (line[1] != '-') {
            app::AppOptions o;
            app::CliAction action;
            std::string error;
            EXPECT_TRUE(app::parseCommandLine({line.substr(0, 2)}, o, action, error))
                << line << ": " << error;
        }
        app::AppOptions o;
        app::CliAction action;
        std::string error;
        EXPECT_TRUE(app::parseCommandLine(args, o, action, error)) << line << ": " << error;
    }
    EXPECT_EQ(app::versionText().rfind("mentorel ", 0), 0u);
}

TEST(Locations, TheStoreFollowsXdgThenHomeThenThePasswdEntryAndNeverARelativePath) {
    struct Case {
        app::StoreEnvironment env;
        std::string dir;
    };
    // An XDG directory gets "/mentorel" added, a home gets "/.local/share/mentorel". A relative
    // path counts as unset and the next source is tried; with no absolute path left the result is
    // empty, which the next test opens as a store in memory.
    for (const auto& c : std::vector<Case>{
             {{"/x", "/h", "/p"}, "/x/mentorel"},
             {{"", "/h", "/p"}, "/h/.local/share/mentorel"},
             {{"rel", "/h", "/p"}, "/h/.local/share/mentorel"},
             {{"", "", "/p"}, "/p/.local/share/mentorel"},
             {{"", "rel", "/p"}, "/p/.local/share/mentorel"},
             {{"", "", ""}, ""},
             {{"rel", "rel", "rel"}, ""},
         }) {
        EXPECT_EQ(app::storeDirFor(c.env), c.dir)
            << c.env.xdgDataHome << " | " << c.env.home << " | " << c.env.passwdHome;
    }
}

TEST(Locations, WithNoHomeKnownTheStoreLivesInMemoryAndTheLogSaysSoOnce) {
    scene::DebugLog log(false);
    auto store = app::openStoreIn("", log);
    store->setInt("savedDialogue", 3);
    EXPECT_TRUE(store->commit());
    EXPECT_EQ(store->getInt("savedDialogue"), 3);
    // ASSERT rather than EXPECT, because the next line reads the first entry and must not run on
    // an empty log.
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_NE(log.all()[0].find("kept in memory only"), std::string::npos) << log.all()[0];
    // A relative name, so this looks in the working directory, where an empty store directory
    // could otherwise have put the file.
    EXPECT_FALSE(fs::exists("prefs.sqlite"));
}

TEST(Locations, TheCourseIsFoundBesideTheProgramInstalledOrInABuildTree) {
    // The process id keeps test runs going at the same time out of each other's tree.
    fs::path root = fs::temp_directory_path() / ("mentorel-layout-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "build/content");
    std::string bin = (root / "usr/bin").string(), build = (root / "build").string();
    EXPECT_EQ(app::contentDirBeside(bin), (root / "usr/share/mentorel").string()) << "named even when absent";
    fs::create_directories(root / "usr/share/mentorel");
    std::ofstream(root / "usr/share/mentorel/dialogue.yaml") << "";
    EXPECT_EQ(app::contentDirBeside(bin), (root / "usr/share/mentorel").string());
    // build/content exists by now but holds no dialogue.yaml, so the directory alone does not
    // count. The answer falls back to share/mentorel beside the given directory, as for usr/bin
    // above.
    EXPECT_EQ(app::contentDirBeside(build), (root / "share/mentorel").string())
        << "no course in the build yet";
    // An empty file is enough: its presence turns the answer to build/content, and its text plays
    // no part.
    std::ofstream(root / "build/content/dialogue.yaml") << "";
    EXPECT_EQ(app::contentDirBeside(build), (root / "build/content").string());
    // The window's icon where install and configure put it, beside the course.
    EXPECT_EQ(app::windowIconFor("/usr/share/mentorel"), "/usr/share/icons/hicolor/64x64/apps/mentorel.png");
    // The last part of the course path gives way to "icons/...". No icon was created in this tree,
    // so the path is named without the file having to exist.
    EXPECT_EQ(app::windowIconFor(build + "/content"), build + "/icons/hicolor/64x64/apps/mentorel.png");
    fs::remove_all(root);
}

TEST(Json, TextStaysValidUtf8AndEveryBadByteBecomesOneReplacement) {
    // U+FFFD, the replacement character, as its three UTF-8 bytes.
    const std::string bad = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    };
    for (const auto& c : std::vector<Case>{
             {"Türkçe ✓ 😀", "Türkçe ✓ 😀"},
             {"a\"b\\c\n\x01", R"(a\"b\\c\n\u0001)"},
             {"\xFF", bad},
             {"x\x80y", "x" + bad + "y"},
             {"\xC3", bad},                                // cut off at the end
             {"\xC3(", bad + "("},                         // a lead byte without its continuation
             {"\xC0\xAF", bad + bad},                      // overlong slash
             {"\xE0\x80\xAF", bad + bad + bad},            // overlong, three bytes
             {"\xED\xA0\x80", bad + bad + bad},            // a surrogate
             {"\xF4\x90\x80\x80", bad + bad + bad + bad},  // past U+10FFFF
             {"\xF0\x9F\x98", bad + bad + bad},            // a four-byte sequence cut short
         }) {
        // jsonString adds the surrounding quotes itself, so the table holds only what goes between
        // them.
        EXPECT_EQ(scene::jsonString(c.in), "\"" + c.out + "\"") << c.in;
    }
}

}  // namespace
