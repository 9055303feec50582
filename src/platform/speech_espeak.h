#pragma once
// The spoken guide with espeak-ng. Speech is synthesised to memory; in a window it is then played on the
// default audio device, headless it is only counted.
#include <memory>

#include "scene/speech.h"

namespace scene {

class DebugLog;

// espeak-ng starts at the first utterance; when it cannot (no voice data) nothing is said and the log says
// why.
std::unique_ptr<Speech> makeEspeakSpeech(bool play, DebugLog& log);

}  // namespace scene
