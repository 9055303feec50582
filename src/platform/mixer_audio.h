#pragma once
// The audio device on SDL2_mixer: plays the clips of the engine's Sound through the machine's speakers.
#include <memory>

#include "scene/audio.h"

namespace scene {

class DebugLog;

// Opens the default audio output; without one (no sound card, no audio server) it says so in one log line
// and returns null, and every sound stays silent.
std::unique_ptr<AudioDevice> openMixerAudio(DebugLog& log);

}  // namespace scene
