#pragma once
#include <string>

namespace app {
class App;
// Whether a window can be opened here; `why` says why not.
bool windowAvailable(std::string& why);
// Runs the app in a window until the learner closes it; returns the exit code.
int runWindow(App& app);
}  // namespace app
