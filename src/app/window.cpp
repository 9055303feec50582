#include "app/window.h"

namespace app {

// The window front end is not built yet: the app runs headless everywhere.
bool windowAvailable(std::string& why) {
    why = "the window front end is not available yet";
    return false;
}

int runWindow(App&) { return 1; }

}  // namespace app
