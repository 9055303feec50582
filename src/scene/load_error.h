#pragma once
// The error every loader throws for a refused input: it names the file and line and says what is wrong.
#include <stdexcept>
#include <string>

namespace scene {

class LoadError : public std::runtime_error {
public:
    LoadError(const std::string& file, int line, const std::string& what)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + what), file_(file), line_(line) {}
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string file_;
    int line_;
};

}  // namespace scene
