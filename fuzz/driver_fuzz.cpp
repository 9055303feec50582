// libFuzzer target for the headless driver: every line of the input is a command to the app on its main
// scene. Whatever the bytes, each command answers with one line of valid UTF-8 JSON and the app goes on.
// Build as the other targets (see the README's fuzzing note); seeds in fuzz/corpus/driver_fuzz/.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/driver.h"
#include "scene/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One app for the whole run: building the course for every input would leave no time for the input.
    static std::unique_ptr<app::App> app = [] {
        app::AppOptions o;
        o.inMemoryStore = true;
        o.echoLog = false;
        o.headless = true;
        return std::make_unique<app::App>(o);
    }();
    app::Driver driver(*app);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // `shot FILE` would write a picture wherever FILE points; the driver's tests cover it instead.
        if (line.find("shot") != std::string::npos) continue;
        bool quit = false;
        std::string reply = driver.execute(line, quit);
        if (reply.empty() || reply.front() != '{' || reply.back() != '}' ||
            scene::firstInvalidUtf8(reply) != std::string::npos || reply.find('\n') != std::string::npos)
            std::abort();
        if (quit) break;
    }
    return 0;
}
