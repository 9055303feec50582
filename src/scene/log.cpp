/*
 * Keeps the newest lines in a queue and counts how many of them no drain has returned, so that
 * drain() copies just that tail.
 */
#include "scene/log.h"

#include <cstdio>

namespace scene {

void DebugLog::write(std::string_view line) {
    kept_.emplace_back(line);
    ++undrained_;
    if (kept_.size() > kKeptLines) {
        kept_.pop_front();
        // With 2000 lines kept and 2001 undrained, the line just popped had never been returned,
        // so it counts as dropped.
        if (undrained_ > kept_.size()) {
            --undrained_;
            ++dropped_;
        }
    }
    if (echo_) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

void DebugLog::startEchoing() {
    if (echo_) return;
    echo_ = true;
    for (const std::string& line : kept_) std::fprintf(stderr, "%s\n", line.c_str());
}

std::vector<std::string> DebugLog::drain() {
    std::vector<std::string> lines;
    lines.reserve(undrained_ + 1);
    if (dropped_) lines.push_back("debug log: " + std::to_string(dropped_) + " older lines dropped");
    lines.insert(lines.end(), kept_.end() - static_cast<std::ptrdiff_t>(undrained_), kept_.end());
    undrained_ = 0;
    dropped_ = 0;
    return lines;
}

}  // namespace scene
