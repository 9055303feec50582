/*
 * Keeps the store's values in memory and records changes for a later commit. Reads consult only
 * values_, while each change updates values_ and then appends to pending_, so the queue holds the
 * changes in call order.
 */
#include "scene/store.h"

namespace scene {

int32_t KeyValueStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (const auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return 0;
}

// Compares the present value, type included, with the one last refused for this key. Only that
// last one is kept, so refusals at 5, 7 and 5 again return true three times.
bool KeyValueStore::firstRefusal(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    auto told = refused_.find(key);
    if (told != refused_.end() && told->second == it->second) return false;
    refused_[key] = it->second;
    return true;
}

std::string KeyValueStore::getText(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return {};
}

void KeyValueStore::setInt(const std::string& key, int32_t value) {
    values_[key] = value;
    pending_.push_back({PendingOp::Kind::Set, key, value});
}

void KeyValueStore::setText(const std::string& key, const std::string& value) {
    values_[key] = value;
    pending_.push_back({PendingOp::Kind::Set, key, value});
}

void KeyValueStore::remove(const std::string& key) {
    // An absent key queues nothing, so hasPending() is unchanged.
    if (values_.erase(key) == 0) return;
    pending_.push_back({PendingOp::Kind::Delete, key, 0});
}

void KeyValueStore::deleteAll() {
    values_.clear();
    // Writes queued before the delete no longer matter; the delete itself must still reach the file.
    pending_.clear();
    // Later writes queue behind this entry and so survive it.
    pending_.push_back({PendingOp::Kind::DeleteAll, {}, 0});
}

}  // namespace scene
