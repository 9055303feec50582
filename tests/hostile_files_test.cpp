// Paths that are not plain files, for every reader and for `shot`: a directory, a FIFO, endless devices,
// links to each, and a file too large. Each is refused within a second, naming the path and what it is, and
// the app goes on (the store, sounds, shots) or stops with a failing status (scene and course files).
// Also: a shot that cannot be written whole, and a run that fails after its start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/driver.h"
#include "dialogue/script.h"
#include "fixture.h"
#include "scene/audio.h"
#include "scene/log.h"
#include "scene/output_file.h"
#include "scene/store.h"
#include "shell/interface_texts.h"
#include "shell/settings.h"
#include "topics/catalogue.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("mentorel-hostile-" + std::to_string(::getpid()));
    TempDir() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Runs `body` in a child process and returns what it printed, or "hung" when it took more than a second
// (the child is then killed): a reader that blocks fails the test instead of stopping it.
std::string withinASecond(const std::function<std::string()>& body) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        std::string said = body();
        (void)!::write(out[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    auto deadline = Clock::now() + std::chrono::seconds(1);
    bool hung = false;
    for (;;) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        pollfd p{out[0], POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, left) <= 0) {
            hung = true;
            break;
        }
        char buf[4096];
        ssize_t got = ::read(out[0], buf, sizeof buf);
        if (got <= 0) break;
        said.append(buf, static_cast<size_t>(got));
    }
    ::close(out[0]);
    if (hung) ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return hung ? "hung" : said;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// One hostile thing to put at a path, and the words the refusal must carry.
struct Hostile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
};

std::vector<Hostile> hostiles(size_t tooLarge) {
    auto link = [](const fs::path& to) { return [to](const fs::path& at) { fs::create_symlink(to, at); }; };
    auto dir = [](const fs::path& at) { fs::create_directory(at); };
    auto fifo = [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << std::strerror(errno); };
    return {
        {"a directory", dir, ": is a directory, not a regular file"},
        {"a FIFO", fifo, ": is a FIFO, not a regular file"},
        {"/dev/zero", link("/dev/zero"), ": is a character device, not a regular file"},
        {"/dev/urandom", link("/dev/urandom"), ": is a character device, not a regular file"},
        {"a link to a directory",
         [](const fs::path& at) {
             fs::create_directory(at.string() + ".target");
             fs::create_symlink(at.string() + ".target", at);
         },
         ": is a directory, not a regular file"},
        {"a link to a FIFO",
         [](const fs::path& at) {
             ASSERT_EQ(::mkfifo((at.string() + ".target").c_str(), 0600), 0);
             fs::create_symlink(at.string() + ".target", at);
         },
         ": is a FIFO, not a regular file"},
        {"a file too large",
         [tooLarge](const fs::path& at) {
             std::ofstream(at).put('x');
             fs::resize_file(at, tooLarge);  // sparse: takes no room
         },
         ": is larger than"},
    };
}

void clear(const fs::path& at) {
    std::error_code ec;
    fs::remove_all(at, ec);
    fs::remove_all(at.string() + ".target", ec);
}

// Every reader of the scene, the course and the sounds: the refusal names the path and what it is.
TEST(HostileFiles, EveryReaderRefusesWhatIsNoRegularFileWithinASecond) {
    TempDir t;
    const std::string content = app::defaultContentDir();
    struct Reader {
        const char* name;
        const char* file;
        size_t tooLarge;
        std::function<std::string(const fs::path&)> read;  // what it said: the error or the log
    };
    auto loadError = [](auto load) {
        return [load](const fs::path& p) -> std::string {
            try {
                load(p.string());
                return "loaded";
            } catch (const scene::LoadError& e) {
                return e.what();
            }
        };
    };
    const Reader readers[] = {
        {"scene", "scene.yaml", 5u << 20, loadError([](const std::string& p) {
             testing_support::Fixture f;
             scene::loadSceneFile(*f.engine, p);
         })},
        {"include", "part.yaml", 5u << 20, loadError([&](const std::string& p) {
             std::ofstream(t.path / "main.yaml") << "nodes:\n  - include: part.yaml\n";
             testing_support::Fixture f;
             (void)p;
             scene::loadSceneFile(*f.engine, (t.path / "main.yaml").string());
         })},
        {"dialogue", "dialogue.yaml", 5u << 20,
         loadError([](const std::string& p) { dialogue::loadScript(p); })},
        {"topics", "topics.yaml", 5u << 20,
         loadError([](const std::string& p) { topics::loadCatalogue(p); })},
        {"interface", "interface.yaml", 5u << 20,
         loadError([](const std::string& p) { shell::loadInterfaceTexts(p); })},
        {"settings", "settings.yaml", 5u << 20, loadError([](const std::string& p) {
             scene::DebugLog log(false);
             shell::loadSettings(p, log);
         })},
        {"sound", "clip.wav", scene::kMaxSoundBytes + 1,
         [&](const fs::path&) {
             scene::DebugLog log(false);
             scene::Sound sound(log, t.path.string());
             sound.playAt("clip", {});
             sound.playAt("clip", {});
             return sound.voices().empty() && log.all().size() == 1 ? joined(log.all())
                                                                    : "played or told twice";
         }},
    };
    for (const Reader& r : readers) {
        for (const Hostile& h : hostiles(r.tooLarge)) {
            SCOPED_TRACE(std::string(r.name) + " as " + h.name);
            const fs::path at = t.path / r.file;
            h.make(at);
            auto started = Clock::now();
            std::string said = withinASecond([&] { return r.read(at); });
            EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
            EXPECT_NE(said.find(at.string() + h.says), std::string::npos) << said;
            EXPECT_EQ(said.find(":0:"), std::string::npos) << "no line 0: " << said;
            clear(at);
        }
    }
}

