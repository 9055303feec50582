#pragma once
// Frame time and the repeating calls of component operations. Both run on scaled time: the global time
// scale multiplies the frame delta, the time since start, the physics steps and every timer.
#include <limits>
#include <string>
#include <vector>

#include "scene/handle.h"

namespace scene {

class Component;
class ComponentRegistry;

class Clock {
public:
    // Starts a frame that lasted `unscaledDelta` seconds of real time.
    void advance(double unscaledDelta) {
        unscaledDelta_ = unscaledDelta;
        unscaledTime_ += unscaledDelta;
        delta_ = unscaledDelta * timeScale_;
        time_ += delta_;
    }
    double unscaledDelta() const { return unscaledDelta_; }
    double unscaledTime() const { return unscaledTime_; }
    // Scaled frame delta and scaled time since start, as of the start of this frame.
    double delta() const { return delta_; }
    double time() const { return time_; }
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }

private:
    double unscaledDelta_ = 0, unscaledTime_ = 0, delta_ = 0, time_ = 0, timeScale_ = 1;
};

class TimerQueue {
public:
    // First call at `now + delay`, then every `period` (a period of 0 or less calls once).
    void add(Component& receiver, const std::string& operation, double now, double delay, double period);
    void cancel(const Component& receiver, const std::string& operation);
    void cancelAll(const Component& receiver);
    // Calls every due operation up to `now`, in due order; a call that is due several times runs several
    // times.
    void run(double now, const ComponentRegistry& registry, class DebugLog& log);
    size_t size() const { return entries_.size(); }
    // When the earliest call is due, in scaled time; infinity when none is waiting.
    double nextDue() const {
        double due = std::numeric_limits<double>::infinity();
        for (const auto& e : entries_)
            if (!e.cancelled && e.receiver && e.due < due) due = e.due;
        return due;
    }

private:
    struct Entry {
        Handle<Component> receiver;
        const Component* owner;  // for cancellation after the handle has died
        std::string operation;
        double due;
        double period;
        bool cancelled = false;
    };
    std::vector<Entry> entries_;
};

}  // namespace scene
