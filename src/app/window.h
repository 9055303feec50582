#pragma once
#include <memory>
#include <string>

#include "app/frame_log.h"
#include "scene/interaction.h"
#include "scene/render.h"

namespace scene {
class Engine;
class Window;
struct WindowOptions;
}  // namespace scene

namespace app {
class App;
// Whether a window can be opened here; `why` says why not.
bool windowAvailable(std::string& why);
// Runs the app in a window until the learner closes it; returns the exit code.
int runWindow(App& app);

// The window app one frame at a time: the learner's input, the engine's frame and the picture. The desktop
// loop calls frame() at its own pace; the browser calls it once per animation frame.
class WindowFrames {
public:
    // Throws std::runtime_error when the window or its fonts cannot be set up.
    WindowFrames(App& app, const scene::WindowOptions& options);
    ~WindowFrames();
    WindowFrames(const WindowFrames&) = delete;
    WindowFrames& operator=(const WindowFrames&) = delete;

    // Runs one frame; false once the learner has closed the app. `rested`: the frame follows a pause of the
    // browser's loop, whose real length is replayed as game time (up to a second) rather than cut short.
    bool frame(bool rested = false);
    // Whether the last frame took no input and neither painted nor prepared anything: the screen is still.
    bool still() const { return still_; }
    // Seconds since the window was opened.
    double seconds() const;

private:
    void reportClosing() const;

    App& app_;
    std::unique_ptr<scene::Window> window_;
    scene::Interaction ui_;
    double last_;
    bool first_ = true;
    bool still_ = false;
    FrameLog frameLog_;
    const char* report_;  // MENTOREL_FIRST_FRAME: report the first frame shown ("exit": and stop there)
};

// The artwork and the fonts, for the renderer.
scene::RenderAssets renderAssets(App& app);

// What a key does beyond typing and the axes: the arrow keys but Left, Space and Enter tap the shown
// dialogue panel's "Forward" button, Left and Backspace its "Back" button (each only when a tap on it would
// reach it), and Escape taps the menu button ("MenuButton"; "MenuCloseButton" while that one is hidden).
// On a panel with a live demo body the arrow keys only steer the demo. Returns whether a button was tapped.
bool pressKey(scene::Engine& engine, scene::Interaction& ui, scene::Key key);
}  // namespace app
