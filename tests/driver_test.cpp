// The headless driver's contract, through its command interpreter and through a real process on a pipe.
#include "app/driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/app.h"
#include "dialogue/newPanelController.h"
#include "fixture.h"
#include "scene/utf8.h"

namespace {

namespace fs = std::filesystem;

TEST(DriverTokens, SplitOnBlanksWithQuotesAndEscapes) {
    struct Case {
        std::string line;
        std::vector<std::string> tokens;
    };
    // Runs of blanks count as one separator, a tab is a blank, and blanks at either end make no
    // empty tokens; only a quoted pair does. Inside quotes a backslash escapes a quote or another
    // backslash, and \n becomes a real line break.
    const Case cases[] = {
        {"tap  Canvas/Tutorial/0/Forward", {"tap", "Canvas/Tutorial/0/Forward"}},
        {R"(type Name "Ada \"the\" \\ first\nline")", {"type", "Name", "Ada \"the\" \\ first\nline"}},
        {R"(type X "")", {"type", "X", ""}},
        {"\tframe\t3 ", {"frame", "3"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> t;
        std::string err;
        ASSERT_TRUE(app::tokenize(c.line, t, err)) << c.line;
        EXPECT_EQ(t, c.tokens) << c.line;
    }
    std::vector<std::string> t;
    std::string err;
    EXPECT_FALSE(app::tokenize(R"(type X "open)", t, err));
}

class DriverTest : public testing_support::MainSceneDriver {};

// One long session in which each reply depends on the commands before it: frame numbers, the
// current panel and the stored values all carry on, so steps cannot be reordered or removed
// without changing later expectations.
TEST_F(DriverTest, CoreCommandsOnTheMainScene) {
    EXPECT_EQ(run("frame 2"), R"({"frame": 2})");
    // Half a second is 30 frames at 60 a second, and 2 + 30 = 32.
    EXPECT_EQ(run("wait 0.5"), R"({"frame": 32})");
    EXPECT_EQ(run("tap Canvas/Tutorial/0/Forward"), R"({"ok": true})");
    // A frame command without a number runs one frame. Getting 33 also shows that the tap before
    // it did not advance the count.
    EXPECT_EQ(run("frame"), R"({"frame": 33})");
    std::string state = run("state");
    EXPECT_NE(state.find(R"("dialogue": 1)"), std::string::npos) << state;
    EXPECT_NE(state.find(R"("frame": 33)"), std::string::npos) << state;
    EXPECT_NE(state.find(R"("reloads": 0)"), std::string::npos) << state;

    std::string dump = run("dump Canvas/Tutorial/1 1");
    // rfind with position 0 can match only at the start, so this tests the beginning of the reply
    // without fixing the rest.
    EXPECT_EQ(dump.rfind(R"({"node": {"name": "1", "tag": "", "active": true, "visible": true)", 0), 0u)
        << dump;
    EXPECT_NE(dump.find(R"("components": ["MultiLanguage"])"), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"("button": {"listeners": )"), std::string::npos) << dump;
    // Without the depth argument given above, the node is dumped without its children.
    EXPECT_EQ(run("dump Canvas/Tutorial/1").find("children"), std::string::npos);

    EXPECT_EQ(run("find newPanelController"), R"({"paths": ["Canvas/Tutorial"]})");
    EXPECT_EQ(run("get newPanelController.sahneindex"), R"({"value": 1})");
    std::string scenes = run("get newPanelController.diyalogScenes");
    EXPECT_EQ(scenes.rfind(R"({"value": ["Canvas/Tutorial/0", "Canvas/Tutorial/1",)", 0), 0u);

    // The two calls cancel out: the index was 1 before them and is 1 again afterwards. `call`
    // needs only the component's name, while `callat` also names the node it sits on.
    EXPECT_EQ(run("call newPanelController.solaGec"), R"({"ok": true})");
    EXPECT_EQ(run("callat Canvas/Tutorial newPanelController.sagaGec"), R"({"ok": true})");
    EXPECT_EQ(aktifSahneIndexi, 1);
    EXPECT_EQ(run("call MultiLanguage.setText 5"), R"({"ok": true})");

    EXPECT_EQ(run("hide Canvas/Tutorial/1"), R"({"ok": true})");
    EXPECT_NE(run("tap Canvas/Tutorial/1/Forward").find("not active"), std::string::npos);
    // Has to be shown again here, because the loop below starts with the Forward button of this
    // same panel.
    EXPECT_EQ(run("show Canvas/Tutorial/1"), R"({"ok": true})");

    // The index is read anew on each pass since every tap moves it on: nine taps starting at panel
    // 1 end at panel 10, the value stored as savedDialogue.
    for (int i = 0; i < 9; ++i) run("tap Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward");
    // Panels 8 and 9 unlock and teach the tree's title topic through their forward buttons.
    EXPECT_EQ(run("prefs"),
              R"({"prefs": {"Topic Tree": 1, "Topic TreeHasLearned": 1, "savedDialogue": 10}})");
    EXPECT_EQ(run("log"), R"({"log": ["Array Dolduruldu"]})");
    // Reading the log empties it, so the second reply has no lines.
    EXPECT_EQ(run("log"), R"({"log": []})");
    EXPECT_EQ(run("links"), R"({"links": []})");
    EXPECT_EQ(run("axis Horizontal 0.5"), R"({"ok": true})");
    EXPECT_FLOAT_EQ(app_->engine().axis("Horizontal"), 0.5f);
}

TEST_F(DriverTest, BadCommandsReplyWithAnErrorAndTheDriverGoesOn) {
    // Each entry must be refused for its own reason: an unknown command, a missing or malformed
    // argument, a path that leads nowhere, a panel that is not open, a node without the needed
    // widget, an unknown method or field, or an unclosed quote.
    const char* bad[] = {"jump", "frame x", "frame -1", "tap Nowhere", "tap Canvas/Tutorial/5/Forward",
                         "tap Canvas", "dump", "call Nope.op", "call newPanelController.fly",
                         "call MultiLanguage.setText", "call MultiLanguage.setText many",
                         "call newPanelController.sagaGec 3", "get newPanelController.nothing",
                         "type Canvas x", "slide Canvas 1", "type Canvas \"open", "find Nope",
                         // Numbers out of range, not finite, or too large for any integer: refused at once.
                         "frame 1e12", "frame 100001", "frame nan", "frame inf", "frame 0.5", "frame 0x10",
                         "wait 1e12", "wait -1", "wait nan", "wait -inf", "dump Canvas 1e9", "dump Canvas -1",
                         "dump Canvas/#99999999999999999999999999", "tap Canvas/#18446744073709551616",
                         "axis Horizontal inf", "axis Horizontal 1e300",
                         "call MultiLanguage.setText 99999999999", "call MultiLanguage.setText 1e400",
                         "where", "where Nowhere"};
    for (const char* line : bad) {
        std::string reply = run(line);
        EXPECT_EQ(reply.rfind(R"({"error": ")", 0), 0u) << line << " -> " << reply;
    }
    // Still frame 1 after the whole list, so no refused command ran any frames, not even those
    // whose number was only slightly too large.
    EXPECT_EQ(run("frame"), R"({"frame": 1})");
    // The other side of the limit: 100001 is refused above, 100000 has to run.
    EXPECT_EQ(run("frame 100000").rfind(R"({"frame": )", 0), 0u) << "the documented maximum is accepted";
}

TEST_F(DriverTest, EveryReplyIsValidUtf8JsonWhateverBytesCameIn) {
    // Invalid bytes echo back replaced by U+FFFD; random binary lines each get one well-formed reply.
    std::string reply = run("tap \xff\xc0\xafName\xed\xa0\x80");
    // Replacement goes byte by byte: the three bytes before "Name" and the three after it, an
    // encoded surrogate, each become one U+FFFD, six in all.
    EXPECT_EQ(reply,
              "{\"error\": \"no node at \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDName"
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"}");
    // The fixed seed gives the same lines on every run, so a failure can be repeated.
    std::mt19937 random(14);
    for (int i = 0; i < 300; ++i) {
        std::string line(1 + random() % 40, ' ');
        for (char& c : line) c = static_cast<char>(random() % 256);
        // Commands are separated by line breaks, so a single line can never contain one.
        if (line.find('\n') != std::string::npos) continue;
        std::string out = run(line);
        ASSERT_EQ(scene::firstInvalidUtf8(out), std::string::npos) << out;
        ASSERT_EQ(out.front(), '{') << out;
        ASSERT_EQ(out.back(), '}') << out;
    }
    EXPECT_EQ(run("frame"), R"({"frame": 1})");
}

TEST_F(DriverTest, WhereGivesTheCanvasRectAndWhetherATapReachesIt) {
    const std::string forward = "where Canvas/Tutorial/0/Forward";
    // The rect is reported even though the button cannot be tapped: the language chooser still
    // lies over it. Choosing a language below takes the chooser away, and the same query then
    // turns reachable with the rect unchanged.
    EXPECT_EQ(run(forward), R"({"rect": [1640, 956, 240, 104], "reachable": false})") << "under the chooser";
    EXPECT_NE(run("where Canvas/FirstLaunchChooser/English").find(R"("reachable": true)"), std::string::npos);
    run("tap Canvas/FirstLaunchChooser/English");
    EXPECT_EQ(run(forward), R"({"rect": [1640, 956, 240, 104], "reachable": true})");
    EXPECT_NE(run("where Canvas/Tutorial/5/Forward").find(R"("reachable": false)"), std::string::npos)
        << "a hidden panel's button";
}

// Reachable only where a tap could land: on the canvas, inside a scroll view's viewport, under nothing drawn.
TEST(DriverWhere, ReachableOnlyWhereATapCanLand) {
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's scene.
    fs::path scene = fs::temp_directory_path() / ("mentorel-where-" + std::to_string(getpid()) + ".yaml");
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the App below loads it.
    std::ofstream(scene) << R"(
nodes:
  - {name: Open, rect: [100, 100, 200, 100], button: {}}
  - {name: OffCanvas, rect: [3376, 100, 400, 140], button: {}}
  - {name: CentreOff, rect: [1800, 100, 400, 140], button: {}}
  - {name: Above, rect: [100, -120, 200, 100], button: {}}
  - name: View
    rect: [100, 400, 400, 300]
    scrollView: {content: Row}
    children:
      - name: Row
        rect: [100, 400, 1000, 200]
        children:
          - {name: InView, rect: [100, 400, 250, 200], button: {}}
          - {name: PastViewport, rect: [850, 400, 250, 200], button: {}}
  - {name: Covered, rect: [1200, 600, 200, 100], button: {}}
  - {name: Cover, rect: [1100, 500, 400, 300], image: {color: [0, 0, 0]}}
)";
    app::AppOptions o;
    o.inMemoryStore = true;
    o.echoLog = false;
    o.headless = true;
    o.scenePath = scene.string();
    app::App app(o);
    app::Driver driver(app);
    bool quit = false;
    // What counts is the middle of the rect. CentreOff is partly visible, but its middle is at x
    // 2000, beyond 1920. PastViewport has its middle at x 975, while the view ends at 500. Covered
    // has its middle at 1300, 650, inside the later-drawn Cover (1100 to 1500 by 500 to 800).
    const std::pair<const char*, bool> cases[] = {
        {"Open", true},     {"OffCanvas", false},      {"CentreOff", false},
        {"Above", false},   {"View/Row/InView", true}, {"View/Row/PastViewport", false},
        {"Covered", false},
    };
    for (const auto& [path, reachable] : cases) {
        std::string out = driver.execute(std::string("where ") + path, quit);
        EXPECT_NE(out.find(reachable ? R"("reachable": true)" : R"("reachable": false)"), std::string::npos)
            << path << ": " << out;
    }
    EXPECT_EQ(driver.execute("where OffCanvas", quit),
              R"({"rect": [3376, 100, 400, 140], "reachable": false})");
    fs::remove(scene);
}

TEST_F(DriverTest, PathsEscapeSlashesAndCountChildren) {
    // A part written as # and a number picks a child by position, counted from 0.
    EXPECT_EQ(run("dump Canvas/#1/#3").find(R"({"node": {"name": "3")"), 0u) << run("dump Canvas/#1/#3");
    // The last child is at position 392 and the next position gives an error, so these two lines
    // pin the number of panels and change whenever panels are added or removed.
    EXPECT_EQ(run("dump Canvas/Tutorial/#392").find(R"({"node": {"name": "392")"), 0u);
    EXPECT_EQ(run("dump Canvas/Tutorial/#393").rfind(R"({"error")", 0), 0u);
}

// Runs the real program with `commands` on a pipe and returns its standard output lines.
std::vector<std::string> runProgram(const std::string& args, const std::string& commands) {
    fs::path input = fs::temp_directory_path() / ("mentorel-driver-in-" + std::to_string(getpid()));
    std::ofstream(input) << commands;
    // popen hands this to a shell, which is what makes the redirections work. Standard error is
    // dropped so that the returned lines are replies alone.
    std::string cmd =
        std::string(MENTOREL_BINARY) + " --headless " + args + " < " + input.string() + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::vector<std::string> lines;
    std::array<char, 65536> buf{};
    // The check on p skips reading when popen failed. A reply longer than the buffer would arrive
    // as several entries and upset the counts that callers rely on.
    while (p && std::fgets(buf.data(), buf.size(), p)) {
        std::string l = buf.data();
        if (!l.empty() && l.back() == '\n') l.pop_back();
        lines.push_back(l);
    }
    int status = p ? pclose(p) : -1;
    // The exit status is added as the last entry, so callers expect one line more than there are
    // replies. If popen failed, the status of -1 shows as "exit 255".
    lines.push_back("exit " + std::to_string(WEXITSTATUS(status)));
    fs::remove(input);
    return lines;
}

TEST(DriverProcess, ProgressSurvivesARelaunchOnOneDataDirectory) {
    fs::path dir = fs::temp_directory_path() / ("mentorel-driver-" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left; the directory is then
    // kept between the two launches, since that is what the test is about.
    fs::remove_all(dir);
    std::string args = "--data-dir " + dir.string();
    // Choosing a language ends the first launch; until then every launch empties the store.
    std::string walk = "tap Canvas/FirstLaunchChooser/English\n";
    for (int i = 0; i < 12; ++i) walk += "tap Canvas/Tutorial/" + std::to_string(i) + "/Forward\n";
    auto first = runProgram(args, walk + "state\n");  // end of input commits
    // One reply for the chooser, twelve for the taps and one for state, plus the exit line, make
    // 15. The state reply is therefore at index 13.
    ASSERT_EQ(first.size(), 15u);
    EXPECT_EQ(first.back(), "exit 0");
    EXPECT_NE(first[13].find(R"("dialogue": 12)"), std::string::npos) << first[13];
    auto second = runProgram(args, "state\nprefs\nquit\nstate\n");
    // Replies to state, prefs and quit plus the exit line; the state after quit would have been a
    // fifth.
    ASSERT_EQ(second.size(), 4u) << "nothing runs after quit";
    EXPECT_NE(second[0].find(R"("dialogue": 12)"), std::string::npos) << second[0];
    EXPECT_EQ(
        second[1],
        R"({"prefs": {"Body Component": 1, "Body ComponentHasLearned": 1, "Find By Path": 1, "Find By Tag": 1, )"
        R"("SceneObjects 14": 1, "Topic Tree": 1, "Topic TreeHasLearned": 1, "ilkAcilis": 1, )"
        R"("ogrenilenler": 2, "savedDialogue": 12}})");
    EXPECT_EQ(second[2], R"({"ok": true})");
    // SQLite removes the -wal file when the last connection to the database closes, so a leftover
    // file would mean that the store was still open when the program ended.
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite-wal")) << "the store is closed at exit, not only committed";
    fs::remove_all(dir);
}

// The course's debug lines stay in the log (the driver's `log`) and reach stderr only with -v; whatever the
// program prints there is led by "mentorel: ", notices included (a store it cannot write).
TEST(DriverProcess, DebugLinesReachStderrOnlyWhenVerboseAndEveryLineIsPrefixed) {
    fs::path dir = fs::temp_directory_path() / ("mentorel-verbose-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "blocker") << "";  // a file where the data directory would be: nothing can be saved
    std::ofstream(dir / "in") << "log\nquit\n";
    // All four combinations of verbose or not and of a store that can or cannot be written, so
    // that neither kind of line depends on the other. The short and the long form of the verbose
    // flag are each used once.
    struct Case {
        std::string args;
        bool debugShown, noticeShown;
    } cases[] = {
        {"--data-dir=" + (dir / "data").string(), false, false},
        {"-v --data-dir=" + (dir / "data").string(), true, false},
        {"--data-dir=" + (dir / "blocker").string(), false, true},
        {"--verbose --data-dir=" + (dir / "blocker").string(), true, true},
    };
    for (const Case& c : cases) {
        // Standard error goes to a file while replies come through the pipe, so the two can be
        // checked apart. The file is emptied anew for each case by the redirection.
        std::string cmd = std::string(MENTOREL_BINARY) + " --headless " + c.args + " < " +
                          (dir / "in").string() + " 2> " + (dir / "err").string();
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        std::array<char, 4096> buf{};
        while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
        // A store that cannot be written is no reason to fail: those cases must also end with 0.
        // pclose waits for the program, so the error file is complete when it is read below.
        EXPECT_EQ(WEXITSTATUS(pclose(p)), 0) << c.args;
        EXPECT_NE(out.find(R"("Array Dolduruldu")"), std::string::npos) << "the log keeps it: " << out;
        std::ifstream errFile(dir / "err");
        std::string err, line;
        while (std::getline(errFile, line)) {
            EXPECT_EQ(line.rfind("mentorel: ", 0), 0u) << c.args << ": " << line;
            err += line + "\n";
        }
        // Comparing with the flag checks both ways: the line must be there when expected and
        // absent when not.
        EXPECT_EQ(err.find("mentorel: Array Dolduruldu\n") != std::string::npos, c.debugShown)
            << c.args << err;
        EXPECT_EQ(err.find("mentorel: store: ") != std::string::npos, c.noticeShown) << c.args << err;
    }
    fs::remove_all(dir);
}

// A broken scene file, or a broken course file (read on a thread of its own while the display is set up),
// stops the start with the file's name and line.
TEST(DriverProcess, ABadSceneOrCourseFileIsRefusedWithItsLineAndNothingStarts) {
    fs::path dir = fs::temp_directory_path() / ("mentorel-bad-file-" + std::to_string(getpid()));
    fs::create_directories(dir / "course");
    // The unknown type stands on the third line of this file, which is where the ":3:" in the
    // expected message comes from.
    std::ofstream(dir / "scene.yaml") << "nodes:\n  - name: A\n    components: [{type: Missing}]\n";
    std::ofstream(dir / "course" / "dialogue.yaml") << "panels:\n  - [unclosed\n";
    struct Case {
        std::string args, expected;
    } cases[] = {
        {"--scene " + (dir / "scene.yaml").string(),
         (dir / "scene.yaml").string() + ":3: unknown component type 'Missing'"},
        {"--content " + (dir / "course").string(), (dir / "course" / "dialogue.yaml").string() + ":"},
    };
    for (const Case& c : cases) {
        // Errors are merged into the pipe because the message is written there, and the empty
        // input means that no command is waiting to be answered.
        std::string cmd = std::string(MENTOREL_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                          " " + c.args + " < /dev/null 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        std::array<char, 4096> buf{};
        while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
        int status = pclose(p);
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.args;
        // The message has to be the very first output, so nothing may be printed before the
        // refusal. For the course file only the name and a colon are compared, leaving the
        // parser's own wording open.
        EXPECT_EQ(out.rfind("mentorel: " + c.expected, 0), 0u) << out;
    }
    fs::remove_all(dir);
}

}  // namespace
