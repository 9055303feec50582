// Mentorel in a phone's browser. The page (web/page.js) mounts the data folder from the browser's storage
// and then starts this; the browser calls one window frame per animation frame from then on. The page also
// reaches the headless driver's commands through mentorel_command, on the running app.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/driver.h"
#include "app/window.h"
#include "platform/render_window.h"

namespace {

// Everything the browser keeps running after main() has returned; the page holds its address.
struct WebApp {
    std::unique_ptr<app::App> app;
    std::unique_ptr<app::WindowFrames> frames;
    std::unique_ptr<app::Driver> driver;
    std::string reply;
    bool shown = false;  // the first frame is on the canvas
};

void frame(void* arg) {
    auto* web = static_cast<WebApp*>(arg);
    try {
        if (!web->frames->frame()) {
            emscripten_cancel_main_loop();
            web->app->shutdown();
        }
        if (!web->shown) {
            web->shown = true;
            EM_ASM({
                if (Module.firstFrame) Module.firstFrame();
            });
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mentorel: %s\n", e.what());
        emscripten_cancel_main_loop();
    }
}

}  // namespace

// Runs one driver command line on the running app and returns its reply (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* mentorel_command(WebApp* web, const char* line) {
    bool quit = false;
    try {
        web->reply = web->driver->execute(line, quit);
    } catch (const std::exception& e) {
        web->reply = std::string("{\"error\": \"") + e.what() + "\"}";
    }
    return web->reply.c_str();
}

// Plays a clip as the scene's Sound would, from canvas x `x` as heard by the listener, for the page's scripts
// (Mentorel.playSound); returns the voice, 0 when the clip cannot play.
extern "C" EMSCRIPTEN_KEEPALIVE int mentorel_play_sound(WebApp* web, const char* clip, double x, int loop) {
    return web->app->engine().sound().start(clip, {static_cast<float>(x), 0, 0}, loop != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void mentorel_stop_sound(WebApp* web, int voice) {
    web->app->engine().sound().stop(voice);
}

int main() {
    app::AppOptions options;
    options.headless = false;
    options.contentDir = "/content";
    options.dataDir = "/data";
    setenv("MENTOREL_FONTS", "/fonts", 0);
    // Set by the page when the browser's storage could not be opened (private mode, blocked, broken).
    const char* storage = std::getenv("MENTOREL_STORAGE_ERROR");
    options.inMemoryStore = storage != nullptr;
    auto web = std::make_unique<WebApp>();
    try {
        web->app = std::make_unique<app::App>(options);
        if (storage)
            web->app->log().notice(std::string("store: the browser's storage cannot be used (") + storage +
                                   "); progress is kept in memory only for this run");
        scene::WindowOptions window;
        window.width = EM_ASM_INT({ return window.innerWidth; });
        window.height = EM_ASM_INT({ return window.innerHeight; });
        web->frames = std::make_unique<app::WindowFrames>(*web->app, window);
        web->driver = std::make_unique<app::Driver>(*web->app);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mentorel: %s\n", e.what());
        return 1;
    }
    WebApp* running = web.release();  // lives as long as the page
    EM_ASM(
        {
            if (Module.started) Module.started($0);
        },
        running);
    emscripten_set_main_loop_arg(frame, running, 0, 0);
    return 0;
}