// The store and each file SQLite keeps beside it: the run goes on in memory, with one line that names it.
TEST(HostileFiles, TheStoreAndItsSideFilesAreCheckedBeforeSqliteOpensThem) {
    TempDir t;
    for (const char* side : {"", "-journal", "-wal", "-shm"}) {
        for (const Hostile& h : hostiles((size_t{256} << 20) + 1)) {
            SCOPED_TRACE(std::string("prefs.sqlite") + side + " as " + h.name);
            const fs::path at = t.path / (std::string("prefs.sqlite") + side);
            h.make(at);
            std::string said = withinASecond([&] {
                scene::DebugLog log(false);
                auto store = scene::openSqliteStore(t.path.string(), log);
                store->setInt("savedDialogue", 7);
                bool saved = store->commit();
                return joined(log.all()) + (saved ? "saved" : "kept") + " " +
                       std::to_string(store->getInt("savedDialogue"));
            });
            EXPECT_NE(said.find(at.string() + h.says), std::string::npos) << said;
            EXPECT_NE(said.find("progress is kept in memory"), std::string::npos) << said;
            EXPECT_NE(said.find("kept 7"), std::string::npos) << "the run goes on in memory: " << said;
            clear(at);
            clear(t.path / "prefs.sqlite");
        }
    }
}

// The same FIFO put in place after the check and before SQLite's own open(): here the moment SQLite, finding
// a file it may only read (EACCES, as for a file of another user's), opens it read-only, which would wait
// for a writer for ever. The open itself refuses it, and the run goes on in memory.
TEST(HostileFiles, AFileSwappedForAFifoAfterTheCheckIsRefusedBySqlitesOpen) {
    TempDir t;
    static std::string swapped;  // the file the open() below swaps, by the end of its name
    static int (*previousOpen)(const char*, int, int) = nullptr;
    for (const char* side : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(std::string("prefs.sqlite") + side);
        swapped = std::string("/prefs.sqlite") + side;
        const fs::path at = t.path / swapped.substr(1);
        {
            scene::DebugLog log(false);
            auto store = scene::openSqliteStore(t.path.string(), log);
            store->setInt("savedDialogue", 3);
            ASSERT_TRUE(store->commit());
        }
        if (!fs::exists(at)) std::ofstream{at};  // the side files SQLite removed on closing, left behind
        std::string said = withinASecond([&] {
            sqlite3_vfs* unixVfs = sqlite3_vfs_find("unix");
            previousOpen =
                reinterpret_cast<int (*)(const char*, int, int)>(unixVfs->xGetSystemCall(unixVfs, "open"));
            unixVfs->xSetSystemCall(
                unixVfs, "open",
                reinterpret_cast<sqlite3_syscall_ptr>(+[](const char* path, int flags, int mode) {
                    std::string name = path;
                    if (name.size() < swapped.size() ||
                        name.compare(name.size() - swapped.size(), swapped.size(), swapped) != 0)
                        return previousOpen(path, flags, mode);
                    if ((flags & O_ACCMODE) != O_RDONLY) return errno = EACCES, -1;
                    struct stat st {};
                    if (::stat(path, &st) == 0 && S_ISREG(st.st_mode)) {
                        ::unlink(path);
                        ::mkfifo(path, 0600);
                    }
                    return previousOpen(path, flags, mode);
                }));
            scene::DebugLog log(false);
            auto store = scene::openSqliteStore(t.path.string(), log);
            store->setInt("savedDialogue", 7);
            bool saved = store->commit();
            return joined(log.all()) + (saved ? "saved" : "kept") + " " +
                   std::to_string(store->getInt("savedDialogue"));
        });
        EXPECT_NE(said.find(at.string() + ": is a FIFO, not a regular file"), std::string::npos) << said;
        EXPECT_NE(said.find("progress is kept in memory"), std::string::npos) << said;
        EXPECT_NE(said.find("kept 7"), std::string::npos) << said;
        for (const char* file : {"", "-wal", "-shm"})
            fs::remove(t.path / (std::string("prefs.sqlite") + file));
    }
}

