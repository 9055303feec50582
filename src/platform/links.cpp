#include "scene/links.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace scene {

void DesktopLinkOpener::open(const std::string& url) {
    opened_.push_back(url);
    if (url.rfind("https://", 0) != 0) return;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
        // xdg-open returns at once after handing the URL to the browser; reap it so no zombie is left.
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

}  // namespace scene
