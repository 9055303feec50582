/*
 * Keeps delayed and repeating calls in one unsorted list and invokes the due ones through the
 * registry, searching for the earliest again after each call. Cancelling only marks an entry.
 * Marked entries, and those whose receiver is gone, are erased after the loop, so an operation can
 * cancel timers while run() is still going through them.
 */
#include "scene/timers.h"

#include <algorithm>

#include "scene/component.h"
#include "scene/log.h"
#include "scene/registry.h"

namespace scene {

void TimerQueue::add(Component& receiver, const std::string& operation, double now, double delay,
                     double period) {
    entries_.push_back({receiver.handle(), &receiver, operation, now + std::max(0.0, delay), period});
}

void TimerQueue::cancel(const Component& receiver, const std::string& operation) {
    for (auto& e : entries_)
        if (e.owner == &receiver && e.operation == operation) e.cancelled = true;
}

void TimerQueue::cancelAll(const Component& receiver) {
    for (auto& e : entries_)
        if (e.owner == &receiver) e.cancelled = true;
}

void TimerQueue::run(double now, const ComponentRegistry& registry, DebugLog& log) {
    // Small epsilon so that a period summed from binary fractions still lands on its frame.
    constexpr double kSlack = 1e-9;
    for (;;) {
        Entry* next = nullptr;
        for (auto& e : entries_) {
            if (e.cancelled || !e.receiver) continue;
            // The strict comparison lets the entry added first win when two are due at the same
            // time.
            if (e.due <= now + kSlack && (!next || e.due < next->due)) next = &e;
        }
        if (!next) break;
        Component* target = next->receiver.get();
        std::string op = next->operation;
        if (next->period > 0) {
            // Counted from the due time, not from `now`, so late calls are caught up: due 1.0 with
            // period 0.5 at now 2.1 runs for 1.0, 1.5 and 2.0.
            next->due += next->period;
        } else {
            next->cancelled = true;
        }
        // The call may add entries (invalidating `next`) or cancel them.
        std::string error = registry.invoke(*target, op, {});
        if (!error.empty()) {
            log.write("timer: " + error);
            cancel(*target, op);
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled || !e.receiver; });
}

}  // namespace scene
