#pragma once
// The debug log: plain lines that components write and that the driver and tests read back.
// Every line is also written to stderr as it arrives, so a person watching the app sees it.
#include <string>
#include <string_view>
#include <vector>

namespace scene {

class DebugLog {
public:
    explicit DebugLog(bool echoToStderr = true) : echo_(echoToStderr) {}

    void write(std::string_view line);
    // Lines written since the last drain, oldest first.
    std::vector<std::string> drain();
    // Every line of this run, for tests that look back.
    const std::vector<std::string>& all() const { return all_; }

private:
    bool echo_;
    std::vector<std::string> all_;
    size_t drained_ = 0;
};

}  // namespace scene
