// The SQLite store against real files: persistence, one commit per frame, and its three faults.
#include "scene/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "scene/log.h"

namespace {

namespace fs = std::filesystem;

// Runs SQL on a file directly, as another program would.
void runSql(const fs::path& file, const std::string& sql) {
    // ASSERT_EQ returns from this helper alone, so after a failed open the calling test still runs
    // on with the failure recorded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // SQLite allocates the message and it must go back through sqlite3_free, which accepts the
    // null left by a successful run.
    sqlite3_free(err);
    sqlite3_close(db);
}

// Binary mode keeps the bytes exact for comparison. A missing file reads as an empty string.
std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Commits until one lands; false if none does within a few seconds of frames.
bool commitEventually(scene::KeyValueStore& s) {
    // The calls run back to back with no sleep, so the limit is 400 commits and not wall time. A
    // store that spaces out its retries has to try again within that many calls.
    for (int frame = 0; frame < 400; ++frame)
        if (s.commit()) return true;
    return false;
}

// Gives each test its own directory and log. The log is shared by all the stores a test opens
// through open(), so its lines add up across reopens unless the test replaces it.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs apart. The directory is only
        // cleared here, not created: a test that puts a file in place before the store opens has
        // to create it first.
        dir = fs::temp_directory_path() / ("mentorel-store-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        // A mount point cannot be deleted, so the unmount comes before remove_all. MNT_DETACH lets
        // it succeed even if a failed test left a file open.
        if (mounted) umount2(dir.c_str(), MNT_DETACH);
        fs::remove_all(dir);
    }
    std::unique_ptr<scene::KeyValueStore> open() { return scene::openSqliteStore(dir.string(), log); }
    // Returns full paths, so a result can be searched for in a log line or read back directly.
    // Only the file name is matched against the tag, and the directory must exist or the iterator
    // throws.
    std::vector<std::string> asideFiles(const std::string& tag = ".broken-") const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(tag) != std::string::npos)
                names.push_back(e.path().string());
        return names;
    }

    fs::path dir;
    scene::DebugLog log{false};
    // Set only once a tmpfs really sits on dir, so TearDown does not try to unmount an ordinary
    // directory.
    bool mounted = false;
};

// The inner scope destroys the first store before the second one opens, so what is checked
// afterwards has come back from the file and not from memory.
TEST_F(StoreTest, ValuesSurviveAReopenWithTheirTypes) {
    {
        auto s = open();
        s->setInt("savedDialogue", 42);
        s->setText("UserName", "Ayşe \"Ç\"\n");
        s->setText("Empty", "");
        s->setText("Digits", "123");
        s->setInt("Lowest", INT32_MIN);
        s->setInt("Movement2HasLearned", 0);
        EXPECT_EQ(s->getInt("savedDialogue"), 42) << "a write is visible at once";
        EXPECT_TRUE(s->commit());
        s->setInt("savedDialogue", 43);  // pending, committed by the close
    }
    auto s = open();
    EXPECT_EQ(s->getInt("savedDialogue"), 43);
    EXPECT_EQ(s->getText("UserName"), "Ayşe \"Ç\"\n");
    EXPECT_TRUE(s->has("Empty"));
    // StoredValue carries the type as well as the value, so text "123" and the integer 123 compare
    // as different. Reading through getText alone would not pin that down as directly.
    EXPECT_EQ(s->all().at("Digits"), scene::StoredValue(std::string("123"))) << "text of digits stays text";
    EXPECT_EQ(s->all().at("Lowest"), scene::StoredValue(INT32_MIN));
    EXPECT_EQ(s->getText("Empty"), "");
    EXPECT_TRUE(s->has("Movement2HasLearned"));
    EXPECT_FALSE(s->has("Language"));
    // A missing key also reads as 0, so has() is what tells it from a stored 0 such as
    // Movement2HasLearned above.
    EXPECT_EQ(s->getInt("Language"), 0);
    EXPECT_EQ(s->getInt("UserName"), 0) << "a text key reads 0 as an integer";
    EXPECT_EQ(s->getText("savedDialogue"), "");
    EXPECT_TRUE(log.all().empty());
}

