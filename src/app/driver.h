#pragma once
// The headless driver: one command a line in, one line of JSON out, flushed at once.
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

class App;

// Splits a command line into tokens: blanks separate, "double quotes" group, with \" \\ and \n escapes.
// False (with `error` set) on an unterminated quote.
bool tokenize(const std::string& line, std::vector<std::string>& tokens, std::string& error);

class Driver {
public:
    explicit Driver(App& app) : app_(app) {}
    // Runs one command line and returns its reply (without the newline); sets `quit` on quit.
    std::string execute(const std::string& line, bool& quit);
    // Reads commands until end of input or quit.
    void run(std::istream& in, std::ostream& out);

private:
    App& app_;
};

}  // namespace app
