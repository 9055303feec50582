// The SQLite backing of the key-value store: one table, one file, write-ahead logging.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/web_storage.h"
#include "scene/log.h"
#include "scene/store.h"

namespace scene {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)";

class SqliteStore : public KeyValueStore {
public:
    SqliteStore(sqlite3* db, std::string path, DebugLog& log) : db_(db), path_(std::move(path)), log_(log) {
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, ival, sval) VALUES (?1, ?2, ?3)", -1,
                           &upsert_, nullptr);
        sqlite3_prepare_v2(db_, "DELETE FROM prefs", -1, &clear_, nullptr);
    }
    ~SqliteStore() override {
        commit();
        sqlite3_finalize(upsert_);
        sqlite3_finalize(clear_);
        sqlite3_close(db_);
    }

    // Loads every row into memory; false when the file turns out unreadable.
    bool load() {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, ival, sval FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            if (sqlite3_column_type(stmt, 2) == SQLITE_TEXT) {
                values_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)),
                                           static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
            } else {
                values_[key] = static_cast<int32_t>(sqlite3_column_int64(stmt, 1));
            }
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE;
    }

    bool commit() override {
        if (pending_.empty()) return true;
        if (failed_) {
            pending_.clear();
            return false;
        }
        bool ok = exec("BEGIN IMMEDIATE");
        for (const auto& op : pending_) {
            if (!ok) break;
            ok = op.kind == PendingOp::Kind::DeleteAll ? run(clear_) : upsert(op.key, op.value);
        }
        ok = ok && exec("COMMIT");
        pending_.clear();
        if (!ok) {
            log_.write("store: could not write " + path_ + " (" + sqlite3_errmsg(db_) +
                       "); progress is kept in memory only for this run");
            exec("ROLLBACK");
            failed_ = true;
        } else {
            storeCommitted();
        }
        return ok;
    }

private:
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    bool run(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    }

    bool upsert(const std::string& key, const StoredValue& value) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (const auto* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_int64(upsert_, 2, *i);
            sqlite3_bind_null(upsert_, 3);
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_null(upsert_, 2);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        return run(upsert_);
    }

    sqlite3* db_;
    std::string path_;
    DebugLog& log_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    bool failed_ = false;
};

// Opens the file and proves it is a usable store: WAL on, schema present, a full quick check, rows readable.
std::unique_ptr<SqliteStore> tryOpen(const std::string& path, DebugLog& log, int& openError) {
    sqlite3* db = nullptr;
    openError = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (openError != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    auto ok = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    bool healthy = ok("PRAGMA journal_mode=WAL") && ok("PRAGMA synchronous=NORMAL") && ok(kSchema);
    if (healthy) {
        sqlite3_stmt* check = nullptr;
        healthy = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                  sqlite3_step(check) == SQLITE_ROW &&
                  std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
    }
    if (!healthy) {
        openError = sqlite3_errcode(db) == SQLITE_OK ? SQLITE_CORRUPT : sqlite3_errcode(db);
        sqlite3_close(db);
        return nullptr;
    }
    auto store = std::make_unique<SqliteStore>(db, path, log);
    if (!store->load()) {
        openError = SQLITE_CORRUPT;
        return nullptr;
    }
    return store;
}

std::string asideName(const std::string& path) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string base = path + ".broken-" + std::to_string(stamp);
    std::string name = base;
    for (int n = 1; fs::exists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& dir, DebugLog& log) {
    auto inMemory = [&](const std::string& why) -> std::unique_ptr<KeyValueStore> {
        log.write("store: cannot write the data directory " + dir + " (" + why +
                  "); progress is kept in memory only for this run");
        return std::make_unique<MemoryStore>();
    };
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return inMemory(ec.message());
    // SQLite would open a read-only directory's file read-only or fail late; test the directory first.
    const std::string probe = dir + "/.write-test";
    {
        FILE* f = std::fopen(probe.c_str(), "w");
        if (!f) return inMemory(std::error_code(errno, std::generic_category()).message());
        std::fclose(f);
        fs::remove(probe, ec);
    }

    const std::string path = dir + "/prefs.sqlite";
    int err = SQLITE_OK;
    if (auto store = tryOpen(path, log, err)) return store;
    if (err == SQLITE_CANTOPEN || err == SQLITE_PERM || err == SQLITE_READONLY)
        return inMemory(sqlite3_errstr(err));

    const std::string aside = asideName(path);
    fs::rename(path, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ignored);
    }
    if (ec) return inMemory("could not move the unreadable store aside: " + ec.message());
    log.write("store: " + path + " was not a readable database (" + sqlite3_errstr(err) + "); moved it to " +
              aside + " and started with an empty store");
    if (auto store = tryOpen(path, log, err)) return store;
    return inMemory(sqlite3_errstr(err));
}

}  // namespace scene