// What that open() lets through: regular files, and what SQLite opens of its own read-only (the directory
// it syncs after making a journal, its random seed, /dev/null), so SQLite works as before; the rest is
// refused at once with the reason. The store's first open installs it.
TEST(HostileFiles, SqlitesOpenTakesRegularFilesAndWhatSqliteItselfOpensReadOnly) {
    TempDir t;
    scene::DebugLog log(false);
    (void)scene::openSqliteStore(t.path.string(), log);
    ASSERT_EQ(::mkfifo((t.path / "fifo").c_str(), 0600), 0);
    sqlite3_vfs* unixVfs = sqlite3_vfs_find("unix");
    auto sqliteOpen =
        reinterpret_cast<int (*)(const char*, int, int)>(unixVfs->xGetSystemCall(unixVfs, "open"));
    const std::string file = (t.path / "prefs.sqlite").string(), dir = t.path.string(),
                      fifo = (t.path / "fifo").string();
    const struct {
        const std::string& path;
        int flags;
        int refusal;  // 0: opened
    } cases[] = {
        {file, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0},
        {file, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0},
        {dir, O_RDONLY | O_CLOEXEC, 0},
        {dir, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, EISDIR},  // a directory where a store file should be
        {fifo, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, ENXIO},
        {fifo, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, ENXIO},
        {fifo, O_RDONLY | O_CLOEXEC, ENXIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " with flags " + std::to_string(c.flags));
        errno = 0;
        int fd = sqliteOpen(c.path.c_str(), c.flags, 0644);
        EXPECT_EQ(fd < 0 ? errno : 0, c.refusal);
        if (fd >= 0) {
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "handed over blocking, as asked";
            ::close(fd);
        }
    }
    for (const char* device : {"/dev/urandom", "/dev/null"}) {
        int fd = sqliteOpen(device, O_RDONLY | O_CLOEXEC, 0);
        EXPECT_GE(fd, 0) << device;
        ::close(fd);
        errno = 0;
        EXPECT_EQ(sqliteOpen(device, O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0), -1) << device;
        EXPECT_EQ(errno, ENXIO) << device;
    }
    errno = 0;
    EXPECT_EQ(sqliteOpen("/dev/zero", O_RDONLY | O_CLOEXEC, 0), -1);
    EXPECT_EQ(errno, ENXIO);
}

