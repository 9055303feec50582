#include "platform/speech_espeak.h"

#include <SDL.h>
#include <espeak-ng/speak_lib.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/mixer_audio.h"
#include "scene/log.h"

namespace scene {
namespace {

// Collects the samples of one synthesis into the buffer given as the synthesis' user data; in synchronous
// mode espeak-ng calls back on this thread before espeak_Synth returns.
int collect(short* wav, int count, espeak_EVENT* events) {
    auto* samples = events ? static_cast<std::vector<int16_t>*>(events->user_data) : nullptr;
    if (samples && wav && count > 0) samples->insert(samples->end(), wav, wav + count);
    return 0;
}

class EspeakSpeech : public Speech {
public:
    EspeakSpeech(bool play, DebugLog& log) : play_(play), log_(log) {}
    ~EspeakSpeech() override {
        if (device_) SDL_CloseAudioDevice(device_);
        if (rate_ > 0) espeak_Terminate();
    }

    void say(const std::string& text, const std::string& voice) override {
        if (!start()) return;
        std::vector<int16_t> samples;
        espeak_SetVoiceByName(voice.c_str());
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples);
        espeak_Synchronize();
        last_ = {text, voice, static_cast<long>(samples.size())};
        if (device_) {
            SDL_ClearQueuedAudio(device_);  // a new row cuts the old one short
            SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
        }
    }
    const Utterance& last() const override { return last_; }

private:
    // The voice data is loaded on the first row spoken, so a run that never speaks pays nothing for it.
    bool start() {
        if (rate_ != 0) return rate_ > 0;
        rate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (rate_ <= 0) {
            rate_ = -1;
            log_.write("spoken guide: espeak-ng could not start");
            return false;
        }
        espeak_SetSynthCallback(collect);
        if (play_ && startAudio()) {
            SDL_AudioSpec want{};
            want.freq = rate_;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 2048;
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
            if (device_) SDL_PauseAudioDevice(device_, 0);
        }
        return true;
    }

    static bool startAudio() {
        std::lock_guard lock(audioSubsystemLock());
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }

    bool play_;
    DebugLog& log_;
    int rate_ = 0;  // 0 not started, below 0 failed
    SDL_AudioDeviceID device_ = 0;
    Utterance last_;
};

}  // namespace

std::unique_ptr<Speech> makeEspeakSpeech(bool play, DebugLog& log) {
    return std::make_unique<EspeakSpeech>(play, log);
}

}  // namespace scene
