#pragma once
// The learner's mouse, touch and keys as SDL reports them, turned into the window's canvas-space events.
#include <SDL.h>

#include <functional>
#include <optional>

#include "platform/render_window.h"

namespace scene {

// A window position (in the window's points) on the canvas.
using ToCanvas = std::function<SDL_FPoint(int x, int y)>;

// The app's event for one of SDL's, or nothing for an event the app does not take.
std::optional<InputEvent> inputEventOf(const SDL_Event& e, const ToCanvas& toCanvas);

}  // namespace scene
