/*
 * Opens regular files under a size cap and reads them whole. The open step checks the path, opens
 * it, then checks the descriptor, and hands over an object that owns that descriptor and remembers
 * the cap for reading. Failures come back as an outcome or false plus a reason without the path;
 * one wrapper turns them into a LoadError, the other into a plain string.
 */
#include "scene/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "scene/load_error.h"

namespace scene {
namespace {

std::string notRegular(mode_t mode) {
    return "is " + fileKindName(mode) + ", not a regular file";
}

std::string tooLarge(size_t maxBytes, size_t size) {
    return "is larger than " + std::to_string(maxBytes) + " bytes (it has " + std::to_string(size) + ")";
}

std::string cannot(const char* what, int error) {
    return std::string("cannot be ") + what + " (" + std::strerror(error) + ")";
}

}  // namespace

std::string fileKindName(unsigned mode) {
    // The mask drops the permission bits: octal 100644 becomes 100000, a regular file.
    switch (mode & S_IFMT) {
        case S_IFREG:
            return "a regular file";
        case S_IFDIR:
            return "a directory";
        case S_IFIFO:
            return "a FIFO";
        case S_IFSOCK:
            return "a socket";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        default:
            return "not a file";
    }
}

// The source is left with -1, so just one of the two objects closes the descriptor.
InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), maxBytes_(other.maxBytes_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        maxBytes_ = other.maxBytes_;
    }
    return *this;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

InputFile::Outcome InputFile::open(const std::string& path, size_t maxBytes, InputFile& file,
                                   std::string& why) {
    // A look first, so that no device is opened at all; then the file opened is judged again by its own
    // descriptor, so that a swap between the look and the open cannot pass a FIFO or a device through.
    struct stat seen {};
    if (::stat(path.c_str(), &seen) != 0) {
        if (errno == ENOENT) {
            why = "does not exist";
            return Outcome::Missing;
        }
        why = cannot("opened", errno);
        return Outcome::Refused;
    }
    if (!S_ISREG(seen.st_mode)) {
        why = notRegular(seen.st_mode);
        return Outcome::Refused;
    }
    // O_NONBLOCK keeps a FIFO swapped in after the look from blocking the open until a writer
    // comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // The file can vanish after the look, which still counts as missing rather than refused.
        why = errno == ENOENT ? "does not exist" : cannot("opened", errno);
        return errno == ENOENT ? Outcome::Missing : Outcome::Refused;
    }
    // Owns the descriptor from here on, so every early return below closes it, and `file` changes
    // only on success.
    InputFile opened;
    opened.fd_ = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        why = cannot("read", errno);
        return Outcome::Refused;
    }
    if (!S_ISREG(info.st_mode)) {
        why = notRegular(info.st_mode);
        return Outcome::Refused;
    }
    opened.size_ = static_cast<size_t>(info.st_size);
    opened.maxBytes_ = maxBytes;
    // A file of exactly maxBytes passes.
    if (opened.size_ > maxBytes) {
        why = tooLarge(maxBytes, opened.size_);
        return Outcome::Refused;
    }
    file = std::move(opened);
    return Outcome::Opened;
}

// Reads on from the descriptor's current offset, so a second call after a full read finds only
// what was added since. On failure `out` keeps the bytes read so far.
bool InputFile::readAll(std::string& out, std::string& why) {
    out.clear();
    out.reserve(size_);
    char block[65536];
    for (;;) {
        ssize_t got = ::read(fd_, block, sizeof block);
        if (got < 0) {
            // A signal interrupted the read before any data came; try again.
            if (errno == EINTR) continue;
            why = cannot("read", errno);
            return false;
        }
        if (got == 0) return true;
        // The cap holds while reading too: a file that grows after it was opened is cut off here.
        if (out.size() + static_cast<size_t>(got) > maxBytes_) {
            why = "grew past " + std::to_string(maxBytes_) + " bytes while it was read";
            return false;
        }
        out.append(block, static_cast<size_t>(got));
    }
}

std::string readInputFile(const std::string& path, size_t maxBytes) {
    InputFile file;
    std::string why, bytes;
    // The order matters: readAll runs only once the open has succeeded, and either failure leaves
    // its reason in `why`.
    if (InputFile::open(path, maxBytes, file, why) != InputFile::Outcome::Opened || !file.readAll(bytes, why))
        throw LoadError(path, 0, why);
    return bytes;
}

std::string inputPathProblem(const std::string& path, size_t maxBytes) {
    InputFile file;
    std::string why;
    // Only Refused gives a reason; a missing file yields "" although `why` was filled. The file
    // opened for the check is closed on return.
    return InputFile::open(path, maxBytes, file, why) == InputFile::Outcome::Refused ? why : "";
}

}  // namespace scene
