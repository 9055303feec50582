#pragma once
// The spoken guide's voice. A platform backend turns text into speech; the app keeps what it said last.
#include <string>

namespace scene {

class Speech {
public:
    struct Utterance {
        std::string text;
        std::string voice;
        long samples = 0;  // the length of the speech made, in samples
    };
    virtual ~Speech() = default;
    // Says `text` with the voice "en" or "tr" and remembers it as the last utterance.
    virtual void say(const std::string& text, const std::string& voice) = 0;
    virtual const Utterance& last() const = 0;
    // Called every frame: a voice that speaks on a thread of its own plays what it has made since, and only
    // then remembers it as the last utterance.
    virtual void update() {}
};

}  // namespace scene
