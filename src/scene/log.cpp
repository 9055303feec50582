#include "scene/log.h"

#include <cstdio>

namespace scene {

void DebugLog::write(std::string_view line) {
    all_.emplace_back(line);
    if (echo_) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

std::vector<std::string> DebugLog::drain() {
    std::vector<std::string> lines(all_.begin() + static_cast<std::ptrdiff_t>(drained_), all_.end());
    drained_ = all_.size();
    return lines;
}

}  // namespace scene
