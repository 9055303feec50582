// Mentorel in a phone's browser. The page (web/page.js) mounts the data folder from the browser's storage
// and then starts this; the browser calls one window frame per animation frame from then on, until the
// screen is still: then the loop rests, and runs only when the page wakes it (input, a command, a typed
// key), when a timer or a routine is due, and a few times a second for what the scene's scripts watch
// frame by frame. The page also reaches the headless driver's commands through mentorel_command.
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "app/app.h"
#include "app/driver.h"
#include "app/window.h"
#include "platform/render_window.h"
#include "progress/keys.h"
#include "scene/engine.h"
#include "shell/interface_texts.h"

namespace {

// Still frames in a row before the loop rests (half a second): a slow change whose picture holds for a few
// frames between its steps keeps the loop running.
constexpr int kStillFramesBeforeRest = 30;
// While resting, the longest wait between two frames, in milliseconds.
constexpr double kRestPeriodMs = 250;
// The notice shown when the browser's storage cannot keep the progress (content/interface.yaml).
constexpr const char* kStorageNotice = "notice.storage";

// Everything the browser keeps running after main() has returned; the page holds its address.
struct WebApp {
    std::unique_ptr<app::App> app;
    std::unique_ptr<app::WindowFrames> frames;
    std::unique_ptr<app::Driver> driver;
    std::string reply;
    bool shown = false;             // the first frame is on the canvas
    int stillFrames = 0;            // still frames in a row
    bool resting = false;           // the browser's loop is paused
    long restTimer = 0;             // the pending wake of a rest
    bool woken = false;             // the loop runs again after a rest
    bool storageLost = false;       // the progress is not kept past this run
    int noticeLanguage = -2;        // the language the notice was last shown in (-1: both)
    bool persistenceAsked = false;  // the browser was asked to keep the storage
};

// The storage notice in the learner's language, both languages before one is chosen; again when the
// language changes.
void updateNotice(WebApp& web) {
    if (!web.storageLost) return;
    scene::Engine& engine = web.app->engine();
    const int language = engine.store().getInt(progress::kFirstOpenDone) == 1
                             ? engine.store().getInt(progress::kLanguage)
                             : -1;
    if (language == web.noticeLanguage) return;
    web.noticeLanguage = language;
    const auto* texts = engine.service<const shell::InterfaceTexts>();
    if (!texts) return;
    std::string text;
    for (int l : {0, 1}) {
        if (language >= 0 && l != language) continue;
        if (const std::string* t = texts->find(kStorageNotice, l)) text += (text.empty() ? "" : "\n") + *t;
    }
    if (text.empty()) return;
    const char* lang = language == 1 ? "tr" : language == 0 ? "en" : "";  // none for both
    EM_ASM(
        {
            if (Module.notice) Module.notice(UTF8ToString($0), UTF8ToString($1));
        },
        text.c_str(), lang);
}

// Seconds of real time until the engine's next timer or routine is due.
double untilDue(scene::Engine& engine) {
    const double due = std::min(engine.timers().nextDue(), engine.routines().nextDue());
    const double scale = engine.clock().timeScale();
    if (!std::isfinite(due) || scale <= 0) return INFINITY;
    return std::max(0.0, (due - engine.clock().time()) / scale);
}

void wake(WebApp& web) {
    web.stillFrames = 0;
    if (!web.resting) return;
    web.resting = false;
    web.woken = true;
    emscripten_clear_timeout(web.restTimer);
    emscripten_resume_main_loop();
    EM_ASM({
        if (Module.resting) Module.resting(false);
    });
}

void restedFrame(void* arg);

// After a frame: counts the still ones and, once there are enough, pauses the browser's loop until the next
// due time, at most one rest period away. A sound playing keeps the loop running: the scene follows it.
void afterFrame(WebApp& web) {
    scene::Engine& engine = web.app->engine();
    if (!web.frames->still() || !engine.sound().voices().empty()) {
        web.stillFrames = 0;
        return;
    }
    if (++web.stillFrames < kStillFramesBeforeRest) return;
    const double waitMs = std::min(kRestPeriodMs, untilDue(engine) * 1000);
    if (!web.resting) {
        web.resting = true;
        emscripten_pause_main_loop();
        EM_ASM({
            if (Module.resting) Module.resting(true);
        });
    }
    web.restTimer = emscripten_set_timeout(restedFrame, waitMs, &web);
}

bool runFrame(WebApp& web, bool rested) {
    try {
        if (!web.frames->frame(rested)) {
            web.app->shutdown();
            return false;
        }
        if (!web.shown) {
            web.shown = true;
            EM_ASM({
                if (Module.firstFrame) Module.firstFrame();
            });
        }
        updateNotice(web);
        // Once there is progress to keep (a language chosen, now or in an earlier run), the browser is asked
        // to keep the storage rather than clear it when the phone runs short of room.
        if (!web.persistenceAsked && web.app->engine().store().getInt(progress::kFirstOpenDone) == 1) {
            web.persistenceAsked = true;
            EM_ASM({
                if (Module.askPersistence) Module.askPersistence();
            });
        }
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mentorel: %s\n", e.what());
        return false;
    }
}

void frame(void* arg) {
    auto& web = *static_cast<WebApp*>(arg);
    // The first frame after a rest replays the time since the last one, as a rested frame does.
    const bool rested = std::exchange(web.woken, false);
    if (!runFrame(web, rested)) {
        emscripten_cancel_main_loop();
        return;
    }
    afterFrame(web);
}

// A frame while the loop rests: it carries on resting while the screen stays still, else the loop resumes.
void restedFrame(void* arg) {
    auto& web = *static_cast<WebApp*>(arg);
    web.restTimer = 0;
    if (!runFrame(web, true)) {
        emscripten_cancel_main_loop();
        return;
    }
    if (web.frames->still() && web.app->engine().sound().voices().empty())
        afterFrame(web);
    else
        wake(web);
}

}  // namespace

// Something for the app to take in (a touch, a key, a typed text, the page shown again): a resting loop runs
// again at once.
extern "C" EMSCRIPTEN_KEEPALIVE void mentorel_wake(WebApp* web) {
    wake(*web);
}

// The browser's storage failed after the start (full, or taken away): the learner is told that the progress
// is not kept, and the log says why.
extern "C" EMSCRIPTEN_KEEPALIVE void mentorel_storage_lost(WebApp* web, const char* reason) {
    if (web->storageLost) return;
    web->storageLost = true;
    web->app->log().notice(std::string("store: the browser's storage cannot keep the progress (") + reason +
                           "); progress is kept in memory only for this run");
    updateNotice(*web);
}

// Runs one driver command line on the running app and returns its reply (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* mentorel_command(WebApp* web, const char* line) {
    bool quit = false;
    wake(*web);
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
    wake(*web);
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
        if (storage) {
            web->storageLost = true;
            web->app->log().notice(std::string("store: the browser's storage cannot be used (") + storage +
                                   "); progress is kept in memory only for this run");
        }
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
