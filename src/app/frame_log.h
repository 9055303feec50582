#pragma once
// For the frame benchmark: with MENTOREL_FRAME_LOG=FILE the window writes one line per frame, "SECONDS CPU_MS
// PAINTED WALL_MS": when the frame started (the monotonic clock), the CPU time the frame's work took on this
// thread (events, scripts, drawing; not the wait for the next frame), 1 when it painted, and the frame's
// wall time (which also holds what a renderer does on threads of its own, as a software GL does).
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace app {

class FrameLog {
public:
    FrameLog() {
        if (const char* path = std::getenv("MENTOREL_FRAME_LOG")) file_ = std::fopen(path, "w");
    }
    ~FrameLog() {
        if (file_) std::fclose(file_);
    }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    void begin() {
        if (!file_) return;
        clock_gettime(CLOCK_MONOTONIC, &wall_);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_);
    }
    // `paintedSoFar`: the renderer's count of painted frames.
    void end(long paintedSoFar) {
        if (!file_) return;
        timespec now, wallNow;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        clock_gettime(CLOCK_MONOTONIC, &wallNow);
        double at = static_cast<double>(wall_.tv_sec) + static_cast<double>(wall_.tv_nsec) / 1e9;
        std::fprintf(file_, "%.6f %.3f %d %.3f\n", at, millisecondsBetween(cpu_, now),
                     paintedSoFar != painted_ ? 1 : 0, millisecondsBetween(wall_, wallNow));
        painted_ = paintedSoFar;
    }

private:
    static double millisecondsBetween(const timespec& from, const timespec& to) {
        return static_cast<double>(to.tv_sec - from.tv_sec) * 1e3 +
               static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e6;
    }

    std::FILE* file_ = nullptr;
    timespec wall_{}, cpu_{};
    long painted_ = 0;
};

}  // namespace app
