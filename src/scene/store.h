#pragma once
// The persistent key-value store the app keeps everything in.
//
// Reads come from memory. A write is visible to every later read at once and is queued; commit() writes
// the queue to the backing file in one transaction (the engine calls it at the end of every frame and at
// exit). A delete-all is queued in order with the writes around it, so it lands in the same transaction.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace scene {

class DebugLog;

using StoredValue = std::variant<int32_t, std::string>;

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // 0 when the key is absent or holds text.
    int32_t getInt(const std::string& key) const;
    // The empty text when the key is absent or holds an integer.
    std::string getText(const std::string& key) const;
    bool has(const std::string& key) const { return values_.contains(key); }
    void setInt(const std::string& key, int32_t value);
    void setText(const std::string& key, const std::string& value);
    // Removes one key; nothing happens when it is absent.
    void remove(const std::string& key);
    void deleteAll();

    const std::unordered_map<std::string, StoredValue>& all() const { return values_; }
    // For readers that check what they read: true the first time `key` is refused holding its present
    // value, so that each refused value is told once however often it is read.
    bool firstRefusal(const std::string& key) const;
    bool hasPending() const { return !pending_.empty(); }

    // Writes what is pending to the backing; false when it cannot yet, with everything still pending (reads
    // are unaffected) so that a later commit writes it.
    virtual bool commit() = 0;

protected:
    struct PendingOp {
        enum class Kind { Set, Delete, DeleteAll } kind;
        std::string key;
        StoredValue value;
    };
    std::unordered_map<std::string, StoredValue> values_;
    std::vector<PendingOp> pending_;

private:
    mutable std::unordered_map<std::string, StoredValue> refused_;  // the value last refused, by key
};

// A store that lives only as long as the process, for tests.
class MemoryStore : public KeyValueStore {
public:
    bool commit() override {
        pending_.clear();
        return true;
    }
};

// Opens (or creates) the store file `dir`/prefs.sqlite. Never fails and never discards a readable file:
//  - a file SQLite finds corrupt or not a database is moved aside ("prefs.sqlite.broken-TIME"), and one whose
//    table is not this app's is kept aside untouched ("prefs.sqlite.foreign-TIME"); an empty store starts;
//  - a file or directory that cannot be written (full disk, lock, permissions, I/O error) stays as it is: its
//    values are read if possible, the run's changes stay pending in memory, and later commits retry;
// each with one log line that says what happened and where the file is.
std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& dir, DebugLog& log);

}  // namespace scene
