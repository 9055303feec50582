#pragma once
// The spoken guide in the browser: the page's own speech synthesis says each row (web/page.js).
#include <memory>

#include "scene/speech.h"

namespace scene {

// With `play` off nothing is said aloud; either way the last utterance is kept. The browser does not hand
// back the sound it makes, so an utterance's sample count stays 0.
std::unique_ptr<Speech> makeBrowserSpeech(bool play);

}  // namespace scene
