#pragma once
// The desktop window: the reference canvas letterboxed into a resizable, high-DPI aware window, and the
// learner's mouse, touch and keys turned into canvas-space events.
#include <memory>
#include <string>
#include <vector>

#include "scene/interaction.h"
#include "scene/render.h"

namespace scene {

class Engine;

// The window's class (X11's WM_CLASS, Wayland's app id): the desktop entry's name and its StartupWMClass, so
// that the desktop shows the running window under the entry's name and icon.
inline constexpr const char* kWindowClass = "com.tavrinox.mentorel";

struct WindowOptions {
    std::string title = "Mentorel";
    std::string iconPath;  // a PNG for the window's icon; none when empty or unreadable
    int width = 1280, height = 720;
    bool fullscreen = false;
};

struct InputEvent {
    enum Type { Quit, PointerDown, PointerMove, PointerUp, Wheel, KeyDown, KeyUp, Text } type = Quit;
    float x = 0, y = 0;    // canvas position of a pointer event
    float dx = 0, dy = 0;  // wheel notches
    Key key = Key::Other;
    bool repeat = false;  // a key held down long enough to repeat
    bool touch = false;   // a pointer event that a finger made (SDL turns touches into mouse events)
    std::string text;     // typed text, UTF-8
};

// Whether a window can be opened here; `why` says why not.
bool videoAvailable(std::string& why);

class Window {
public:
    // Throws std::runtime_error when the window or its fonts cannot be set up.
    Window(Engine& engine, RenderAssets assets, const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The events that arrived since the last call.
    std::vector<InputEvent> poll();
    // Sets the immediate-mode screen size to the window's pixels; call before the frame runs.
    void prepareFrame();
    // Draws the current state and shows it.
    void present(const UiState& ui);
    // Draws everything again and shows it, as when the window was uncovered.
    void repaint(const UiState& ui);
    // The renderer SDL gave the window ("software", "opengl", ...).
    std::string rendererName() const;
    // Turns the platform's text input (and on-screen keyboard) on while a field has focus.
    void setTextInput(bool on);
    // Seconds since the window was opened, from a monotonic clock.
    double seconds() const;
    const RenderStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace scene
