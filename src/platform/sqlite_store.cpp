// The SQLite backing of the key-value store: one table, one file, write-ahead logging.
//
// Only a file SQLite itself calls corrupt or not a database is moved aside, and a file whose table is not
// ours is kept aside untouched. Anything else (a full disk, a lock, a read-only file or directory, an I/O
// error) leaves the file where it is: the saved values are read if they can be, the run keeps its changes
// pending in memory, and later commits try to write them again until they land.
#include <sqlite3.h>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <system_error>

#include "platform/web_storage.h"
#include "scene/input_file.h"
#include "scene/log.h"
#include "scene/store.h"

namespace scene {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)";
// How long a commit waits for another writer's lock before it gives up for this frame.
constexpr int kBusyWaitMs = 2000;
// While writes are failing, retries wait only briefly, so a long lock does not stall every frame.
constexpr int kRetryBusyWaitMs = 20;
// Commits skipped between retries grow to this many (about a second of frames).
constexpr int kMaxRetryGap = 64;
// The largest store file (or side file) opened: far beyond what the app's few hundred keys take.
constexpr size_t kMaxStoreFileBytes = size_t{256} << 20;

using ValueMap = std::unordered_map<std::string, StoredValue>;

bool corruptCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// One open connection with its three prepared statements.
class Connection {
public:
    ~Connection() {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(clear_);
        sqlite3_finalize(erase_);
        sqlite3_close(db_);
    }
    explicit Connection(sqlite3* db) : db_(db) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }
    int prepareWrites() {
        int rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, ival, sval) VALUES (?1, ?2, ?3)",
                                    -1, &upsert_, nullptr);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs", -1, &clear_, nullptr);
        if (rc != SQLITE_OK) return rc;
        return sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr);
    }
    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    int clearAll() { return step(clear_); }
    int erase(const std::string& key) {
        sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        return step(erase_);
    }
    int upsert(const std::string& key, const StoredValue& value) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (const auto* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_int64(upsert_, 2, *i);
            sqlite3_bind_null(upsert_, 3);
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_null(upsert_, 2);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        return step(upsert_);
    }

private:
    static int step(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    sqlite3* db_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
};

// The first error of a statement: the prepare's, or the step's that did not end in a row or done.
int runQuery(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rc;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string columnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

enum class Shape { Ours, Missing, Foreign };

// Whether the file holds our table and nothing else: prefs with exactly key TEXT (the primary key), ival
// INTEGER and sval TEXT, and no other table, view, index or trigger. A file with nothing in it is a new
// store.
int checkShape(sqlite3* db, Shape& shape) {
    std::map<std::string, std::pair<std::string, int>> columns;  // name -> declared type, primary-key place
    int rc = runQuery(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
        columns[lower(columnText(s, 1))] = {lower(columnText(s, 2)), sqlite3_column_int(s, 5)};
    });
    if (rc != SQLITE_OK) return rc;
    int others = 0;
    rc = runQuery(db,
                  "SELECT count(*) FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND "
                  "name <> 'prefs'",
                  [&](sqlite3_stmt* s) { others = sqlite3_column_int(s, 0); });
    if (rc != SQLITE_OK) return rc;
    const std::map<std::string, std::pair<std::string, int>> ours = {
        {"key", {"text", 1}}, {"ival", {"integer", 0}}, {"sval", {"text", 0}}};
    if (others > 0) {
        shape = Shape::Foreign;
    } else if (columns.empty()) {
        shape = Shape::Missing;
    } else {
        shape = columns == ours ? Shape::Ours : Shape::Foreign;
    }
    return SQLITE_OK;
}

// Reads every row. A key that is not text, or a row whose value is neither text in sval nor a 32-bit
// integer in ival, reads as absent.
int readRows(sqlite3* db, ValueMap& out) {
    return runQuery(db, "SELECT key, ival, sval FROM prefs", [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return;
        std::string key = columnText(s, 0);
        if (sqlite3_column_type(s, 2) == SQLITE_TEXT) {
            out[key] = columnText(s, 2);
        } else if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(s, 1);
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                out[key] = static_cast<int32_t>(v);
        }
    });
}

