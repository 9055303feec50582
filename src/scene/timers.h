#pragma once
// Frame time and the timed calls of components. Both run on scaled time: the global time scale multiplies
// the frame delta, the time since start, the physics steps and every timer.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "scene/handle.h"

namespace scene {

class Component;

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
    // First call at `now + delay`, then every `period` (a period of 0 or less calls once). `key` names the
    // call for cancel(receiver, key) (a member function's identity); empty for a lambda. Returns the id.
    int add(Component& receiver, std::function<void()> call, std::string key, double now, double delay,
            double period);
    // Cancels one call by its id, or every call of `receiver` made with `key`.
    void cancel(int id);
    void cancel(const Component& receiver, const std::string& key);
    void cancelAll(const Component& receiver);
    // Runs every due call up to `now`, in due order; a call that is due several times runs several times.
    void run(double now);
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
        int id;
        Handle<Component> receiver;
        const Component* owner;  // for cancellation after the handle has died
        std::function<void()> call;
        std::string key;
        double due;
        double period;
        bool cancelled = false;
    };
    std::vector<Entry> entries_;
    int lastId_ = 0;
};

}  // namespace scene
