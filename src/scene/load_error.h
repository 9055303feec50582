#pragma once
// The error every loader throws for a refused input: it names the file, and the line where there is one
// ("FILE:LINE: what" or, for a file refused before any line was read, "FILE: what"), and says what is wrong.
#include <stdexcept>
#include <string>

namespace scene {

class LoadError : public std::runtime_error {
public:
    LoadError(const std::string& file, int line, const std::string& what)
        : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what),
          file_(file),
          line_(line) {}
    const std::string& file() const { return file_; }
    // 0 when the fault is the file's as a whole.
    int line() const { return line_; }

private:
    std::string file_;
    int line_;
};

}  // namespace scene
