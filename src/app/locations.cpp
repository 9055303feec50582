#include "app/locations.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

std::string fromEnv(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable and one set to nothing both give "", so callers need only one test.
    return v ? v : "";
}

bool holdsCourse(const fs::path& dir) {
    std::error_code ec;
    // With the error code overload, a missing directory counts as holding no course instead of
    // throwing.
    return fs::is_regular_file(dir / "dialogue.yaml", ec);
}

bool absolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

}  // namespace

std::string programDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? "" : exe.parent_path().string();
}

std::string contentDirBeside(const std::string& binDir) {
    fs::path bin = binDir.empty() ? fs::path(".") : fs::path(binDir);
    // Purely textual: /opt/bin gives /opt/share/mentorel, and an empty binDir gives
    // ../share/mentorel, relative to the working directory.
    fs::path installed = (bin / ".." / "share" / "mentorel").lexically_normal();
    if (holdsCourse(installed)) return installed.string();
    if (holdsCourse(bin / "content")) return (bin / "content").string();
    return installed.string();
}

std::string defaultContentDir() {
    if (std::string dir = fromEnv("MENTOREL_CONTENT"); !dir.empty()) return dir;
    return contentDirBeside(programDir());
}

std::string windowIconFor(const std::string& contentDir) {
    // Taken apart by name, not by the file system: a build tree's content is a link into the sources.
    return (fs::path(contentDir) / ".." / "icons/hicolor/64x64/apps/mentorel.png")
        .lexically_normal()
        .string();
}

std::string storeDirFor(const StoreEnvironment& env) {
    // Relative values are ignored as the XDG rules ask: they would put the store wherever the app started.
    if (absolute(env.xdgDataHome)) return env.xdgDataHome + "/mentorel";
    for (const std::string& home : {env.home, env.passwdHome})
        if (absolute(home)) return home + "/.local/share/mentorel";
    return "";
}

std::string defaultDataDir() {
    StoreEnvironment env{fromEnv("XDG_DATA_HOME"), fromEnv("HOME"), ""};
    if (!absolute(env.xdgDataHome) && !absolute(env.home)) {
        // The passwd entry is looked up only when neither variable gives an absolute path.
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) env.passwdHome = entry->pw_dir;
    }
    return storeDirFor(env);
}

}  // namespace app
