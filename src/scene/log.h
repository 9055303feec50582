#pragma once
// The debug log: plain lines that components write and that the driver and tests read back. Notices (what the
// person running the app should know) also go to stderr as they arrive, and with the verbose option every
// line does. Only the last kKeptLines stay in memory, so a long run does not grow without end.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace scene {

class DebugLog {
public:
    static constexpr size_t kKeptLines = 2000;
    // What goes to stderr besides being kept: every line echoed is led by "mentorel: ".
    enum class Echo { Nothing, Notices, Everything };

    explicit DebugLog(Echo echo = Echo::Notices) : echo_(echo) {}
    // false: nothing echoed (tests); true: the notices.
    explicit DebugLog(bool echoNotices) : echo_(echoNotices ? Echo::Notices : Echo::Nothing) {}

    // A debug line: the course's own and the components' (what the driver's `log` shows an author). On stderr
    // only when everything is echoed (the verbose option).
    void write(std::string_view line);
    // What the person running the app should know even without asking: progress that will not be kept, a
    // sound or speech output that cannot start. Kept like any line, and on stderr unless nothing is echoed.
    void notice(std::string_view line);
    // Lines written since the last drain, oldest first; led by one line saying how many were dropped when
    // more than kKeptLines piled up in between.
    std::vector<std::string> drain();
    // The lines still kept, for tests that look back.
    std::vector<std::string> all() const;
    // Echoes the lines kept so far that `echo` shows, and from now on every such line: for a log that was
    // quiet while it was not yet known to be the one in use.
    void startEchoing(Echo echo);

private:
    struct Line {
        std::string text;
        bool notice;
    };
    void keep(std::string_view line, bool notice);
    bool shows(bool notice) const { return echo_ == Echo::Everything || (notice && echo_ == Echo::Notices); }

    Echo echo_;
    std::deque<Line> kept_;
    size_t undrained_ = 0;  // the newest lines of kept_ that no drain has returned yet
    size_t dropped_ = 0;    // lines dropped before any drain returned them
};

}  // namespace scene
