#include "platform/speech_browser.h"

#include <emscripten.h>

namespace scene {
namespace {

class BrowserSpeech : public Speech {
public:
    explicit BrowserSpeech(bool play) : play_(play) {}

    void say(const std::string& text, const std::string& voice) override {
        last_ = {text, voice, 0};
        if (!play_) return;
        // A new row cuts the old one short, as on the desktop.
        EM_ASM(
            {
                if (Module.speak) Module.speak(UTF8ToString($0), UTF8ToString($1));
            },
            text.c_str(), voice.c_str());
    }
    const Utterance& last() const override { return last_; }

private:
    bool play_;
    Utterance last_;
};

}  // namespace

std::unique_ptr<Speech> makeBrowserSpeech(bool play) {
    return std::make_unique<BrowserSpeech>(play);
}

}  // namespace scene
