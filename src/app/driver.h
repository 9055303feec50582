#pragma once
// The headless driver: one command a line in, one line of JSON out, flushed at once.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

class App;

// Splits a command line into tokens: blanks separate, "double quotes" group, with \" \\ and \n escapes.
// False (with `error` set) on an unterminated quote.
bool tokenize(const std::string& line, std::vector<std::string>& tokens, std::string& error);

// A command added by a subsystem: returns its reply, or nullopt when `tokens[0]` is not its command.
using DriverCommand =
    std::function<std::optional<std::string>(App& app, const std::vector<std::string>& tokens)>;
// The commands beyond the core table; each subsystem adds its own in its own file.
std::vector<DriverCommand> extraDriverCommands();

class Driver {
public:
    explicit Driver(App& app) : app_(app), extra_(extraDriverCommands()) {}
    // Runs one command line and returns its reply (without the newline); sets `quit` on quit.
    std::string execute(const std::string& line, bool& quit);
    // Reads commands until end of input or quit.
    void run(std::istream& in, std::ostream& out);
    // Why the run was stopped by a failure (a frame or a reload that failed), as at start: "FILE:LINE: what";
    // empty while nothing failed. A command that only could not be carried out leaves it empty.
    const std::string& failure() const { return failure_; }

private:
    App& app_;
    std::vector<DriverCommand> extra_;
    std::string failure_;
};

}  // namespace app
