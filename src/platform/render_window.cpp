// The desktop window on SDL: letterboxing and high-DPI output.
#include "platform/render_window.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/render_internal.h"
#include "platform/window_input.h"
#include "scene/engine.h"

namespace scene {
namespace {

std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// SDL reads the window class from the environment when its video subsystem starts; one the user set stays.
void nameTheWindows() {
    SDL_SetHint(SDL_HINT_APP_NAME, "Mentorel");  // what the sound server lists
#ifndef __EMSCRIPTEN__
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
#endif
}

}  // namespace

bool videoAvailable(std::string& why) {
    nameTheWindows();
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
#ifdef __linux__
    if (!chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        why = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = "no display to open a window on (" + oneLine(SDL_GetError()) + ")";
        return false;
    }
    // SDL falls back to drivers that show nothing; only someone who asks for one by name gets it.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    bool invisible = (driver == "offscreen" || driver == "dummy") && !(chosen && driver == chosen);
    if (!invisible && SDL_GetNumVideoDisplays() > 0) return true;  // left running for the window that follows
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    why = "no display to open a window on";
    return false;
}

// Whether the system has a graphics device to render with (Linux: a DRM render node). Without one the
// accelerated renderer is a software GL that takes long to start and draws no faster than SDL's own.
bool hasGraphicsDevice() {
#ifdef __linux__
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
#else
    return true;
#endif
}

struct Window::Impl {
    Engine& engine;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Painter> painter;
    Uint64 start = SDL_GetPerformanceCounter();
    bool textInput = false;
    bool keepsPixels = false;  // SDL's software renderer draws into the window's own surface, which stays
    bool mustRepaint = true;   // the window was exposed, resized or moved to another screen

    explicit Impl(Engine& e) : engine(e) {}
    ~Impl() {
        painter.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Viewport view() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return Viewport::letterbox(std::max(1, w), std::max(1, h));
    }

    // A window position (in the window's points) on the canvas.
    SDL_FPoint toCanvas(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        Viewport v = view();
        float px = static_cast<float>(x) * v.outW / std::max(1, ww),
              py = static_cast<float>(y) * v.outH / std::max(1, wh);
        return {(px - v.offsetX) / v.scale, (py - v.offsetY) / v.scale};
    }
};

Window::Window(Engine& engine, RenderAssets assets, const WindowOptions& options)
    : impl_(std::make_unique<Impl>(engine)) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // a touch arrives as a press of the primary button
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && !hasGraphicsDevice()) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    nameTheWindows();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error("cannot open a window: " + oneLine(SDL_GetError()));
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = options.width, h = options.height;
    SDL_Rect screen;
    if (options.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0) {
        // Made at the screen's own place and size: with no window manager to act on the full-screen request
        // (a bare X server) the window would otherwise stay at its windowed size.
        x = screen.x, y = screen.y, w = screen.w, h = screen.h;
    }
    impl_->window = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
    if (!impl_->window) throw std::runtime_error("cannot open a window: " + oneLine(SDL_GetError()));
    SDL_SetWindowMinimumSize(impl_->window, 480, 270);
    if (!options.iconPath.empty()) {
        if (SDL_Surface* icon = IMG_Load(options.iconPath.c_str())) {
            SDL_SetWindowIcon(impl_->window, icon);
            SDL_FreeSurface(icon);
        } else {
            engine.log().write("window: no icon at " + options.iconPath);
        }
    }
    impl_->renderer =
        SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->renderer) throw std::runtime_error("cannot draw in the window: " + oneLine(SDL_GetError()));
    SDL_RendererInfo info;
    bool software = SDL_GetRendererInfo(impl_->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    impl_->keepsPixels = software;
#ifdef __EMSCRIPTEN__
    // The page keeps the canvas's picture between frames (web/page.js), so only what changed is drawn.
    impl_->keepsPixels = true;
#endif
    SDL_StopTextInput();  // on only while a field has focus, so keys are not taken as typing
    // The software renderer draws into the window's own surface.
    Painter::SoftwareOutput output;
    if (software) output = [window = impl_->window] { return SDL_GetWindowSurface(window); };
    impl_->painter = std::make_unique<Painter>(engine, impl_->renderer, std::move(assets), std::move(output));
}

Window::~Window() = default;

std::vector<InputEvent> Window::poll() {
    std::vector<InputEvent> out;
    auto toCanvas = [this](int x, int y) { return impl_->toCanvas(x, y); };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET ||
            e.type == SDL_RENDER_DEVICE_RESET)
            impl_->mustRepaint = true;
        else if (std::optional<InputEvent> ev = inputEventOf(e, toCanvas))
            out.push_back(std::move(*ev));
    }
    return out;
}

void Window::prepareFrame() {
    const Viewport view = impl_->view();
    impl_->engine.gui().screenWidth = view.outW;
    impl_->engine.gui().screenHeight = view.outH;
}

void Window::present(const UiState& ui) {
    // The software renderer keeps its pixels; a graphics card's back buffer holds nothing after it was
    // shown, so there any change redraws everything, and a frame with none is not drawn nor shown.
    Painter::Output kept = impl_->mustRepaint   ? Painter::Output::Lost
                           : impl_->keepsPixels ? Painter::Output::Kept
                                                : Painter::Output::Shown;
    impl_->mustRepaint = false;
    if (impl_->painter->paint(impl_->view(), ui, kept)) SDL_RenderPresent(impl_->renderer);
}

void Window::repaint(const UiState& ui) {
    impl_->mustRepaint = true;
    present(ui);
}

void Window::setTextInput(bool on) {
    if (on == impl_->textInput) return;
    impl_->textInput = on;
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
#ifdef __EMSCRIPTEN__
    // A phone shows its keyboard only for a focused text field of the page (web/page.js).
    EM_ASM(
        {
            if (Module.setTyping) Module.setTyping($0);
        },
        on ? 1 : 0);
#endif
}

double Window::seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - impl_->start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string Window::rendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(impl_->renderer, &info) == 0 ? info.name : "";
}

const RenderStats& Window::stats() const {
    return impl_->painter->stats();
}

}  // namespace scene