// The first commit lands a and b. The second holds c, the delete and d in that order, which must
// leave d alone: deleting first would keep c, and deleting last would lose d.
TEST_F(StoreTest, DeleteAllLandsInOrderWithTheWritesAroundIt) {
    {
        auto s = open();
        s->setInt("a", 1);
        s->setInt("b", 2);
        s->commit();
        s->setInt("c", 3);
        s->deleteAll();
        s->setInt("d", 4);
        // Checked before the commit: a pending delete hides keys from readers at once, just as a
        // pending write shows.
        EXPECT_FALSE(s->has("a"));
        s->commit();
    }
    auto s = open();
    EXPECT_EQ(s->all().size(), 1u);
    EXPECT_EQ(s->getInt("d"), 4);
}

TEST_F(StoreTest, AFrameOfWritesIsOneTransaction) {
    auto s = open();
    for (int i = 0; i < 109; ++i) s->setInt("topic" + std::to_string(i), 1);
    // Every write of the frame is pending until the commit, which lands them together.
    sqlite3* db = nullptr;
    // A separate connection sees only what has been committed, while the store's own getters
    // already show pending writes.
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    auto count = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM prefs", -1, &st, nullptr);
        sqlite3_step(st);
        int n = sqlite3_column_int(st, 0);
        // Finalizing ends the read, so the next count starts from the latest commit, and the
        // connection has no open statement when it is closed.
        sqlite3_finalize(st);
        return n;
    };
    EXPECT_EQ(count(), 0);
    ASSERT_TRUE(s->commit());
    EXPECT_EQ(count(), 109);
    sqlite3_close(db);
}