struct Opened {
    enum class Outcome { Ready, Corrupt, Foreign, Unavailable } outcome;
    int code = SQLITE_OK;
    std::string message;
    std::unique_ptr<Connection> connection;
};

// The store file and the side files SQLite opens beside it must each be absent or a regular file of a
// sane size: SQLite would wait for ever on a FIFO there, and read a device without end. What is wrong with
// the first that is not, with its name; "" when all are fine.
std::string sideFileProblem(const std::string& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::string file = path + suffix;
        if (std::string why = inputPathProblem(file, kMaxStoreFileBytes); !why.empty())
            return file + ": " + why;
    }
    return "";
}

#ifndef __EMSCRIPTEN__
// SQLite opens its files by name, so a file that passed sideFileProblem() can still be swapped for a FIFO
// before SQLite opens it, and a read-only open of a FIFO waits for a writer for ever. SQLite's unix VFS
// calls open() through a table it lets a program replace; this replacement opens without blocking, judges
// the file it got rather than the name, and refuses what is not a regular file. Two other kinds SQLite
// opens itself, read-only and never by a store's name, stay allowed: the directory of a journal or WAL
// file, opened to sync its entry (plain O_RDONLY: every database and side file is opened with O_NOFOLLOW),
// and its fixed devices (/dev/urandom to seed its random numbers, /dev/null to fill a descriptor below 3).
using SystemOpen = int (*)(const char*, int, int);
SystemOpen systemOpen = nullptr;  // the open() SQLite used before, which this one calls

bool sqlitesOwnReadOnlyOpen(const char* path, int flags, const struct stat& st) {
    if ((flags & ~O_CLOEXEC) != O_RDONLY) return false;
    if (S_ISDIR(st.st_mode)) return true;
    return S_ISCHR(st.st_mode) &&
           (std::strcmp(path, "/dev/urandom") == 0 || std::strcmp(path, "/dev/null") == 0);
}

int openRegularFileOnly(const char* path, int flags, int mode) {
    int fd = systemOpen(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) return fd;
    struct stat st {};
    int refusal = 0;
    if (::fstat(fd, &st) != 0)
        refusal = errno;
    else if (!S_ISREG(st.st_mode) && !sqlitesOwnReadOnlyOpen(path, flags, st))
        refusal = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    else if ((flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        refusal = errno;
    if (refusal != 0) {
        ::close(fd);
        errno = refusal;
        return -1;
    }
    return fd;
}

// Puts openRegularFileOnly() in SQLite's unix VFS once per process, before the store's first open. The table
// is shared by every unix VFS ("unix", "unix-excl", ...), whichever of them is the default.
void refuseAllButRegularFilesInSqlite() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* unixVfs = sqlite3_vfs_find("unix");
        if (!unixVfs || unixVfs->iVersion < 3 || !unixVfs->xSetSystemCall || !unixVfs->xGetSystemCall) return;
        systemOpen = reinterpret_cast<SystemOpen>(unixVfs->xGetSystemCall(unixVfs, "open"));
        if (!systemOpen) return;
        unixVfs->xSetSystemCall(unixVfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openRegularFileOnly));
    });
}
#else
// In the browser the data folder lives in the page's memory: nothing else can swap a file in it.
void refuseAllButRegularFilesInSqlite() {}
#endif

