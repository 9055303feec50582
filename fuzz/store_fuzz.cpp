// libFuzzer target for the store's handling of files it did not write: the input is SQL run on a fresh
// prefs.sqlite (statements that fail are skipped), then the store opens the file. It must never crash or
// hang, and a value it says it wrote must read back after a reopen; when it cannot write (a table of our
// shape with a constraint of its own, say) it must say so in the log.
// Seeds in fuzz/corpus/store_fuzz/ (tables of other shapes, odd rows, other programs' databases).
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "scene/log.h"
#include "scene/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir =
        fs::temp_directory_path() / ("mentorel-store-fuzz-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::string sql(reinterpret_cast<const char*>(data), size);
        sqlite3* db = nullptr;
        sqlite3_open((dir / "prefs.sqlite").c_str(), &db);
        // Statement by statement, so one that fails does not stop the rest.
        const char* rest = sql.c_str();
        while (rest && *rest) {
            sqlite3_stmt* stmt = nullptr;
            const char* tail = nullptr;
            if (sqlite3_prepare_v2(db, rest, -1, &stmt, &tail) == SQLITE_OK && stmt) {
                for (int steps = 0; steps < 1000 && sqlite3_step(stmt) == SQLITE_ROW; ++steps) {
                }
            }
            sqlite3_finalize(stmt);
            if (!tail || tail == rest) break;
            rest = tail;
        }
        sqlite3_close(db);
    }
    scene::DebugLog log(false);
    {
        auto store = scene::openSqliteStore(dir.string(), log);
        for (const auto& [key, value] : store->all()) (void)store->getText(key);
        store->setText("fuzz", "123");
        if (!store->commit()) {
            if (log.all().empty()) std::abort();
            return 0;
        }
    }
    auto again = scene::openSqliteStore(dir.string(), log);
    auto it = again->all().find("fuzz");
    if (it == again->all().end() || it->second != scene::StoredValue(std::string("123"))) std::abort();
    return 0;
}
