// Mentorel: starts the app in a window, or headless under the driver.
#include <cstdio>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/app.h"
#include "app/cli.h"
#include "app/driver.h"
#include "app/window.h"
#include "scene/input_file.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
constexpr size_t kMaxScriptBytes = size_t{64} << 20;  // a driver script; far beyond any test's
}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One heap for every thread: the app is made on a thread of its own (below), and a heap of that thread's
    // own would keep what it freed there, about a megabyte.
    mallopt(M_ARENA_MAX, 1);
#endif
    app::AppOptions options;
    options.headless = false;
    app::CliAction action = app::CliAction::Run;
    std::string error;
    if (!app::parseCommandLine({argv + 1, argv + argc}, options, action, error)) {
        std::fprintf(stderr, "mentorel: %s\n", error.c_str());
        return 2;
    }
    if (action != app::CliAction::Run) {
        std::fputs((action == app::CliAction::Help ? app::helpText() : app::versionText()).c_str(), stdout);
        return 0;
    }
    // The app itself (the course's files read, the store opened, the scene built) is made on a thread of its
    // own while SDL sets up the display: neither needs the other, and both stand before the first frame.
    if (options.contentDir.empty()) options.contentDir = app::defaultContentDir();
    const bool window = !options.headless;
    // Quiet until it is known to be the one used: made again for the driver, its lines would show twice.
    app::AppOptions madeOptions = options;
    madeOptions.echoLog = false;
    auto made =
        std::async(std::launch::async, [madeOptions] { return std::make_unique<app::App>(madeOptions); });
    if (window && !app::windowAvailable(error)) {
        std::fprintf(stderr, "mentorel: %s; starting headless\n", error.c_str());
        options.headless = true;
    }
    try {
        std::unique_ptr<app::App> mentorel = made.get();
        if (window && options.headless) {
            // Made for a window that cannot open: made again for the driver.
            mentorel.reset();
            mentorel = std::make_unique<app::App>(options);
        } else if (options.echoLog) {
            mentorel->log().startEchoing(options.verbose ? scene::DebugLog::Echo::Everything
                                                         : scene::DebugLog::Echo::Notices);
        }
        if (!options.headless) {
            int status = app::runWindow(*mentorel);
            app::App::finish(std::move(mentorel));
            return status;
        }
        app::Driver driver(*mentorel);
        if (options.scriptPath.empty()) {
            driver.run(std::cin, std::cout);
        } else {
            // A script file meets the rules of every input file (standard input may still be a pipe).
            std::istringstream script(scene::readInputFile(options.scriptPath, kMaxScriptBytes));
            driver.run(script, std::cout);
        }
        app::App::finish(std::move(mentorel));
        // A run ended by a failure after start ends as one at start does: the message, and a failing status.
        if (!driver.failure().empty()) {
            std::fprintf(stderr, "mentorel: %s\n", driver.failure().c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mentorel: %s\n", e.what());
        return 1;
    }
    return 0;
}
