#include "scene/routine.h"

#include <algorithm>

#include "scene/component.h"

namespace scene {

int RoutineQueue::start(Component& owner, Routine routine, double now) {
    double wait = routine.resume();
    if (routine.done()) return 0;
    entries_.push_back({++lastId_, owner.handle(), &owner, std::move(routine), now + wait});
    return lastId_;
}

void RoutineQueue::stop(int id) {
    if (id != 0 && id == running_) runningStopped_ = true;
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void RoutineQueue::stopAll(const Component& owner) {
    if (running_ != 0 && runningOwner_ == &owner) runningStopped_ = true;
    std::erase_if(entries_, [&owner](const Entry& e) { return e.ownerKey == &owner; });
}

void RoutineQueue::run(double now) {
    // A routine may start or stop others (or itself) while it runs, so walk by id rather than by position.
    std::vector<int> due;
    for (const Entry& e : entries_)
        if (e.due <= now + 1e-9) due.push_back(e.id);
    for (int id : due) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) continue;
        if (!it->owner.get()) {
            entries_.erase(it);
            continue;
        }
        // Resumed in place is unsafe (the vector may grow meanwhile): take it out, put it back if it
        // is still wanted afterwards.
        Entry e = std::move(*it);
        entries_.erase(it);
        running_ = id;
        runningOwner_ = e.ownerKey;
        runningStopped_ = false;
        double wait = e.routine.resume();
        running_ = 0;
        if (!e.routine.done() && !runningStopped_ && e.owner.get()) {
            e.due = now + wait;
            entries_.push_back(std::move(e));
        }
    }
}

}  // namespace scene
