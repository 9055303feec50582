#pragma once
// The audio device in the browser: the page's Web Audio plays the clips of the engine's Sound.
#include <memory>

#include "scene/audio.h"

namespace scene {

class DebugLog;

// Opens the page's audio context. Browsers keep it suspended until the first touch, click or key, and it
// resumes then. Without Web Audio it says so in one log line and returns null, and every sound stays
// silent; a clip the browser cannot decode gives one log line and stays silent too.
std::unique_ptr<AudioDevice> openBrowserAudio(DebugLog& log);

}  // namespace scene
