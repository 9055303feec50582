#pragma once
// The one way the app opens a file that comes from outside it (scenes and their includes, the course
// files, settings, sounds, art and fonts): regular files only, judged on the file actually opened, opened
// without blocking, and never read past a cap. A directory, FIFO, socket or device is refused by name with
// what it is, so that no path can hang the app or feed it without end.
#include <cstddef>
#include <string>

namespace scene {

class InputFile {
public:
    enum class Outcome { Opened, Missing, Refused };

    InputFile() = default;
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Opens `path` (symbolic links followed, the target judged) for reading. `why` says what is wrong,
    // without the path: "is a FIFO, not a regular file", "is larger than N bytes (it has M)", ...
    static Outcome open(const std::string& path, size_t maxBytes, InputFile& file, std::string& why);

    int fd() const { return fd_; }
    // The size when it was opened.
    size_t size() const { return size_; }
    // Reads the whole file; false when reading fails or the file has grown past the cap since it opened.
    bool readAll(std::string& out, std::string& why);

private:
    int fd_ = -1;
    size_t size_ = 0, maxBytes_ = 0;
};

// The bytes of the file at `path`, or a LoadError "PATH: what is wrong" (a missing file included).
std::string readInputFile(const std::string& path, size_t maxBytes);

// For a file that a library opens by its name: what is wrong with the path, or "" when it is absent or a
// regular file within the cap. Never opens anything but a regular file, and never blocks.
std::string inputPathProblem(const std::string& path, size_t maxBytes);

// "a directory", "a FIFO", ... for a file's st_mode.
std::string fileKindName(unsigned mode);

}  // namespace scene
