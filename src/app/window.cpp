// The window front end: the frame loop of the desktop app.
#include "app/window.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <tuple>
#include <vector>

#include "app/app.h"
#include "app/frame_log.h"
#include "app/locations.h"
#include "dialogue/newPanelController.h"
#include "platform/render_window.h"
#include "platform/window_rest.h"
#include "scene/engine.h"

namespace app {
namespace {

constexpr double kFramePeriod = 1.0 / 60.0;
constexpr double kLongestFrame = 0.1;  // a stall (a dragged window, a debugger) is not replayed as game time
// A pause of the browser's loop on a still screen is time that passed: timers and routines run on.
constexpr double kLongestRest = 1.0;

// The painter's counts that show work done in a frame: painting, or preparing ahead.
auto workDone(const scene::RenderStats& s) {
    return std::make_tuple(s.frames, s.layouts, s.recolours, s.bakes, s.rasters, s.stretches, s.warmed);
}

// Fires the click handlers directly, with no pointer events. Null is accepted, so callers can pass
// on a failed lookup, and a node under an inactive ancestor counts as not tappable.
bool tap(scene::Node* n) {
    if (!n || !n->button || !n->activeInHierarchy()) return false;
    n->button->onClick.fire();
    return true;
}

// Looks only at the direct children of the panel the controller reports as active. A missing
// controller, or no active panel, gives null.
scene::Node* panelButton(scene::Engine& engine, const char* name) {
    auto* nav =
        dynamic_cast<dialogue::newPanelController*>(engine.scene().firstComponent("newPanelController"));
    scene::Node* panel = nav ? nav->returnActiveScene() : nullptr;
    if (!panel) return nullptr;
    for (const auto& c : panel->children())
        if (c->name() == name && c->button) return c.get();
    return nullptr;
}

// A shown demo body on the panel: the arrow keys then steer the demo (through the axes), not the dialogue.
bool holdsBody(const scene::Node& n) {
    // An inactive node rules out its whole subtree. Testing each node's own flag is enough because
    // the walk comes down from the panel.
    if (!n.activeSelf()) return false;
    if (n.body) return true;
    for (const auto& c : n.children())
        if (holdsBody(*c)) return true;
    return false;
}

bool arrowsSteerDemo(scene::Engine& engine) {
    auto* nav =
        dynamic_cast<dialogue::newPanelController*>(engine.scene().firstComponent("newPanelController"));
    scene::Node* panel = nav ? nav->returnActiveScene() : nullptr;
    return panel && holdsBody(*panel);
}

scene::Node* shownButtonNamed(scene::Engine& engine, const char* name) {
    scene::Node* found = nullptr;
    engine.scene().forEachNode([&](scene::Node& n) {
        // The walk carries on after a match, so the !found test is what keeps the first one.
        if (!found && n.name() == name && n.button && n.activeInHierarchy()) found = &n;
    });
    return found;
}

}  // namespace

bool windowAvailable(std::string& why) {
    return scene::videoAvailable(why);
}

scene::RenderAssets renderAssets(App& app) {
    scene::RenderAssets assets;
    assets.artDir = app.options().contentDir + "/art";
    assets.fontDir = scene::defaultFontDir();
    return assets;
}

bool pressKey(scene::Engine& engine, scene::Interaction& ui, scene::Key key) {
    using scene::Key;
    if (!engine.hasScene()) return false;
    bool arrow = key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
    // Space and Enter are not arrows, so they still tap "Forward" on a demo panel.
    if (arrow && arrowsSteerDemo(engine)) return false;
    switch (key) {
        case Key::Right:
        case Key::Up:
        case Key::Down:
        case Key::Space:
        case Key::Enter: {
            scene::Node* b = panelButton(engine, "Forward");
            // The null test must come first, since reachable() takes a reference. A button that
            // exists but cannot be reached by a tap leaves the key without effect.
            return b && ui.reachable(*b) && tap(b);
        }
        case Key::Left:
        case Key::Backspace: {
            scene::Node* b = panelButton(engine, "Back");
            return b && ui.reachable(*b) && tap(b);
        }
        case Key::Escape: {
            scene::Node* b = shownButtonNamed(engine, "MenuButton");
            // This makes Escape a toggle between the two buttons. No reachability test is made
            // here, and tap() returns false if neither is shown.
            if (!b) b = shownButtonNamed(engine, "MenuCloseButton");
            return tap(b);
        }
        default:
            return false;
    }
}

// Members are set up in the order the class declares them, so window_ must stay declared before
// last_, which reads its clock. Starting last_ there keeps the first frame's dt down to the time
// since this constructor ran.
WindowFrames::WindowFrames(App& app, const scene::WindowOptions& options)
    : app_(app),
      window_(std::make_unique<scene::Window>(app.engine(), renderAssets(app), options)),
      ui_(app.engine()),
      last_(window_->seconds()),
      report_(std::getenv("MENTOREL_FIRST_FRAME")) {}

WindowFrames::~WindowFrames() {
    // This body runs before the members are destroyed, so the window still exists during the call.
    app_.engine().sound().finishPreparingDevice();
}

void WindowFrames::reportClosing() const {
    if (!report_) return;
    // For the exit benchmark: the quit is taken, what follows is closing.
    std::fprintf(stderr, "mentorel: closing\n");
    std::fflush(stderr);
}

double WindowFrames::seconds() const {
    return window_->seconds();
}

bool WindowFrames::frame(bool rested) {
    bool running = true;
    frameLog_.begin();
    const auto workBefore = workDone(window_->stats());
    const std::vector<scene::InputEvent> events = window_->poll();
    for (const auto& e : events) {
        using E = scene::InputEvent;
        switch (e.type) {
            case E::Quit:
                running = false;
                break;
            case E::PointerDown:
                ui_.pointerDown(e.x, e.y, e.touch);
                break;
            case E::PointerMove:
                ui_.pointerMove(e.x, e.y, e.touch);
                break;
            case E::PointerUp:
                ui_.pointerUp(e.x, e.y, e.touch);
                break;
            case E::Wheel:
                ui_.wheel(e.x, e.y, e.dx, e.dy);
                break;
            case E::KeyDown:
                if (!ui_.keyDown(e.key) && !e.repeat) pressKey(app_.engine(), ui_, e.key);
                break;
            case E::KeyUp:
                ui_.keyUp(e.key);
                break;
            case E::Text:
                ui_.textInput(e.text);
                break;
        }
    }
    if (!running) {
        // A quit is taken at once: no further frame of the engine nor picture for a window about to go.
        reportClosing();
        frameLog_.end(window_->stats().frames, window_->stats().madeUnprepared());
        return false;
    }
    double now = window_->seconds();
    double dt = std::min(now - last_, rested ? kLongestRest : kLongestFrame);
    last_ = now;
    ui_.update(dt);
    window_->setTextInput(ui_.typing());
    window_->prepareFrame();
    app_.engine().runFrame(dt);
    window_->present(ui_.state());
    frameLog_.end(window_->stats().frames, window_->stats().madeUnprepared());
    still_ = events.empty() && workDone(window_->stats()) == workBefore;
    if (first_ && report_) {
        // For the start-up benchmark: say when the first frame is on screen (and optionally stop there).
        std::fprintf(stderr, "mentorel: first frame shown\n");
        std::fflush(stderr);
        if (std::string(report_) == "exit") running = false;
    }
    if (!running) reportClosing();
    first_ = false;
    return running;
}

int runWindow(App& app) {
    scene::WindowOptions options;
    options.fullscreen = app.options().fullscreen;
    options.iconPath = windowIconFor(app.options().contentDir);
    try {
        auto frames = std::make_unique<WindowFrames>(app, options);
        for (bool running = true; running;) {
            double start = frames->seconds();
            running = frames->frame();
            double spent = frames->seconds() - start;
            // No wait after the last frame; a quit during the wait (a close, a SIGTERM) is taken at once.
            if (running && spent < kFramePeriod) scene::restUnlessQuit(kFramePeriod - spent);
        }
#ifndef MENTOREL_FULL_TEARDOWN
        // The window, its renderer and the painter's caches are left to the system, which takes them back
        // with the process (and the display server with its connection): taking them down piece by piece,
        // textures and round trips to the display, was most of the closing. Nothing in them is written
        // anywhere; the store is committed and closed after this (App::finish), and the process then ends as
        // usual. Only a sound output still opening is waited for, so that no thread is inside SDL at exit.
        // A build for the leak checker frees it all.
        app.engine().sound().finishPreparingDevice();
        (void)frames.release();
#endif
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mentorel: %s\n", e.what());
        return 1;
    }
    app.shutdown();
    return 0;
}

}  // namespace app
