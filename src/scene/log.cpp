/*
 * Keeps a bounded tail of flagged lines and echoes some to stderr; both writers pass through keep,
 * whose undrained count tells drain where to start.
 */
#include "scene/log.h"

#include <cstdio>

namespace scene {
namespace {
void echoLine(std::string_view line) {
    // The precision bounds the print, since a string_view need not end in a null.
    std::fprintf(stderr, "mentorel: %.*s\n", static_cast<int>(line.size()), line.data());
}
}  // namespace

void DebugLog::write(std::string_view line) {
    keep(line, false);
}

void DebugLog::notice(std::string_view line) {
    keep(line, true);
}

void DebugLog::keep(std::string_view line, bool notice) {
    kept_.push_back({std::string(line), notice});
    ++undrained_;
    if (kept_.size() > kKeptLines) {
        kept_.pop_front();
        // With 2000 undrained lines, one more makes 2001 against 2000 kept, so the popped line
        // counts as dropped.
        if (undrained_ > kept_.size()) {
            --undrained_;
            ++dropped_;
        }
    }
    if (shows(notice)) echoLine(line);
}

void DebugLog::startEchoing(Echo echo) {
    Echo before = echo_;
    echo_ = echo;
    for (const Line& line : kept_) {
        // From Notices to Everything, only non-notices print here, as notices were already echoed.
        bool shownBefore = before == Echo::Everything || (line.notice && before == Echo::Notices);
        if (shows(line.notice) && !shownBefore) echoLine(line.text);
    }
}

std::vector<std::string> DebugLog::all() const {
    std::vector<std::string> lines;
    lines.reserve(kept_.size());
    for (const Line& line : kept_) lines.push_back(line.text);
    return lines;
}

std::vector<std::string> DebugLog::drain() {
    std::vector<std::string> lines;
    lines.reserve(undrained_ + 1);
    if (dropped_) lines.push_back("debug log: " + std::to_string(dropped_) + " older lines dropped");
    // Stays within the deque because keep caps undrained_ at its size; drained lines remain for
    // all().
    for (auto it = kept_.end() - static_cast<std::ptrdiff_t>(undrained_); it != kept_.end(); ++it)
        lines.push_back(it->text);
    undrained_ = 0;
    dropped_ = 0;
    return lines;
}

}  // namespace scene