TEST_F(StoreTest, UnreadableFilesAreMovedAsideAndTheAppStartsEmpty) {
    struct Case {
        const char* name;
        // Receives the path of prefs.sqlite in an existing, empty directory and leaves a damaged
        // file there before the store opens it.
        std::function<void(const fs::path&)> spoil;
    };
    const Case cases[] = {
        {"not a database",
         [](const fs::path& p) { std::ofstream(p) << "this is not a database, just some text\n"; }},
        {"corrupt pages",
         [](const fs::path& p) {
             // A real store whose pages are overwritten past the header.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY, ival INTEGER, sval TEXT)", 0, 0, 0);
             // Enough rows to spread the table and its key index beyond the first page, so the
             // overwrite below hits pages that are in use.
             for (int i = 0; i < 500; ++i) {
                 std::string sql = "INSERT INTO prefs VALUES ('k" + std::to_string(i) + "', " +
                                   std::to_string(i) + ", NULL)";
                 sqlite3_exec(db, sql.c_str(), 0, 0, 0);
             }
             sqlite3_close(db);
             // Opening for both reading and writing keeps the existing contents, where a plain
             // output stream would truncate the file.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // With 4096-byte pages, the first page with the header and schema stays intact and
             // the next two, 8192 bytes, are overwritten. The file therefore still looks like a
             // database until its rows are read.
             f.seekp(4096);
             std::string junk(8192, '\x5a');
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A clean directory for each case, so the aside file found below can only come from this
        // one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.spoil(dir / "prefs.sqlite");
        auto s = open();
        EXPECT_TRUE(s->all().empty());
        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        // The log is not reset between the cases, so the last line is the one that belongs to this
        // file.
        ASSERT_FALSE(log.all().empty());
        EXPECT_NE(log.all().back().find(aside[0]), std::string::npos) << "the log names where the file went";
        // The fresh store works and keeps what it is given.
        s->setInt("Language", 1);
        EXPECT_TRUE(s->commit());
        // The store is closed before the reopen, so the value has to come from the new file.
        s.reset();
        EXPECT_EQ(open()->getInt("Language"), 1);
    }
}

TEST_F(StoreTest, AnUnwritableDataDirectoryGivesOneLineAndKeepsTheRunInMemory) {
    fs::create_directories(dir);
    // A plain file where a parent directory is needed makes creating the data directory fail for
    // root too, which permission bits would not do.
    std::ofstream(dir / "plain-file") << "x";
    scene::DebugLog own{false};
    auto s = scene::openSqliteStore((dir / "plain-file" / "mentorel").string(), own);
    ASSERT_EQ(own.all().size(), 1u);
    EXPECT_NE(own.all()[0].find("cannot write the data directory"), std::string::npos);
    s->setInt("savedDialogue", 7);
    EXPECT_EQ(s->getInt("savedDialogue"), 7);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(s->commit()) << "nothing was saved, so no commit says it was";
    // Failed commits must keep the change queued. If it were dropped, the later commit would have
    // nothing left to land.
    EXPECT_TRUE(s->hasPending());
    EXPECT_EQ(own.all().size(), 1u) << "one line for the whole outage";
    // The way clears: the directory is made and the run's change lands.
    fs::remove(dir / "plain-file");
    // With the plain file gone, the store has to create both missing levels of the path by itself
    // before it can save.
    ASSERT_TRUE(commitEventually(*s));
    s.reset();
    EXPECT_EQ(
        scene::openSqliteStore((dir / "plain-file" / "mentorel").string(), own)->getInt("savedDialogue"), 7);
}

TEST_F(StoreTest, ADataDirectoryThatCannotBeSearchedGivesOneLineAndNoCrash) {
    // The directory exists but its files cannot be reached. Root reaches everything, so the check runs in a
    // child that gives up root where it has it.
    const fs::path data = dir / "data";
    fs::create_directories(data);
    bool root = getuid() == 0;
    // The child switches to this same user id, so it becomes the directory's owner and the owner
    // bits set below apply to it.
    if (root) {
        ASSERT_EQ(chown(data.c_str(), 65534, 65534), 0);
    }
    // Read and write without execute: the directory can be listed, but nothing inside can be
    // opened or created.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_write);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit, so it does not return into the test runner or flush
    // output buffers copied from the parent. The code tells which step failed: 2 giving up root, 3
    // a commit or value, 4 the log, 5 an exception.
    if (child == 0) {
        if (root && setuid(65534) != 0) _exit(2);
        try {
            scene::DebugLog own{false};
            auto s = scene::openSqliteStore(data.string(), own);
            s->setInt("savedDialogue", 3);
            if (s->commit() || s->getInt("savedDialogue") != 3) _exit(3);
            if (own.all().size() != 1 || own.all()[0].find("cannot write") == std::string::npos) _exit(4);
        } catch (const std::exception&) {
            _exit(5);  // an exception left the store
        }
        // The store is destroyed at the end of the try block, so status 0 also means that closing
        // it with an unsaved change did not crash.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Access is restored before the assertions, because a failed ASSERT leaves the test and
    // TearDown still has to delete this directory.
    fs::permissions(data, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status)) << "the store crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(StoreTest, TablesThatAreNotOursAreKeptAsideOrReadAsFarAsTheyAreOurs) {
    struct Case {
        const char* name;
        const char* sql;
        bool foreign;  // kept aside untouched, a fresh store started
    };
    // The last case has seven rows and only savedDialogue fits: the others have a null or blob
    // key, a fractional number, blob text, 99999999999, which is above the int32 limit of
    // 2147483647, or no value at all. SQLite accepts them because such columns do not enforce
    // their declared type and this key is not NOT NULL.
    const Case cases[] = {
        {"integer key",
         "CREATE TABLE prefs (key INTEGER PRIMARY KEY, ival INTEGER, sval TEXT);"
         "INSERT INTO prefs VALUES (1, 5, NULL)",
         true},
        {"another program's database", "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine')",
         true},
        {"a trigger beside our table",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT);"
         "CREATE TRIGGER no AFTER INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END",
         true},
        {"an extra column", "CREATE TABLE prefs (key TEXT PRIMARY KEY, ival INTEGER, sval TEXT, note TEXT)",
         true},
        // Our shape, but rows no version of this app writes: each reads as absent, the good row survives.
        {"odd rows",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY, ival INTEGER, sval TEXT);"
         "INSERT INTO prefs VALUES (NULL, 1, NULL); INSERT INTO prefs VALUES (X'6b62', 2, NULL);"
         "INSERT INTO prefs VALUES ('real', 3.5, NULL); INSERT INTO prefs VALUES ('blob', NULL, X'00ff');"
         "INSERT INTO prefs VALUES ('wide', 99999999999, NULL); INSERT INTO prefs VALUES ('none', NULL, "
         "NULL);"
         "INSERT INTO prefs VALUES ('savedDialogue', 15, NULL)",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A new log for each case lets the checks below demand exactly one line, or none.
        log = scene::DebugLog{false};
        runSql(dir / "prefs.sqlite", c.sql);
        // Taken before the store opens the file, so the comparison also catches small changes such
        // as a rewritten header.
        const std::string before = fileBytes(dir / "prefs.sqlite");
        auto s = open();
        if (c.foreign) {
            EXPECT_TRUE(s->all().empty());
            // A healthy database of another shape gets the .foreign- tag, while damaged files get
            // .broken-, the default of asideFiles.
            auto aside = asideFiles(".foreign-");
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(fileBytes(aside[0]), before) << "the other program's data is untouched";
            ASSERT_EQ(log.all().size(), 1u);
            EXPECT_NE(log.all()[0].find(aside[0]), std::string::npos);
        } else {
            EXPECT_EQ(s->all().size(), 1u);
            EXPECT_EQ(s->getInt("savedDialogue"), 15);
            EXPECT_TRUE(log.all().empty());
        }
        // Either way, writes land and survive a reopen.
        s->setInt("Language", 1);
        ASSERT_TRUE(s->commit());
        s.reset();
        EXPECT_EQ(open()->getInt("Language"), 1);
    }
}

// Where no real filesystem can be filled, an SQLite VFS over the default one answers like a full disk while
// `full` is set: writes fail with SQLITE_FULL and the shared-memory file cannot grow.
struct FullDiskVfs {
    // Read by the write and shared-memory callbacks on each call, so flipping it takes effect at
    // once on files that are already open.
    static inline bool full = false;
    static inline sqlite3_vfs* real = nullptr;
    // SQLite keeps pointers to this and to the method table, so both need static storage that
    // outlives install().
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};

    // SQLite allocates one block per open file, and this header is followed in it by the real
    // VFS's own file object. The base must stay the first member because SQLite's sqlite3_file
    // pointer is cast back to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_file* in(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner(); }

    static void install() {
        real = sqlite3_vfs_find(nullptr);
        // Copying the default VFS keeps its delete, access, path and clock functions. Only the
        // name, the file size and xOpen are replaced.
        vfs = *real;
        vfs.zName = "full-disk";
        // Room for the header plus the real file object. With less, the real xOpen would write
        // past the block SQLite allocated.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
            // SQLite calls xClose even after a failed open if pMethods is set, so it stays null
            // until the real file is open.
            f->pMethods = nullptr;
            int rc = real->xOpen(real, name, in(f), flags, outFlags);
            if (rc == SQLITE_OK) f->pMethods = &methods;
            return rc;
        };
        // The entries are positional and must follow the order of sqlite3_io_methods. Version 3
        // announces the shared-memory and fetch calls, so the real files have to provide those
        // too, since they are forwarded without a check.
        methods = {
            3,
            [](sqlite3_file* f) { return in(f)->pMethods->xClose(in(f)); },
            [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                return in(f)->pMethods->xRead(in(f), b, n, o);
            },
            [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                // Only writes are refused. Reads, truncation, syncs and locks go on working, as
                // they do on a disk that is merely full.
                return full ? SQLITE_FULL : in(f)->pMethods->xWrite(in(f), b, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 n) { return in(f)->pMethods->xTruncate(in(f), n); },
            [](sqlite3_file* f, int flags) { return in(f)->pMethods->xSync(in(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* n) { return in(f)->pMethods->xFileSize(in(f), n); },
            [](sqlite3_file* f, int l) { return in(f)->pMethods->xLock(in(f), l); },
            [](sqlite3_file* f, int l) { return in(f)->pMethods->xUnlock(in(f), l); },
            [](sqlite3_file* f, int* r) { return in(f)->pMethods->xCheckReservedLock(in(f), r); },
            [](sqlite3_file* f, int op, void* a) { return in(f)->pMethods->xFileControl(in(f), op, a); },
            [](sqlite3_file* f) { return in(f)->pMethods->xSectorSize(in(f)); },
            [](sqlite3_file* f) { return in(f)->pMethods->xDeviceCharacteristics(in(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
                // Mapping a region that already exists still works while full. Only a request to
                // extend the file fails, which is what a newly created shared-memory file needs.
                return full && extend ? SQLITE_IOERR_SHMSIZE
                                      : in(f)->pMethods->xShmMap(in(f), page, size, extend, p);
            },
            [](sqlite3_file* f, int o, int n, int fl) { return in(f)->pMethods->xShmLock(in(f), o, n, fl); },
            [](sqlite3_file* f) { in(f)->pMethods->xShmBarrier(in(f)); },
            [](sqlite3_file* f, int d) { return in(f)->pMethods->xShmUnmap(in(f), d); },
            [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return in(f)->pMethods->xFetch(in(f), o, n, p);
            },
            [](sqlite3_file* f, sqlite3_int64 o, void* p) { return in(f)->pMethods->xUnfetch(in(f), o, p); }};
        // The 1 makes this the default VFS, so opens that name no VFS go through it, including
        // those of a store that has no parameter for one.
        sqlite3_vfs_register(&vfs, 1);
    }
    static void remove() {
        sqlite3_vfs_unregister(&vfs);
        // Registering the real VFS as default again makes the choice explicit, so later tests do
        // not depend on which one SQLite falls back to.
        sqlite3_vfs_register(real, 1);
    }
};

// The full-disk story: full before the start, room again, full mid-run, room again. Nothing is lost.
void fullDiskStory(const std::function<std::unique_ptr<scene::KeyValueStore>()>& open, scene::DebugLog& log,
                   const std::function<void()>& fill, const std::function<void()>& free) {
    {
        // This scope saves and closes while there is still room, so 15 is in the file before the
        // disk fills.
        auto s = open();
        s->setInt("savedDialogue", 15);
        s->setText("UserName", "Deniz");
        ASSERT_TRUE(s->commit());
    }
    fill();
    {
        // No room even for the store's companion files: the saved progress still shows, read-only.
        auto s = open();
        EXPECT_EQ(s->getInt("savedDialogue"), 15);
        EXPECT_EQ(s->getText("UserName"), "Deniz");
        ASSERT_EQ(log.all().size(), 1u);
        EXPECT_NE(log.all()[0].find("read-only"), std::string::npos) << log.all()[0];
        s->setInt("savedDialogue", 16);
        // A hundred refused commits must neither report success nor lose 16, which stays readable
        // from memory.
        for (int frame = 0; frame < 100; ++frame) ASSERT_FALSE(s->commit());
        EXPECT_EQ(s->getInt("savedDialogue"), 16);
        // Room returns: the run's change lands on a later frame.
        free();
        ASSERT_TRUE(commitEventually(*s));
        // The disk fills up mid-run: the frame's writes wait and land once there is room.
        fill();
        // Forty values of 2000 bytes, 80,000 in all, are too much to squeeze into free space
        // inside existing pages. The letter varies with k, so topic39 holds 'a' + 39 % 26 = 'a' +
        // 13, the value checked after the reopen.
        for (int k = 0; k < 40; ++k) s->setText("topic" + std::to_string(k), std::string(2000, 'a' + k % 26));
        s->setInt("savedDialogue", 17);
        for (int frame = 0; frame < 100; ++frame) ASSERT_FALSE(s->commit());
        free();
        ASSERT_TRUE(commitEventually(*s));
    }
    // Opened after the store above has closed: 17 shows that the newest pending value won, and
    // UserName that the save made before the outage survived both fillings.
    auto s = open();
    EXPECT_EQ(s->getInt("savedDialogue"), 17);
    EXPECT_EQ(s->getText("topic39"), std::string(2000, 'a' + 13));
    EXPECT_EQ(s->getText("UserName"), "Deniz");
}

TEST_F(StoreTest, AFullDiskLosesNothingAndSavingResumesWhenThereIsRoomAgain) {
    fs::create_directories(dir);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=600k") != 0)
        GTEST_SKIP() << "no tmpfs mount here (needs root; the next test covers it through SQLite): "
                     << std::strerror(errno);
    // Set before the story runs, so TearDown detaches the mount even when an assertion fails
    // halfway.
    mounted = true;
    const fs::path filler = dir / "filler";
    auto fill = [&] {
        std::ofstream out(filler, std::ios::binary);
        std::string block(4096, 'x');
        // Writes 4 KiB blocks until the stream reports failure, which here means the tmpfs has no
        // room left.
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    };
    fullDiskStory([&] { return open(); }, log, fill, [&] { fs::remove(filler); });
    EXPECT_TRUE(asideFiles().empty()) << "an intact store is never moved aside";
}

TEST_F(StoreTest, WritesThatFailAsOnAFullDiskLoseNothingEither) {
    // Must come before the first open, because a connection keeps the VFS it was opened with. The
    // story closes its stores before it returns, so remove() does not unregister a VFS still in
    // use.
    FullDiskVfs::install();
    fullDiskStory([&] { return open(); }, log, [] { FullDiskVfs::full = true; },
                  [] { FullDiskVfs::full = false; });
    FullDiskVfs::remove();
    EXPECT_TRUE(asideFiles().empty()) << "an intact store is never moved aside";
}

TEST_F(StoreTest, AWriteLockHeldByAnotherProcessDelaysSavingButNeverStopsIt) {
    {
        auto s = open();
        s->setInt("savedDialogue", 12);
        ASSERT_TRUE(s->commit());
    }
    // A second process takes the write lock, says so, and holds it until its pipe closes.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // The child has to drop its own copy of the write end, or its read on the release pipe
        // would wait forever instead of seeing the end of the stream.
        close(release[1]);
        sqlite3* db = nullptr;
        if (sqlite3_open((dir / "prefs.sqlite").c_str(), &db) != SQLITE_OK) _exit(2);
        // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
        // write.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
        char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(4);
        while (read(release[0], &c, 1) > 0) {
        }
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    // With this copy closed, a child that exits early makes the read below return 0 and fail the
    // test instead of hanging it.
    close(ready[1]);
    close(release[0]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    auto s = open();
    EXPECT_EQ(s->getInt("savedDialogue"), 12) << "a lock does not stop reading";
    for (int panel = 13; panel <= 15; ++panel) {
        s->setInt("savedDialogue", panel);
        EXPECT_FALSE(s->commit());
    }
    // Closing the last write end wakes the child, which rolls back and exits. Waiting for it
    // ensures that the lock is gone before saving is tried again.
    close(release[1]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(commitEventually(*s));
    s.reset();
    EXPECT_EQ(open()->getInt("savedDialogue"), 15);
    // A locked file must not be mistaken for a damaged one and moved away.
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(StoreTest, AKillAtAnyMomentKeepsEveryCommittedFrame) {
    // A child writes frame after frame (a counter and 109 topic keys each) and reports every commit through a
    // pipe; it is killed mid-run, several times at different moments, and the store must open holding at
    // least the last reported frame, with all of that frame's keys consistent.
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            scene::DebugLog quiet{false};
            auto s = scene::openSqliteStore(dir.string(), quiet);
            // Continues from the stored counter: a file left at frame 57 makes the next child
            // start with 58.
            for (int frame = s->getInt("frame") + 1;; ++frame) {
                s->setInt("frame", frame);
                for (int k = 0; k < 109; ++k) s->setInt("t" + std::to_string(k), frame);
                if (!s->commit()) _exit(3);
                // The report goes out only after the commit succeeded, so a number seen by the
                // parent is already stored. A write this small to a pipe is atomic, so the parent
                // cannot read half a number.
                if (write(fds[1], &frame, sizeof frame) != sizeof frame) _exit(4);
            }
        }
        // Without this, the draining loop below would not see the end of the stream once the child
        // is dead.
        close(fds[1]);
        int last = 0, got = 0;
        int reports = 0;
        // The kill comes after 20, 57, 94 and 131 reports in the four rounds, or sooner if the
        // child stops by itself.
        while (reports < 20 + round * 37 && read(fds[0], &got, sizeof got) == sizeof got) {
            last = got;
            ++reports;
        }
        // SIGKILL cannot be caught, so no destructor runs and the store gets no closing commit.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Drain what the child reported before it died.
        while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
        close(fds[0]);
        // A child that gave up with status 3 or 4 counts as exited, not signaled, and fails here.
        ASSERT_TRUE(WIFSIGNALED(status));
        auto s = open();
        EXPECT_TRUE(asideFiles().empty());
        int frame = s->getInt("frame");
        // The stored frame may be ahead of the last report, since the child can die between its
        // commit and the write to the pipe.
        EXPECT_GE(frame, last);
        for (int k = 0; k < 109; ++k) ASSERT_EQ(s->getInt("t" + std::to_string(k)), frame) << "a torn frame";
    }
}

}  // namespace
