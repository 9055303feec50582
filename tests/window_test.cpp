// The main scene as the driver shows it (its screenshot among them) and the window's front end.
#include "app/window.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/render_internal.h"
#include "platform/render_window.h"
#include "platform/window_input.h"
#include "platform/window_rest.h"
#include "render_support.h"
#include "scene/scroll.h"

// Tests the program at three levels. The scene tests send text commands to the driver and read
// pixels back from the renderer; the front-end tests run the built binary as a child process and
// judge its exit status, streams and X properties; the input tests feed SDL events to the window
// code in this process. A test that needs an X display starts its own Xvfb, or skips when it is
// not installed. A test that opens a window in this process sets SDL's dummy video driver before
// the window is made and unsets it once the window is gone.
extern char** environ;

namespace {

namespace fs = std::filesystem;

using namespace testing_support;

// The same rectangle is scanned twice: after the first frame no pixel in it may have a channel
// above 120, and after the wait more than 1000 must pass `bright`. Text drawn at full strength
// from the start fails the first scan, text that never appears the second.
TEST_F(MainSceneShots, TheDialogueFadesInToWhite) {
    ASSERT_EQ(run("tap Canvas/FirstLaunchChooser/English"), R"({"ok": true})");
    run("frame");
    const scene::Node& text = node("Canvas/Tutorial/0/Text");
    Region r{static_cast<int>(text.rect().x), static_cast<int>(text.rect().y),
             static_cast<int>(text.rect().x + text.rect().w),
             static_cast<int>(text.rect().y + text.rect().h)};
    EXPECT_TRUE(where(renderer(), r, [](Color c) { return c.r > 120 || c.g > 120 || c.b > 120; }).empty())
        << "the text starts transparent";
    run("wait 3");
    auto lit = where(renderer(), r, bright);
    // An empty list would let the loop below pass without looking at a pixel, so the count is
    // asserted first.
    ASSERT_GT(lit.size(), 1000u);
    for (auto [x, y] : lit) {
        Color c = renderer_->pixel(x, y);
        // The spread between the strongest and weakest channel may be 12 at most: 250, 245, 240
        // passes with 10, while 255, 245, 235 fails with 20.
        ASSERT_LE(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 12) << "white, not tinted";
    }
}

TEST_F(MainSceneShots, ALearnedTopicsMarkerIsGreenAndALockedTopicIsNotDrawn) {
    ASSERT_EQ(run("tap Canvas/FirstLaunchChooser/English"), R"({"ok": true})");
    run("frame");
    const auto& topics = testing_support::courseCatalogue()->topics;
    // Topic 3 gets its learned key, topic 4 only its own key and topic 5 neither, so three
    // neighbouring columns show three states. The store is filled before the calls and the frame
    // that follow.
    app_->store().setInt(topics[3].key + "HasLearned", 1);
    app_->store().setInt(topics[4].key, 1);
    ASSERT_EQ(run("call indexSetET.acveyakapa 1"), R"({"ok": true})");
    ASSERT_EQ(run("call indexSetET.agaciDuzenle"), R"({"ok": true})");
    ASSERT_EQ(run("hide Canvas/TreePanel/Detail"), R"({"ok": true})");  // as the menu's tree button leaves it
    scene::Node& tree = node("Canvas/TreePanel/Tree");
    // The shift is a distance, the wanted x less the present one: a column at x = 1000 needs 400 -
    // 1000 = -600. The frame after it is needed because the pixels are read from what was last
    // drawn.
    ASSERT_TRUE(scene::scrollBy(tree, 400 - tree.child(3)->rect().x, 0)) << "topic 3's column on screen";
    run("frame");
    const scene::Node& learned = *tree.child(3)->child(2);
    const scene::Node& unlocked = *tree.child(4)->child(2);
    Color green = centreTop(learned);
    EXPECT_TRUE(green.g > 200 && green.r < 60 && green.b < 60) << show(green);
    Color grey = centreTop(unlocked);
    // Only strong green with little red is ruled out: a grey of 210, 210, 210 passes because its
    // red is not below 60.
    EXPECT_FALSE(grey.g > 200 && grey.r < 60) << show(grey);
    ASSERT_FALSE(tree.child(5)->activeSelf());
    // The inactive column's rect still tells where its marker would be. That spot is compared with
    // a pixel just outside the column, 2 to the left of its edge and 3 below its top.
    Color locked = centreTop(*tree.child(5)->child(2));
    EXPECT_TRUE(near(locked,
                     renderer().pixel(static_cast<int>(tree.child(5)->rect().x) - 2,
                                      static_cast<int>(tree.child(5)->rect().y) + 3),
                     8))
        << "a locked topic shows only the backdrop: " << show(locked);
}

// The first 24 bytes of the file are enough: a PNG has an 8-byte signature with the letters PNG at
// bytes 1 to 3, then the header chunk's length and type, then the width at offset 16 and the
// height at 20, both big-endian.
TEST_F(MainSceneShots, TheDriverWritesTheFrameAsAPngOfTheReferenceSize) {
    fs::path dir = fs::temp_directory_path() / ("mentorel-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string file = (dir / "first.png").string();
    EXPECT_EQ(run("shot " + file), R"({"ok": true})");
    std::ifstream in(file, std::ios::binary);
    // The string has its full size before the read, so a file shorter than 24 bytes leaves zeros
    // at the end and the comparisons below fail.
    std::string head(24, '\0');
    in.read(head.data(), 24);
    ASSERT_EQ(head.substr(1, 3), "PNG");
    // Each byte goes through unsigned char first, since a plain char of 0x80 or more may be
    // negative and would fill the higher bits with ones. A width of 1920 is stored as 00 00 07 80,
    // which gives 7 * 256 + 128.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(head[at]) << 24) |
               (static_cast<unsigned char>(head[at + 1]) << 16) |
               (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(be32(16), 1920u);
    EXPECT_EQ(be32(20), 1080u);
    EXPECT_EQ(run("shot " + file), R"({"ok": true})") << "a second shot reuses the renderer";
    EXPECT_EQ(run("shot"), R"({"error": "usage: shot FILE"})");
    EXPECT_NE(run("shot " + (dir / "missing" / "x.png").string())
                  .find((dir / "missing" / "x.png").string() + ": cannot make a file in"),
              std::string::npos);
    fs::remove_all(dir);
}

// A file that cannot be opened gives an empty list and no error, so callers check the size or
// search for the line they need. A last line without a newline still counts.
std::vector<std::string> readLines(const fs::path& p) {
    std::vector<std::string> lines;
    std::ifstream f(p);
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    return lines;
}

TEST(WindowFrontEnd, WithNoDisplayTheAppSaysSoInOneLineAndRunsHeadless) {
    fs::path dir = fs::temp_directory_path() / ("mentorel-nodisplay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    { std::ofstream(dir / "in") << "state\nquit\n"; }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file actions take effect in the child before the program starts, so its streams go to
    // files while this process keeps its own. The `quit` in the input file is what ends the child,
    // and the wait below has no time limit.
    posix_spawn_file_actions_addopen(&actions, 0, (dir / "in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string binary = MENTOREL_BINARY, data = (dir / "data").string();
    std::vector<char*> argv = {binary.data(), const_cast<char*>("--data-dir"), data.data(), nullptr};
    std::vector<std::string> env;  // the environment without any display
    // Searching with rfind at position 0 is a test for a prefix, so WAYLAND_DISPLAY needs its own.
    // SDL_VIDEODRIVER goes too, because a value such as dummy would let SDL start its video
    // without a display.
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            v.rfind("SDL_VIDEODRIVER=", 0) != 0)
            env.push_back(v);
    }
    std::vector<char*> envp;
    // The pointers are taken once `env` has stopped growing; a later push_back could move the
    // strings and leave them dangling.
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code means something only when the child ended by itself, so a death by signal
    // fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto out = readLines(dir / "out"), err = readLines(dir / "err");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].rfind(R"({"dialogue": 0)", 0), 0u) << out[0];
    int notes = 0;
    // Other lines on stderr are allowed; only the note about the display is counted.
    for (const auto& l : err) {
        if (l.rfind("mentorel: no display", 0) == 0) {
            ++notes;
            EXPECT_NE(l.find("; starting headless"), std::string::npos) << l;
        }
    }
    EXPECT_EQ(notes, 1);
    fs::remove_all(dir);
}

// Runs the program with `env` added to this process's environment; returns its exit status and stderr.
std::pair<int, std::vector<std::string>> runApp(const fs::path& dir, const std::vector<std::string>& args,
                                                const std::vector<std::string>& extraEnv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string binary = MENTOREL_BINARY;
    // argv needs writable characters and `args` is const, so the arguments are copied. The copy
    // must live until the spawn call returns.
    std::vector<std::string> argStore = args;
    std::vector<char*> argv = {binary.data()};
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The added variables go in front: where a name occurs twice, a lookup from the start of the
    // list, as getenv commonly does, finds the added one before the inherited one.
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // If the spawn fails, status stays -1. On Linux its low seven bits are then all set, so
    // WIFEXITED is false and the caller gets -1 as the exit code.
    int status = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readLines(dir / "err")};
}

// A virtual display for one test: Xvfb picks a free display itself and writes its number on the pipe once it
// accepts clients. Empty `name()` when it could not start.
struct VirtualDisplay {
    // 0 means that no server runs; the reading loop and the destructor both test for it.
    pid_t server = 0;
    // The display's digits as read from the pipe, without the newline; empty when the pipe or the
    // server failed.
    std::string number;
    VirtualDisplay() {
        const char* xvfb = "/usr/bin/Xvfb";
        int ready[2];
        if (pipe(ready) != 0) return;
        // The server is told the number of the pipe's write end as text and inherits the
        // descriptor itself, since `pipe` does not mark it close-on-exec.
        std::string fd = std::to_string(ready[1]);
        std::vector<char*> xargv = {
            const_cast<char*>(xvfb),        const_cast<char*>("-displayfd"), fd.data(),
            const_cast<char*>("-screen"),   const_cast<char*>("0"),          const_cast<char*>("1280x720x24"),
            const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addclose(&quiet, ready[0]);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&server, xvfb, &quiet, nullptr, xargv.data(), environ) != 0) server = 0;
        posix_spawn_file_actions_destroy(&quiet);
        // This process must give up its own copy of the write end before it reads. Otherwise the
        // pipe would never reach its end if the server died, and the read would block for good.
        close(ready[1]);
        // The read blocks until the server reports, so the constructor returns when clients can
        // connect. The bytes 9, 9 and newline give "99"; the end of the pipe or an error ends the
        // loop as well.
        char ch = 0;
        while (server && read(ready[0], &ch, 1) == 1 && ch != '\n') number += ch;
        close(ready[0]);
    }
    // Waiting after the signal reaps the server, so no zombie is left and it has ended before the
    // test goes on.
    ~VirtualDisplay() {
        if (!server) return;
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    // The number "99" becomes ":99", the form that both DISPLAY and xprop's -display option take.
    std::string name() const { return number.empty() ? "" : ":" + number; }
};

bool hasXvfb() {
    return access("/usr/bin/Xvfb", X_OK) == 0;
}

TEST(WindowFrontEnd, OpensAWindowOnAVirtualDisplayAndShowsTheFirstFrame) {
    if (!hasXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    fs::path dir = fs::temp_directory_path() / ("mentorel-window-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb reported no display";
    auto [code, err] = runApp(dir, {"--data-dir", (dir / "data").string()},
                              {"DISPLAY=" + display.name(), "MENTOREL_FIRST_FRAME=exit"});
    EXPECT_EQ(code, 0);
    EXPECT_NE(std::find(err.begin(), err.end(), "mentorel: first frame shown"), err.end());
    // Exit code 0 alone would not show that a window was opened, so the fallback note must also be
    // absent.
    for (const auto& l : err) EXPECT_EQ(l.find("starting headless"), std::string::npos) << l;
    fs::remove_all(dir);
}

// Output is gathered in pieces of up to 4095 characters, so a longer line still arrives whole. A
// command that cannot be started looks the same as one that prints nothing.
std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 4096> buf{};
        while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
        pclose(p);
    }
    return out;
}

// The desktop finds the running window's entry by its class: the one StartupWMClass names. The window also
// carries the packaged icon.
TEST(WindowFrontEnd, TheWindowHasTheDesktopEntrysClassAndTheIcon) {
    if (!hasXvfb() || access("/usr/bin/xprop", X_OK) != 0) GTEST_SKIP() << "Xvfb or xprop is not installed";
    // canonical resolves links and dots before parent_path, which only cuts the text of the path;
    // it throws if the content directory does not exist.
    fs::path packaging = fs::canonical(app::defaultContentDir()).parent_path() / "packaging";
    std::string wmClass;
    for (const auto& line : readLines(packaging / "com.tavrinox.mentorel.desktop"))
        if (line.rfind("StartupWMClass=", 0) == 0) wmClass = line.substr(15);
    ASSERT_FALSE(wmClass.empty()) << "the desktop entry names no StartupWMClass";

    fs::path dir = fs::temp_directory_path() / ("mentorel-wmclass-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb reported no display";
    std::string binary = MENTOREL_BINARY, data = (dir / "data").string(), env = "DISPLAY=" + display.name();
    std::vector<char*> argv = {binary.data(), const_cast<char*>("--data-dir"), data.data(), nullptr};
    std::vector<char*> envp = {env.data()};
    // SDL_VIDEO_X11_WMCLASS could set the window's class from outside and decide the result, so
    // variables with that prefix are held back from the child. Its DISPLAY is already at the front
    // of the list, ahead of an inherited one.
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("SDL_VIDEO_", 0) != 0) envp.push_back(*e);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t app = 0;
    ASSERT_EQ(posix_spawn(&app, binary.c_str(), &quiet, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&quiet);
    const std::string xprop = "/usr/bin/xprop -display " + display.name() + " -name Mentorel ";
    std::string classLine;
    // The window appears some time after the spawn, so xprop is asked up to 100 times with 0.1 s
    // between tries, about ten seconds plus its own running time. The bracket matters: xprop
    // prints `WM_CLASS(STRING)` for a property that exists, but `WM_CLASS:  not found.` for one
    // that does not.
    for (int tries = 0; tries < 100 && classLine.find("WM_CLASS(") == std::string::npos; ++tries) {
        classLine = commandOutput(xprop + "WM_CLASS 2>/dev/null");
        if (classLine.find("WM_CLASS(") == std::string::npos) usleep(100 * 1000);
    }
    std::string icon = commandOutput(xprop + "-notype _NET_WM_ICON 2>/dev/null | head -c 200");
    // The signal comes after both queries because the window's properties vanish with the app.
    kill(app, SIGTERM);
    int status = 0;
    waitpid(app, &status, 0);
    // WM_CLASS holds two strings, the instance name and the class name, and both must equal the
    // desktop entry's: for Foo the line has to contain "Foo", "Foo".
    EXPECT_NE(classLine.find("\"" + wmClass + "\", \"" + wmClass + "\""), std::string::npos) << classLine;
    EXPECT_EQ(icon.rfind("_NET_WM_ICON", 0), 0u) << icon;
    EXPECT_EQ(icon.find("not found"), std::string::npos) << icon;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "SIGTERM closes the app as a quit";
    fs::remove_all(dir);
}

// Keys arrive by what they do: Tab with Shift goes back, Enter with Control submits, and the letters by
// their place on the keyboard (an AZERTY layout's A key is still A), so the axes work on any layout.
TEST(WindowInput, KeysArriveByWhatTheyDoAndLettersByTheirPlace) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Uint16 mod;
        scene::Key key;
    };
    // In the two letter rows symbol and place disagree, as on an AZERTY keyboard: the key where a
    // US layout has A types q, and the one at W types z. The F5 row shows that a key without a
    // meaning of its own still arrives, as Other.
    const Case cases[] = {
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, scene::Key::Tab},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, scene::Key::BackTab},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, scene::Key::Enter},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RCTRL, scene::Key::CtrlEnter},
        {SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, scene::Key::Home},
        {SDLK_q, SDL_SCANCODE_A, KMOD_NONE, scene::Key::A},
        {SDLK_z, SDL_SCANCODE_W, KMOD_NONE, scene::Key::W},
        {SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, scene::Key::Other},
    };
    auto nowhere = [](int, int) { return SDL_FPoint{0, 0}; };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.sym;
        e.key.keysym.scancode = c.scancode;
        e.key.keysym.mod = c.mod;
        std::optional<scene::InputEvent> ev = scene::inputEventOf(e, nowhere);
        ASSERT_TRUE(ev) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(ev->type, scene::InputEvent::KeyDown);
        EXPECT_EQ(ev->key, c.key) << SDL_GetKeyName(c.sym) << " with mod " << c.mod;
    }
    // Pointers land where the window says on the canvas; only the primary button is taken.
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 10;
    press.button.y = 20;
    // Doubling makes the mapping visible: 10, 20 must come out as 20, 40, and unmapped coordinates
    // would fail.
    auto doubled = [](int x, int y) { return SDL_FPoint{x * 2.f, y * 2.f}; };
    std::optional<scene::InputEvent> down = scene::inputEventOf(press, doubled);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->type, scene::InputEvent::PointerDown);
    EXPECT_FLOAT_EQ(down->x, 20);
    EXPECT_FLOAT_EQ(down->y, 40);
    press.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(scene::inputEventOf(press, doubled));
}

