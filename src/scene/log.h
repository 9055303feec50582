#pragma once
// The debug log: plain lines that components write and that the driver and tests read back.
// Every line is also written to stderr as it arrives, so a person watching the app sees it. Only the last
// kKeptLines stay in memory, so a long run does not grow without end.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace scene {

class DebugLog {
public:
    static constexpr size_t kKeptLines = 2000;

    explicit DebugLog(bool echoToStderr = true) : echo_(echoToStderr) {}

    void write(std::string_view line);
    // Lines written since the last drain, oldest first; led by one line saying how many were dropped when
    // more than kKeptLines piled up in between.
    std::vector<std::string> drain();
    // The lines still kept, for tests that look back.
    std::vector<std::string> all() const { return {kept_.begin(), kept_.end()}; }
    // Echoes the lines kept so far to stderr, and every line from now on: for a log that was quiet while it
    // was not yet known to be the one in use.
    void startEchoing();

private:
    bool echo_;
    std::deque<std::string> kept_;
    size_t undrained_ = 0;  // the newest lines of kept_ that no drain has returned yet
    size_t dropped_ = 0;    // lines dropped before any drain returned them
};

}  // namespace scene
