#include "scene/links.h"

#include <SDL.h>

namespace scene {

void DesktopLinkOpener::open(const std::string& url) {
    opened_.push_back(url);
    if (url.rfind("https://", 0) != 0) return;
    // Hands the URL to the system's browser (a new tab on the web) and returns at once: the frame never
    // waits for the browser to start, and no shell sees the URL.
    SDL_OpenURL(url.c_str());
}

}  // namespace scene