// `shot FILE` onto what is no regular file: an error naming it, and the driver goes on.
TEST(HostileFiles, AShotIsNeverWrittenIntoWhatIsNoRegularFile) {
    TempDir t;
    auto app = std::make_unique<app::App>([] {
        app::AppOptions o;
        o.headless = true;
        o.inMemoryStore = true;
        o.echoLog = false;
        return o;
    }());
    app::Driver driver(*app);
    bool quit = false;
    // The renderer made once here, so that each child below only writes.
    ASSERT_EQ(driver.execute("shot " + (t.path / "first.png").string(), quit), R"({"ok": true})");
    std::vector<Hostile> targets = hostiles(1);
    targets.pop_back();  // a large file is replaced like any other
    targets.push_back({"/dev/full", [](const fs::path& at) { fs::create_symlink("/dev/full", at); },
                       ": is a character device, not a regular file"});
    for (const Hostile& h : targets) {
        SCOPED_TRACE(h.name);
        const fs::path at = t.path / "shot.png";
        h.make(at);
        std::string said = withinASecond([&] { return driver.execute("shot " + at.string(), quit); });
        EXPECT_EQ(said.rfind(R"({"error": ")" + at.string() + h.says, 0), 0u) << said;
        clear(at);
    }
    EXPECT_EQ(driver.execute("shot /dev/full", quit),
              R"({"error": "/dev/full: is a character device, not a regular file"})");
    EXPECT_FALSE(quit);
    EXPECT_EQ(driver.execute("shot " + (t.path / "shot.png").string(), quit), R"({"ok": true})");
    EXPECT_GT(fs::file_size(t.path / "shot.png"), 1000u);
}

// The writer itself: a failing write (a full disk, a write that takes nothing) leaves the old file as it was
// and no temporary file behind, and says why.
TEST(HostileFiles, AWholeFileWriteThatFailsLeavesTheTargetAsItWasAndSaysWhy) {
    TempDir t;
    const fs::path target = t.path / "out.png";
    std::ofstream(target) << "old";
    struct Case {
        const char* name;
        scene::WriteCall write;
        const char* says;
    } cases[] = {
        {"full disk", [](int, const void*, size_t) -> ssize_t { return errno = ENOSPC, -1; },
         "the write failed after 0 bytes (No space left on device)"},
        {"full after a part",
         [calls = 0](int fd, const void* d, size_t n) mutable -> ssize_t {
             if (calls++ == 0) return ::write(fd, d, n / 2);
             return errno = EIO, -1;
         },
         "the write failed after 3 bytes (Input/output error)"},
        {"takes nothing", [](int, const void*, size_t) -> ssize_t { return 0; },
         "the write failed after 0 bytes (No space left on device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(scene::writeFileWhole(target.string(), "sixsix", why, c.write));
        EXPECT_EQ(why, target.string() + ": " + c.says);
        std::ifstream in(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 1)
            << "no temporary left";
    }
    std::string why;
    EXPECT_FALSE(scene::writeFileWhole(target.string(), "", why));
    EXPECT_EQ(why, target.string() + ": nothing to write");
    ASSERT_TRUE(scene::writeFileWhole(target.string(), "new", why)) << why;
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
}

// A real full filesystem (a small tmpfs, when the tests run as root): the shot fails with the cause and no
// file is left where it was asked for.
TEST(HostileFiles, AShotOnAFullFilesystemFailsWithTheCause) {
    TempDir t;
    const fs::path mountPoint = t.path / "full";
    fs::create_directories(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs mount here (needs root; the writer's test covers it): "
                     << std::strerror(errno);
    {
        std::ofstream fill(mountPoint / "filler", std::ios::binary);
        std::string block(4096, 'x');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    app::AppOptions o;
    o.headless = true;
    o.inMemoryStore = true;
    o.echoLog = false;
    app::App app(o);
    app::Driver driver(app);
    bool quit = false;
    std::string said = driver.execute("shot " + (mountPoint / "shot.png").string(), quit);
    EXPECT_EQ(said.rfind(R"({"error": ")" + (mountPoint / "shot.png").string() + ": ", 0), 0u) << said;
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(mountPoint / "shot.png"));
    ::umount(mountPoint.c_str());
}

// The real program: a scene path that is no regular file stops the start, and a failure after the start (a
// reload meeting a scene file broken since) ends the run the same way, message and status alike.
TEST(HostileFiles, ARunEndedByAFailureExitsNonZeroAtStartOrLater) {
    TempDir t;
    const fs::path scenePath = t.path / "scene.yaml";
    auto start = [&](int& in, int& out, int& err) {
        int i[2], o[2], e[2];
        EXPECT_EQ(::pipe(i) | ::pipe(o) | ::pipe(e), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(i[0], 0);
            ::dup2(o[1], 1);
            ::dup2(e[1], 2);
            for (int fd : {i[0], i[1], o[0], o[1], e[0], e[1]}) ::close(fd);
            ::execl(MENTOREL_BINARY, MENTOREL_BINARY, "--headless", "--data-dir", (t.path / "data").c_str(),
                    "--scene", scenePath.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(i[0]);
        ::close(o[1]);
        ::close(e[1]);
        in = i[1];
        out = o[0];
        err = e[0];
        return pid;
    };
    auto readLine = [](int fd) {
        std::string line;
        char c;
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, 5000) > 0 && ::read(fd, &c, 1) == 1 && c != '\n') line += c;
        return line;
    };
    auto readAll = [](int fd) {
        std::string all;
        char buf[4096];
        pollfd p{fd, POLLIN, 0};
        for (ssize_t got; ::poll(&p, 1, 5000) > 0 && (got = ::read(fd, buf, sizeof buf)) > 0;)
            all.append(buf, static_cast<size_t>(got));
        return all;
    };
    auto send = [](int fd, const std::string& line) { (void)!::write(fd, line.data(), line.size()); };
    auto exitStatus = [](pid_t pid) {
        int status = 0;
        for (int i = 0; i < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) ::usleep(10000);
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    {  // at start
        ASSERT_EQ(::mkfifo(scenePath.c_str(), 0600), 0);
        int in, out, err;
        pid_t pid = start(in, out, err);
        ::close(in);
        EXPECT_NE(readAll(err).find("mentorel: " + scenePath.string() + ": is a FIFO, not a regular file\n"),
                  std::string::npos);
        EXPECT_EQ(exitStatus(pid), 1);
        for (int fd : {out, err}) ::close(fd);
        fs::remove(scenePath);
    }
    {  // later: the scene file is broken while the app runs, and a language change reloads it
        std::ofstream(scenePath)
            << "nodes:\n  - name: Panel\n    components: [{type: ChangeToLanguage, langPanel: Panel}]\n";
        int in, out, err;
        pid_t pid = start(in, out, err);
        send(in, "frame\n");
        EXPECT_EQ(readLine(out).rfind(R"({"frame": )", 0), 0u);
        std::ofstream(scenePath) << "nodes:\n  - name: Panel\n    colour: red\n";
        send(in, "call ChangeToLanguage.changeToTR\nframe\nstate\n");
        EXPECT_EQ(readLine(out), R"({"ok": true})");
        std::string failed = readLine(out);
        EXPECT_EQ(failed, R"({"error": ")" + scenePath.string() + R"(:3: unknown node key 'colour'"})");
        ::close(in);
        EXPECT_EQ(readLine(out), "") << "nothing runs after the failure";
        EXPECT_NE(readAll(err).find("mentorel: " + scenePath.string() + ":3: unknown node key 'colour'\n"),
                  std::string::npos);
        EXPECT_EQ(exitStatus(pid), 1);
        for (int fd : {out, err}) ::close(fd);
    }
}

}  // namespace

namespace {

// Stored values outside their keys' ranges, as a store file from elsewhere may hold them: each reads as the
// default, one log line names the key and the value, and the driver reports what is in use. (The selected
// topic, read once the tree shows, is the topic tests'.)
TEST(StoredValues, ValuesOutsideTheirRangeReadAsTheDefaultWithOneLineEach) {
    TempDir t;
    const std::pair<const char*, scene::StoredValue> stored[] = {
        {"Language", 7},      {"textSize", 2147483647},
        {"spokenGuide", -1},  {"savedDialogue", 5000},
        {"ogrenilenler", -3}, {"UserName", 12},
        {"Topic Tree", 9},    {"Topic TreeHasLearned", std::string("yes")},
    };
    {
        scene::DebugLog log(false);
        auto store = scene::openSqliteStore(t.path.string(), log);
        store->setInt("ilkAcilis", 1);
        for (const auto& [key, value] : stored) {
            if (const auto* i = std::get_if<int32_t>(&value))
                store->setInt(key, *i);
            else
                store->setText(key, std::get<std::string>(value));
        }
        ASSERT_TRUE(store->commit());
    }
    app::AppOptions o;
    o.headless = true;
    o.dataDir = t.path.string();
    o.echoLog = false;
    app::App app(o);
    app::Driver driver(app);
    bool quit = false;
    for (int i = 0; i < 5; ++i) driver.execute("frame", quit);
    EXPECT_EQ(driver.execute("settings", quit), R"({"settings": {"textSize": 0, "spokenGuide": false}})");
    EXPECT_EQ(driver.execute("state", quit).rfind(R"({"dialogue": 0,)", 0), 0u);
    EXPECT_EQ(app.engine().scene().find("Canvas/Tutorial/0/Text")->label->text(),
              testing_support::courseScript()->en[0])
        << "a language that is none reads as English, not as empty bubbles";
    const auto lines = app.log().all();
    for (const char* told :
         {"Language 7 is outside 0..1", "textSize 2147483647 is outside 0..2",
          "spokenGuide -1 is outside 0..1", "savedDialogue 5000 is outside 0..392",
          "ogrenilenler -3 is outside 0..109", "UserName 12 is not a text", "Topic Tree 9 is outside 0..1",
          "Topic TreeHasLearned \"yes\" is not a whole number"}) {
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) {
                                    return l.rfind(std::string("progress: the stored ") + told, 0) == 0;
                                }),
                  1)
            << told << "\n"
            << joined(lines);
    }
}

}  // namespace
