#pragma once
// Suspended routines: a component method that returns Routine may pause with `co_await waitSeconds(s)`
// and carry on later, in scaled time, without holding up the frame. Component::startRoutine runs it at
// once up to its first wait; the engine resumes it after its frame hooks once the wait is over. A
// routine ends when its body returns, when stopRoutine is called, or when its component is disabled.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// The browser build's C++ library keeps coroutines under std::experimental.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace std
#endif
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "scene/handle.h"

namespace scene {

class Component;

class Routine {
public:
    struct promise_type {
        double wait = 0;  // the seconds asked for by the last co_await
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool done() const { return !h_ || h_.done(); }
    // Runs up to the next wait; returns the seconds of that wait.
    double resume() {
        h_.promise().wait = 0;
        h_.resume();
        return h_.promise().wait;
    }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    std::coroutine_handle<promise_type> h_;
};

// `co_await waitSeconds(1.0f)` pauses the routine for one second of scaled time.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().wait = seconds;
    }
    void await_resume() const noexcept {}
};
inline WaitSeconds waitSeconds(double seconds) {
    return {seconds};
}

// The engine's list of running routines.
class RoutineQueue {
public:
    // Runs `routine` to its first wait and keeps it if it did not end there; returns its id (0: it ended).
    int start(Component& owner, Routine routine, double now);
    void stop(int id);
    void stopAll(const Component& owner);
    // Resumes every routine whose wait is over at `now`.
    void run(double now);
    size_t size() const { return entries_.size(); }
    // When the earliest wait is over, in scaled time; infinity when none is waiting.
    double nextDue() const {
        double due = std::numeric_limits<double>::infinity();
        for (const auto& e : entries_)
            if (e.due < due) due = e.due;
        return due;
    }

private:
    struct Entry {
        int id;
        Handle<Component> owner;
        const Component* ownerKey;  // for stopAll after the handle has died
        Routine routine;
        double due;
    };
    std::vector<Entry> entries_;
    int lastId_ = 0;
    int running_ = 0;  // the routine being resumed, out of entries_ meanwhile
    const Component* runningOwner_ = nullptr;
    bool runningStopped_ = false;
};

}  // namespace scene
