#pragma once
#include <string>

#include "scene/interaction.h"
#include "scene/render.h"

namespace scene {
class Engine;
}

namespace app {
class App;
// Whether a window can be opened here; `why` says why not.
bool windowAvailable(std::string& why);
// Runs the app in a window until the learner closes it; returns the exit code.
int runWindow(App& app);

// The artwork, the fonts and the topic tree's branches, for the renderer.
scene::RenderAssets renderAssets(App& app);

// What a key does beyond typing and the axes: the arrow keys but Left, Space and Enter tap the shown
// dialogue panel's "Forward" button, Left and Backspace its "Back" button (each only when a tap on it would
// reach it), and Escape taps the menu button ("MenuButton"; "MenuCloseButton" while that one is hidden).
// On a panel with a live demo body the arrow keys only steer the demo. Returns whether a button was tapped.
bool pressKey(scene::Engine& engine, scene::Interaction& ui, scene::Key key);
}  // namespace app