// Opens the file for writing and proves it is our usable store: a full quick check, our table's shape,
// WAL on, the statements prepared and every row read into `values`.
Opened openForWriting(const std::string& path, ValueMap& values) {
    if (std::string bad = sideFileProblem(path); !bad.empty())
        return {Opened::Outcome::Unavailable, SQLITE_CANTOPEN, bad, nullptr};
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto conn = std::make_unique<Connection>(raw);  // closes even a failed open
    auto fail = [&](int code) {
        // A file swapped for what is no regular file since the check above (SQLite refuses to open it) is
        // named as the check names it, and never taken for a broken store.
        if (std::string bad = sideFileProblem(path); !bad.empty())
            return Opened{Opened::Outcome::Unavailable, code, bad, nullptr};
        Opened o{corruptCode(code) ? Opened::Outcome::Corrupt : Opened::Outcome::Unavailable, code,
                 raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code), nullptr};
        if (o.message.empty() || o.message == "not an error") o.message = sqlite3_errstr(code);
        return o;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(raw, kBusyWaitMs);
    if (sqlite3_db_readonly(raw, "main") == 1) return fail(SQLITE_READONLY);
    std::string check;
    rc = runQuery(raw, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
        if (check.empty()) check = columnText(s, 0);
    });
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") return fail(SQLITE_CORRUPT);
    Shape shape = Shape::Missing;
    if ((rc = checkShape(raw, shape)) != SQLITE_OK) return fail(rc);
    if (shape == Shape::Foreign) return {Opened::Outcome::Foreign, SQLITE_OK, "", nullptr};
    if ((rc = conn->exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
    if ((rc = conn->exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
    if ((rc = conn->exec(kSchema)) != SQLITE_OK) return fail(rc);
    if ((rc = conn->prepareWrites()) != SQLITE_OK) return fail(rc);
    ValueMap read;
    if ((rc = readRows(raw, read)) != SQLITE_OK) return fail(rc);
    values = std::move(read);
    return {Opened::Outcome::Ready, SQLITE_OK, "", std::move(conn)};
}

// A URI naming `path` with every byte that could change its meaning percent-encoded.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    for (unsigned char c : (ec ? fs::path(path) : absolute).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Reads the saved values of a file that cannot be written: read-only first, then (when the disk has no
// room even for the shared-memory file) as an unchanging file. False when neither can read it.
bool readWithoutWriting(const std::string& path, ValueMap& values) {
    // No filesystem call here may throw: a directory that cannot be searched is one more thing to survive.
    std::error_code ec;
    if (!fs::exists(path, ec) || !sideFileProblem(path).empty()) return false;
    for (const std::string& name : {path, fileUri(path) + "?immutable=1"}) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Connection conn(raw);
        if (rc != SQLITE_OK) continue;
        Shape shape = Shape::Missing;
        ValueMap read;
        if (checkShape(raw, shape) == SQLITE_OK && shape == Shape::Ours && readRows(raw, read) == SQLITE_OK) {
            values = std::move(read);
            return true;
        }
    }
    return false;
}

std::string asideName(const std::string& path, const std::string& tag) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string base = path + "." + tag + "-" + std::to_string(stamp);
    std::string name = base;
    std::error_code ec;
    for (int n = 1; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Moves the file and its companions aside; the new name, or the empty text when the move failed.
std::string moveAside(const std::string& path, const std::string& tag, std::string& why) {
    const std::string aside = asideName(path, tag);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        why = ec.message();
        return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
    }
    return aside;
}

class SqliteStore : public KeyValueStore {
public:
    SqliteStore(std::string dir, DebugLog& log)
        : dir_(std::move(dir)), path_(dir_ + "/prefs.sqlite"), log_(log) {}
    ~SqliteStore() override {
        retryGap_ = 0;
        wait_ = 0;
        if (!commit() && hasPending())
            log_.notice("store: " + std::to_string(pending_.size()) + " changes could not be written to " +
                        path_ + " before exit");
    }

    // Opens at start: the values come from the file when it can be read, and the outcome is logged once.
    void start() { connect(true); }

    bool commit() override {
        if (pending_.empty()) return true;
        if (wait_ > 0) {
            --wait_;
            return false;
        }
        if (!conn_ && !connect(false)) return retryLater();
        int rc = write();
        if (rc != SQLITE_OK) {
            outage("could not write " + path_ + " (" + sqlite3_errmsg(conn_->db()) + ")");
            sqlite3_busy_timeout(conn_->db(), kRetryBusyWaitMs);
            return retryLater();
        }
        pending_.clear();
        storeCommitted();
        if (failing_) {
            log_.notice("store: " + path_ + " is written again; nothing made in this run was lost");
            sqlite3_busy_timeout(conn_->db(), kBusyWaitMs);
            failing_ = false;
        }
        retryGap_ = 0;
        return true;
    }

private:
    // Writes everything pending in one transaction; the first error, with the transaction rolled back.
    int write() {
        int rc = conn_->exec("BEGIN IMMEDIATE");
        for (const auto& op : pending_) {
            if (rc != SQLITE_OK) break;
            switch (op.kind) {
                case PendingOp::Kind::Set:
                    rc = conn_->upsert(op.key, op.value);
                    break;
                case PendingOp::Kind::Delete:
                    rc = conn_->erase(op.key);
                    break;
                case PendingOp::Kind::DeleteAll:
                    rc = conn_->clearAll();
                    break;
            }
        }
        if (rc == SQLITE_OK) rc = conn_->exec("COMMIT");
        if (rc != SQLITE_OK && !sqlite3_get_autocommit(conn_->db())) conn_->exec("ROLLBACK");
        return rc;
    }

    // Makes a writing connection. At start its values replace what is in memory; later they are left out,
    // as the run's own values are newer, and only the pending writes go to the file.
    bool connect(bool atStart) {
        std::error_code ec;
        fs::create_directories(dir_, ec);
        if (ec) {
            outage("cannot write the data directory " + dir_ + " (" + ec.message() + ")");
            return false;
        }
        ValueMap values;
        Opened o = openForWriting(path_, values);
        if (o.outcome == Opened::Outcome::Corrupt || o.outcome == Opened::Outcome::Foreign) {
            bool foreign = o.outcome == Opened::Outcome::Foreign;
            std::string why;
            std::string aside = moveAside(path_, foreign ? "foreign" : "broken", why);
            if (aside.empty()) {
                outage("could not move the unusable store " + path_ + " aside (" + why + ")");
                return false;
            }
            log_.notice("store: " + path_ +
                        (foreign ? " holds a table this app does not use"
                                 : " was not a readable database (" + o.message + ")") +
                        "; moved it to " + aside + " and started with an empty store");
            values.clear();
            o = openForWriting(path_, values);
        }
        if (o.outcome != Opened::Outcome::Ready) {
            if (atStart) {
                bool shown = readWithoutWriting(path_, values_);
                outage("cannot write " + path_ + " (" + o.message + ")" +
                       (shown ? "; the saved progress is shown read-only" : ""));
            }
            return false;
        }
        conn_ = std::move(o.connection);
        if (atStart) values_ = std::move(values);
        return true;
    }

    // One log line when saving starts failing; the changes stay pending until a later commit lands them.
    void outage(const std::string& what) {
        if (failing_) return;
        failing_ = true;
        log_.notice("store: " + what +
                    "; progress is kept in memory and written when the store can be written");
    }

    bool retryLater() {
        compactPending();
        retryGap_ = std::clamp(retryGap_ * 2, 1, kMaxRetryGap);
        wait_ = retryGap_;
        return false;
    }

    // Keeps one write a key (the last), after a delete-all if one is pending, so a long outage does not
    // grow the queue frame by frame.
    void compactPending() {
        std::vector<PendingOp> kept;
        std::unordered_map<std::string, size_t> at;
        for (auto& op : pending_) {
            if (op.kind == PendingOp::Kind::DeleteAll) {
                kept.clear();
                at.clear();
                kept.push_back(std::move(op));
            } else if (auto it = at.find(op.key); it != at.end()) {
                kept[it->second].kind = op.kind;  // a write after a removal, or a removal after a write
                kept[it->second].value = std::move(op.value);
            } else {
                at[op.key] = kept.size();
                kept.push_back(std::move(op));
            }
        }
        pending_ = std::move(kept);
    }

    std::string dir_, path_;
    DebugLog& log_;
    std::unique_ptr<Connection> conn_;
    bool failing_ = false;
    int retryGap_ = 0, wait_ = 0;
};

}  // namespace

std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& dir, DebugLog& log) {
    refuseAllButRegularFilesInSqlite();
    auto store = std::make_unique<SqliteStore>(dir, log);
    store->start();
    return store;
}

}  // namespace scene