// SDL turns a touch into mouse events from SDL_TOUCH_MOUSEID: the window passes those on as a finger's, so
// that a tap leaves no tooltip; the mouse's own stay the mouse's.
TEST(WindowInput, PointerEventsThatSdlMadeFromATouchArriveAsAFingers) {
    // SDL reads this variable when its video part starts, so it has to be set before the window is
    // made.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Fixture f;
    f.load("nodes:\n  - {name: Canvas, rect: [0, 0, 1920, 1080]}\n");
    std::vector<bool> touches;
    {
        scene::Window window(*f.engine, assets(), scene::WindowOptions{});
        for (Uint32 mouse : {Uint32{SDL_TOUCH_MOUSEID}, Uint32{0}}) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.which = mouse;
            SDL_PushEvent(&e);
            for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                e = {};
                e.type = type;
                e.button.which = mouse;
                e.button.button = SDL_BUTTON_LEFT;
                SDL_PushEvent(&e);
            }
        }
        for (const auto& e : window.poll())
            if (e.type != scene::InputEvent::Quit) touches.push_back(e.touch);
    }
    unsetenv("SDL_VIDEODRIVER");
    // Two rounds of motion, press and release in the order they were pushed, first with the touch
    // id and then with mouse 0.
    EXPECT_EQ(touches, (std::vector<bool>{true, true, true, false, false, false}));
}

