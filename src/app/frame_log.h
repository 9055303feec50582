#pragma once
// For the frame benchmark: with MENTOREL_FRAME_LOG=FILE the window writes one line per frame, "SECONDS CPU_MS
// PAINTED WALL_MS FAULTS DISK_FAULTS MADE": when the frame started (the monotonic clock), the CPU time the
// frame's work took on this thread (events, scripts, drawing; not the wait for the next frame), 1 when it
// painted, the frame's wall time (which also holds what a renderer does on threads of its own, as a software
// GL does), the page faults the thread took meanwhile, all of them and those that had to read from a file
// (pages of the program, its libraries or the fonts that the system had taken back while the app stood
// idle), and how many texts and pictures the frame had to make itself, not found ready (layouts, rasters,
// bakes and stretches).
#include <sys/resource.h>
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
        usage_ = threadUsage();
    }
    // `paintedSoFar`, `madeSoFar`: the renderer's counts of painted frames and of what it made itself (the
    // column is left out without it: a loop that cannot tell).
    void end(long paintedSoFar, long madeSoFar = -1) {
        if (!file_) return;
        timespec now, wallNow;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        clock_gettime(CLOCK_MONOTONIC, &wallNow);
        const rusage usage = threadUsage();
        double at = static_cast<double>(wall_.tv_sec) + static_cast<double>(wall_.tv_nsec) / 1e9;
        std::fprintf(file_, "%.6f %.3f %d %.3f %ld %ld", at, millisecondsBetween(cpu_, now),
                     paintedSoFar != painted_ ? 1 : 0, millisecondsBetween(wall_, wallNow),
                     (usage.ru_minflt - usage_.ru_minflt) + (usage.ru_majflt - usage_.ru_majflt),
                     usage.ru_majflt - usage_.ru_majflt);
        if (madeSoFar >= 0) std::fprintf(file_, " %ld", madeSoFar - made_);
        std::fputc('\n', file_);
        painted_ = paintedSoFar;
        made_ = madeSoFar;
    }

private:
    static rusage threadUsage() {
        rusage usage{};
#ifdef RUSAGE_THREAD
        getrusage(RUSAGE_THREAD, &usage);
#endif
        return usage;
    }
    static double millisecondsBetween(const timespec& from, const timespec& to) {
        return static_cast<double>(to.tv_sec - from.tv_sec) * 1e3 +
               static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e6;
    }

    std::FILE* file_ = nullptr;
    timespec wall_{}, cpu_{};
    rusage usage_{};
    long painted_ = 0, made_ = 0;
};

}  // namespace app
