// Mentorel: starts the app in a window, or headless under the driver.
#include <cstdio>
#include <fstream>
#include <future>
#include <iostream>

#include "app/app.h"
#include "app/cli.h"
#include "app/driver.h"
#include "app/window.h"
#include "scene/yaml.h"

int main(int argc, char** argv) {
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
    // The course's files are read on a thread of their own while SDL sets up the display: neither needs the
    // other, and both stand before the first frame.
    if (options.contentDir.empty()) options.contentDir = app::defaultContentDir();
    auto content = std::async(std::launch::async, app::loadCourseContent, options.contentDir);
    if (!options.headless && !app::windowAvailable(error)) {
        std::fprintf(stderr, "mentorel: %s; starting headless\n", error.c_str());
        options.headless = true;
    }
    try {
        app::App mentorel(options, content.get());
        if (!options.headless) return app::runWindow(mentorel);
        app::Driver driver(mentorel);
        if (options.scriptPath.empty()) {
            driver.run(std::cin, std::cout);
        } else {
            std::ifstream script(options.scriptPath);
            if (!script) {
                std::fprintf(stderr, "mentorel: cannot read the script %s\n", options.scriptPath.c_str());
                return 1;
            }
            driver.run(script, std::cout);
        }
        mentorel.shutdown();
    } catch (const scene::LoadError& e) {
        std::fprintf(stderr, "mentorel: %s\n", e.what());
        return 1;
    }
    return 0;
}
