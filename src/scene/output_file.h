#pragma once
// The one way the app writes a whole file (a screenshot, say; the store has SQLite's own rules): into a
// temporary file beside the target, every write checked, synced and closed, then renamed into place, so
// that the target is either the whole new file or left as it was, and a failure is told with its cause.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace scene {

// write(2) as the writer calls it; tests give one that fails.
using WriteCall = std::function<ssize_t(int fd, const void* data, size_t size)>;

// Writes `bytes` to `path`. False with `why` ("PATH: what went wrong (cause)") when the target is not a
// regular file or a new name (a directory, FIFO, socket or device is refused unopened), when there is
// nothing to write, or when any step fails; the temporary file is removed then. A symbolic link is
// written through, to its target.
bool writeFileWhole(const std::string& path, std::string_view bytes, std::string& why,
                    const WriteCall& write = {});

// What writeFileWhole would refuse `path` for before writing anything ("PATH: is a FIFO, not a regular
// file"), or "": for callers that would do costly work first.
std::string outputTargetProblem(const std::string& path);

}  // namespace scene
