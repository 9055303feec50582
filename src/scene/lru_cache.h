#pragma once
// A cache keyed by content and bounded by bytes: when it holds more than its budget, the least recently
// used entries go first. Entries can be pinned (what must stay ready for a screen about to open); those are
// never evicted and do not count against the budget, which bounds only the rest. Nor is what the current
// frame or the one before used (since the last two nextFrame()s): a frame that needs more than the budget
// would otherwise push out its own entries and build them again every frame, and what a frame finds ready
// for the screens ahead must outlast what it asked to be made, which comes in at the start of the next one
// (else the two push each other out, made again and again while the screen stands still).
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace scene {

template <class V>
class LruCache {
public:
    explicit LruCache(size_t budgetBytes) : budget_(budgetBytes) {}

    // The entry for `key`, made most recently used; nullptr when there is none.
    V* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        it->second->usedIn = frame_;
        return &it->second->value;
    }
    // A new frame begins: what the one before the last used may go again when over the budget.
    void nextFrame() { ++frame_; }
    // Stores `value` as the most recently used entry, then evicts what is over the budget (never this
    // entry). The reference stays valid until the next insert.
    V& insert(const std::string& key, V value, size_t bytes) {
        if (auto it = index_.find(key); it != index_.end()) {
            bytes_ -= it->second->bytes;
            if (it->second->pinned) pinnedBytes_ -= it->second->bytes;
            order_.erase(it->second);
            index_.erase(it);
        }
        order_.push_front(Entry{key, std::move(value), bytes, false, frame_});
        index_[key] = order_.begin();
        bytes_ += bytes;
        evictOver(budget_);
        return order_.front().value;
    }
    // Pins or unpins an entry that is there; pinned entries are kept whatever the budget.
    void pin(const std::string& key, bool pinned) {
        auto it = index_.find(key);
        if (it == index_.end() || it->second->pinned == pinned) return;
        it->second->pinned = pinned;
        if (pinned) {
            pinnedBytes_ += it->second->bytes;
        } else {
            pinnedBytes_ -= it->second->bytes;
            evictOver(budget_);
        }
    }
    void unpinAll() {
        for (auto& e : order_) e.pinned = false;
        pinnedBytes_ = 0;
        evictOver(budget_);
    }
    // Each pinned entry's value, without making it more recently used.
    template <class F>
    void forEachPinned(F&& f) {
        for (Entry& e : order_)
            if (e.pinned) f(e.value);
    }
    // Evicts down to `limit` bytes for a moment, as `insert` does down to the budget.
    void trim(size_t limit) { evictOver(limit); }
    size_t bytes() const { return bytes_; }
    size_t pinnedBytes() const { return pinnedBytes_; }
    size_t size() const { return index_.size(); }
    size_t budget() const { return budget_; }

private:
    struct Entry {
        std::string key;
        V value;
        size_t bytes;
        bool pinned;
        unsigned long usedIn;  // the frame that last used it
    };
    void evictOver(size_t limit) {
        // From the least recently used end; the entry just inserted (the front) always stays.
        auto it = order_.end();
        while (bytes_ - pinnedBytes_ > limit && it != order_.begin()) {
            --it;
            if (it == order_.begin()) break;
            // The entries in front of one used in the last two frames were all used since then too.
            if (frame_ != 0 && it->usedIn + 1 >= frame_) break;
            if (it->pinned) continue;
            bytes_ -= it->bytes;
            index_.erase(it->key);
            it = order_.erase(it);
        }
    }

    size_t budget_;
    size_t bytes_ = 0;
    size_t pinnedBytes_ = 0;
    unsigned long frame_ = 0;  // 0 until the first nextFrame(): no frame to protect
    std::list<Entry> order_;
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

}  // namespace scene
