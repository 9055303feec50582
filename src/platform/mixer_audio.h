#pragma once
// The audio device on SDL2_mixer: plays the clips of the engine's Sound through the machine's speakers.
#include <memory>
#include <mutex>

#include "scene/audio.h"

namespace scene {

class DebugLog;

// The mixer, not yet opened: prepare() opens the default output on a thread of its own, and the first clip
// played waits for that (or opens it itself when nothing asked before). Without an output (no sound card,
// no audio server) the log says so in one line and every sound stays silent.
std::unique_ptr<AudioDevice> openMixerAudio(DebugLog& log);

// Held while SDL's audio is started or stopped: the mixer opens it on a thread of its own while the spoken
// guide may start it on the main thread.
std::mutex& audioSubsystemLock();

}  // namespace scene
