#include "platform/speech_espeak.h"

#include <SDL.h>
#include <espeak-ng/speak_lib.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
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

// espeak-ng's functions. The library is loaded with the first row spoken, not with the program: it and the
// sound libraries it brings would otherwise be loaded at every start, for a guide most runs never turn on.
struct Espeak {
    bool loaded = false;  // every function below is there
    decltype(espeak_Initialize)* initialize = nullptr;
    decltype(espeak_SetSynthCallback)* setSynthCallback = nullptr;
    decltype(espeak_SetVoiceByName)* setVoiceByName = nullptr;
    decltype(espeak_Synth)* synth = nullptr;
    decltype(espeak_Synchronize)* synchronize = nullptr;
    decltype(espeak_Terminate)* terminate = nullptr;
};

template <class F>
bool bind(void* library, const char* name, F*& function) {
    function = reinterpret_cast<F*>(SDL_LoadFunction(library, name));
    return function != nullptr;
}

// Loaded once, by the first thread that speaks, and kept for the life of the process.
const Espeak& espeak() {
    static const Espeak loaded = [] {
        Espeak e;
        void* library = SDL_LoadObject("libespeak-ng.so.1");
        e.loaded = library && bind(library, "espeak_Initialize", e.initialize) &&
                   bind(library, "espeak_SetSynthCallback", e.setSynthCallback) &&
                   bind(library, "espeak_SetVoiceByName", e.setVoiceByName) &&
                   bind(library, "espeak_Synth", e.synth) &&
                   bind(library, "espeak_Synchronize", e.synchronize) &&
                   bind(library, "espeak_Terminate", e.terminate);
        return e;
    }();
    return loaded;
}

// espeak-ng itself, used from one thread at a time. The library and its voice data are loaded on the first
// row spoken, so a run that never speaks pays nothing for them.
class Synthesiser {
public:
    ~Synthesiser() {
        if (rate_ > 0) espeak().terminate();
    }

    // The rate of the samples it makes; 0 when espeak-ng cannot start.
    int start() {
        if (rate_ != 0) return rate_ > 0 ? rate_ : 0;
        const Espeak& e = espeak();
        rate_ = e.loaded ? e.initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0) : -1;
        if (rate_ <= 0) {
            rate_ = -1;
            return 0;
        }
        e.setSynthCallback(collect);
        return rate_;
    }

    std::vector<int16_t> make(const std::string& text, const std::string& voice) {
        const Espeak& e = espeak();
        std::vector<int16_t> samples;
        e.setVoiceByName(voice.c_str());
        e.synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples);
        e.synchronize();
        return samples;
    }

private:
    int rate_ = 0;  // 0 not started, below 0 failed
};

// Headless, a row is made at once on the caller's thread, so that the driver and the tests see it at once.
// In a window it is made on a thread of its own (starting espeak-ng and making a row take tens of
// milliseconds, which would hold up the frame that shows the row), and update() plays it on a later frame.
class EspeakSpeech : public Speech {
public:
    EspeakSpeech(bool play, DebugLog& log) : play_(play), log_(log) {}
    ~EspeakSpeech() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (worker_.joinable()) worker_.join();
        if (device_) SDL_CloseAudioDevice(device_);
    }

    void say(const std::string& text, const std::string& voice) override {
        if (!play_) {
            take(make({text, voice}));
            return;
        }
        {
            std::lock_guard lock(mutex_);
            wanted_ = Row{text, voice};  // a row not yet begun gives way to the newer one
        }
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
        wake_.notify_one();
    }

    void update() override {
        std::optional<Made> made;
        {
            std::lock_guard lock(mutex_);
            made.swap(made_);
        }
        if (made) take(std::move(*made));
    }

    const Utterance& last() const override { return last_; }

private:
    struct Row {
        std::string text, voice;
    };
    struct Made {
        Row row;
        int rate;  // 0: espeak-ng could not start
        std::vector<int16_t> samples;
    };

    Made make(Row row) {
        int rate = synthesiser_.start();
        std::vector<int16_t> samples;
        if (rate > 0) samples = synthesiser_.make(row.text, row.voice);
        return {std::move(row), rate, std::move(samples)};
    }

    // The speaking thread: makes the newest row asked for, one at a time, until the speech goes.
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || wanted_; });
            if (stopping_) return;
            Row row = std::move(*wanted_);
            wanted_.reset();
            lock.unlock();
            Made made = make(std::move(row));
            lock.lock();
            made_ = std::move(made);  // a row made but not yet played gives way to the newer one
        }
    }

    // On the app's thread: remembers the row made and plays it, cutting short the one playing.
    void take(Made made) {
        if (made.rate <= 0) {
            if (!failureTold_) log_.notice("spoken guide: espeak-ng could not start");
            failureTold_ = true;
            return;
        }
        last_ = {made.row.text, made.row.voice, static_cast<long>(made.samples.size())};
        if (!play_) return;
        if (!deviceTried_) open(made.rate);
        if (device_) {
            SDL_ClearQueuedAudio(device_);
            SDL_QueueAudio(device_, made.samples.data(),
                           static_cast<Uint32>(made.samples.size() * sizeof(int16_t)));
        }
    }

    void open(int rate) {
        deviceTried_ = true;
        std::lock_guard lock(audioSubsystemLock());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 2048;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_) SDL_PauseAudioDevice(device_, 0);
    }

    bool play_;
    DebugLog& log_;
    Synthesiser synthesiser_;  // used by the speaking thread once it runs, else by the caller
    Utterance last_;
    bool failureTold_ = false;
    bool deviceTried_ = false;
    SDL_AudioDeviceID device_ = 0;

    std::mutex mutex_;  // guards what follows
    std::condition_variable wake_;
    std::optional<Row> wanted_;
    std::optional<Made> made_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace

std::unique_ptr<Speech> makeEspeakSpeech(bool play, DebugLog& log) {
    return std::make_unique<EspeakSpeech>(play, log);
}

}  // namespace scene
