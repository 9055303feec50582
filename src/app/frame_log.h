#pragma once
// For the frame benchmark: with MENTOREL_FRAME_LOG=FILE the window writes one line per frame, "SECONDS CPU_MS
// PAINTED": when the frame started (the monotonic clock), the CPU time the frame's work took on this thread
// (events, scripts, drawing; not the wait for the next frame), and 1 when it painted.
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
        timespec now;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        double ms = static_cast<double>(now.tv_sec - cpu_.tv_sec) * 1e3 +
                    static_cast<double>(now.tv_nsec - cpu_.tv_nsec) / 1e6;
        double at = static_cast<double>(wall_.tv_sec) + static_cast<double>(wall_.tv_nsec) / 1e9;
        std::fprintf(file_, "%.6f %.3f %d\n", at, ms, paintedSoFar != painted_ ? 1 : 0);
        painted_ = paintedSoFar;
    }

private:
    std::FILE* file_ = nullptr;
    timespec wall_{}, cpu_{};
    long painted_ = 0;
};

}  // namespace app
