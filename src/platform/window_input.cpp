// SDL's events as the app's: keys by what they do, pointers on the canvas, pastes as typed text.
#include "platform/window_input.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <utility>

namespace scene {
namespace {

Key keyOf(const SDL_Keysym& k) {
    static const std::pair<SDL_Keycode, Key> kKeys[] = {
        {SDLK_LEFT, Key::Left},           {SDLK_RIGHT, Key::Right},   {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},           {SDLK_PAGEUP, Key::PageUp}, {SDLK_PAGEDOWN, Key::PageDown},
        {SDLK_SPACE, Key::Space},         {SDLK_HOME, Key::Home},     {SDLK_END, Key::End},
        {SDLK_BACKSPACE, Key::Backspace}, {SDLK_ESCAPE, Key::Escape}};
    if (k.sym == SDLK_TAB) return (k.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab;
    if (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER)
        return (k.mod & KMOD_CTRL) ? Key::CtrlEnter : Key::Enter;
    for (const auto& [sym, key] : kKeys)
        if (k.sym == sym) return key;
    // The letter keys by their place on the keyboard, so the axes sit under the left hand on any layout.
    if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k.scancode - SDL_SCANCODE_A));
    return Key::Other;
}

}  // namespace

std::optional<InputEvent> inputEventOf(const SDL_Event& e, const ToCanvas& toCanvas) {
    InputEvent ev;
    auto placeAt = [&](int x, int y) {
        SDL_FPoint at = toCanvas(x, y);
        ev.x = at.x;
        ev.y = at.y;
    };
    switch (e.type) {
        case SDL_QUIT:
            ev.type = InputEvent::Quit;
            return ev;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown : InputEvent::PointerUp;
            ev.touch = e.button.which == SDL_TOUCH_MOUSEID;
            placeAt(e.button.x, e.button.y);
            return ev;
        case SDL_MOUSEMOTION:
            ev.type = InputEvent::PointerMove;
            ev.touch = e.motion.which == SDL_TOUCH_MOUSEID;
            placeAt(e.motion.x, e.motion.y);
            return ev;
        case SDL_MOUSEWHEEL: {
            ev.type = InputEvent::Wheel;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            placeAt(mx, my);
            ev.dx = e.wheel.preciseX;
            ev.dy = e.wheel.preciseY;
            return ev;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL)) {
                // A paste arrives as typed text, its line feeds kept for a multi-line field.
                char* pasted = SDL_GetClipboardText();
                ev.type = InputEvent::Text;
                ev.text = pasted ? pasted : "";
                SDL_free(pasted);
                if (ev.text.empty()) return std::nullopt;
                return ev;
            }
            ev.type = e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
            ev.key = keyOf(e.key.keysym);
            ev.repeat = e.key.repeat != 0;
            return ev;
        case SDL_TEXTINPUT:
            ev.type = InputEvent::Text;
            ev.text = e.text.text;
            return ev;
        default:
            return std::nullopt;
    }
}

#ifdef __EMSCRIPTEN__
// The page's text field hands over what the phone's keyboard typed, as the window's own text and keys.
extern "C" EMSCRIPTEN_KEEPALIVE void mentorel_typed(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
}

// 0: Backspace, 1: Enter.
extern "C" EMSCRIPTEN_KEEPALIVE void mentorel_typed_key(int which) {
    SDL_Keycode code = which == 0 ? SDLK_BACKSPACE : SDLK_RETURN;
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        SDL_PushEvent(&e);
    }
}
#endif

}  // namespace scene