// Between frames the loop rests until the next one is due. A quit (the window closed, or SIGTERM, which SDL
// turns into one) ends the rest at once; other input waits in the queue for its frame.
TEST(WindowInput, TheRestBetweenFramesEndsAtOnceOnAQuitAndOnlyThen) {
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Fixture f;
    f.load("nodes:\n  - {name: Canvas, rect: [0, 0, 1920, 1080]}\n");
    {
        scene::Window window(*f.engine, assets(), scene::WindowOptions{});
        // Opening a window can queue events of its own; they are cleared so that only the key
        // pushed below is waiting.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        SDL_PushEvent(&key);
        auto start = Clock::now();
        EXPECT_FALSE(scene::restUnlessQuit(0.05));
        EXPECT_GE(Clock::now() - start, 50ms) << "a key waits for its frame";
        EXPECT_TRUE(SDL_HasEvent(SDL_KEYDOWN)) << "and stays queued for it";

        struct sigaction term {};
        // With a null new action, sigaction only reports the present handler. It is asked while
        // the window is open, since SDL installs its handler when it starts.
        sigaction(SIGTERM, nullptr, &term);
        const bool sdlTakesSigterm = term.sa_handler != SIG_DFL && term.sa_handler != SIG_IGN;
        const std::pair<const char*, void (*)()> quits[] = {
            {"the window closed",
             [] {
                 SDL_Event quit{};
                 quit.type = SDL_QUIT;
                 SDL_PushEvent(&quit);
             }},
            {"SIGTERM", [] { std::raise(SIGTERM); }},
        };
        for (const auto& [what, quit] : quits) {
            if (std::string(what) == "SIGTERM" && !sdlTakesSigterm) continue;  // it would end the tests
            // Clears the key, and in the second round anything left of the first, so that each
            // rest can end only through its own quit.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            quit();
            start = Clock::now();
            EXPECT_TRUE(scene::restUnlessQuit(60.0)) << what;
            EXPECT_LT(Clock::now() - start, 10s) << what << ": the rest of a minute ends at the quit";
            // The rest must leave the quit in the queue: if it took the event out, the loop would
            // never learn that it should end.
            auto events = window.poll();
            EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                                    [](const auto& e) { return e.type == scene::InputEvent::Quit; }))
                << what << ": the loop's next poll takes the quit";
        }
        // Fails the test if the SIGTERM round was skipped, so a missing handler cannot go
        // unnoticed.
        EXPECT_TRUE(sdlTakesSigterm) << "SDL turns SIGTERM into a quit while the window is open";
    }
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
