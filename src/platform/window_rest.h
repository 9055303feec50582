#pragma once
// The desktop frame loop's rest between frames.

namespace scene {

// Rests for up to `seconds`, and ends the rest at once when a quit is waiting: the window was closed, or the
// process was sent SIGTERM or SIGINT, which SDL turns into a quit. Other input stays queued for the next
// frame, as it would while sleeping. Returns whether a quit is waiting.
bool restUnlessQuit(double seconds);

}  // namespace scene
