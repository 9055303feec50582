#include "scene/timers.h"

#include <algorithm>

#include "scene/component.h"

namespace scene {

int TimerQueue::add(Component& receiver, std::function<void()> call, std::string key, double now,
                    double delay, double period) {
    entries_.push_back({++lastId_, receiver.handle(), &receiver, std::move(call), std::move(key),
                        now + std::max(0.0, delay), period});
    return lastId_;
}

void TimerQueue::cancel(int id) {
    for (auto& e : entries_)
        if (e.id == id) e.cancelled = true;
}

void TimerQueue::cancel(const Component& receiver, const std::string& key) {
    for (auto& e : entries_)
        if (e.owner == &receiver && e.key == key) e.cancelled = true;
}

void TimerQueue::cancelAll(const Component& receiver) {
    for (auto& e : entries_)
        if (e.owner == &receiver) e.cancelled = true;
}

void TimerQueue::run(double now) {
    // Small epsilon so that a period summed from binary fractions still lands on its frame.
    constexpr double kSlack = 1e-9;
    for (;;) {
        Entry* next = nullptr;
        for (auto& e : entries_) {
            if (e.cancelled || !e.receiver) continue;
            if (e.due <= now + kSlack && (!next || e.due < next->due)) next = &e;
        }
        if (!next) break;
        if (next->period > 0) {
            next->due += next->period;
        } else {
            next->cancelled = true;
        }
        // The call may add entries (invalidating `next`) or cancel them, its own among them.
        std::function<void()> call = next->call;
        call();
    }
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled || !e.receiver; });
}

}  // namespace scene
