#include "scene/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "scene/input_file.h"

namespace scene {
namespace {

std::string cause(int error) {
    return std::string(" (") + std::strerror(error) + ")";
}

// Where a write to `given` goes (a link is written through: the file it names is replaced, not the link),
// and whether a file is there; what is wrong with it, or "". Nothing is opened.
std::string resolveTarget(const std::string& given, std::string& path, bool& exists, struct stat& seen) {
    if (given.empty()) return "no file named";
    path = given;
    if (::lstat(path.c_str(), &seen) == 0 && S_ISLNK(seen.st_mode)) {
        char* target = ::realpath(path.c_str(), nullptr);
        if (!target) return "is a symbolic link to nothing that can be written" + cause(errno);
        path = target;
        std::free(target);
    }
    exists = ::stat(path.c_str(), &seen) == 0;
    if (!exists && errno != ENOENT) return "cannot be written" + cause(errno);
    if (exists && !S_ISREG(seen.st_mode)) return "is " + fileKindName(seen.st_mode) + ", not a regular file";
    return "";
}

}  // namespace

std::string outputTargetProblem(const std::string& given) {
    std::string path;
    bool exists = false;
    struct stat seen {};
    std::string what = resolveTarget(given, path, exists, seen);
    return what.empty() ? what : given + ": " + what;
}

bool writeFileWhole(const std::string& given, std::string_view bytes, std::string& why,
                    const WriteCall& write) {
    auto fail = [&](const std::string& what) {
        why = given + ": " + what;
        return false;
    };
    std::string path;
    bool exists = false;
    struct stat seen {};
    if (std::string what = resolveTarget(given, path, exists, seen); !what.empty()) return fail(what);
    if (bytes.empty()) return fail("nothing to write");

    auto slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = (dir == "/" ? "" : dir) + "/." + base + ".writing-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot make a file in " + dir + cause(errno));
    temp = name.data();
    auto abandon = [&](const std::string& what) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return fail(what);
    };
    // A replaced file keeps its permissions; a new one is readable by all, as a created file usually is.
    if (::fchmod(fd, exists ? (seen.st_mode & 07777) : 0644) != 0)
        return abandon("cannot be written" + cause(errno));
    size_t done = 0;
    while (done < bytes.size()) {
        size_t step = std::min<size_t>(bytes.size() - done, size_t{1} << 20);
        ssize_t wrote = write ? write(fd, bytes.data() + done, step) : ::write(fd, bytes.data() + done, step);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0)
            return abandon("the write failed after " + std::to_string(done) + " bytes" + cause(errno));
        // A write that takes nothing makes no progress: the device has no room.
        if (wrote == 0)
            return abandon("the write failed after " + std::to_string(done) + " bytes" + cause(ENOSPC));
        done += static_cast<size_t>(wrote);
    }
    if (::fsync(fd) != 0) return abandon("the file could not be synced to the disk" + cause(errno));
    struct stat written {};
    if (::fstat(fd, &written) != 0 || written.st_size != static_cast<off_t>(bytes.size()))
        return abandon("the file holds " + std::to_string(written.st_size) + " bytes of " +
                       std::to_string(bytes.size()));
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("closing the file failed" + cause(errno));
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot be put in place" + cause(errno));
    // The new name itself lasts once the directory is synced; a directory that cannot be opened only
    // leaves that to the system.
    if (int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

}  // namespace scene
