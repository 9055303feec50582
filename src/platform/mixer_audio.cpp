#include "platform/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>

#include "scene/log.h"

namespace scene {
namespace {

constexpr int kChannels = 16;

// SDL2_mixer's functions. The library is loaded when the output opens, not with the program: its decoders
// bring in dozens of libraries, and linking them at start would put that work before the first frame.
struct Mixer {
    std::string error;  // why the library cannot be used; empty when every function below is there
    decltype(Mix_OpenAudio)* openAudio = nullptr;
    decltype(Mix_CloseAudio)* closeAudio = nullptr;
    decltype(Mix_AllocateChannels)* allocateChannels = nullptr;
    decltype(Mix_LoadWAV_RW)* loadWav = nullptr;
    decltype(Mix_FreeChunk)* freeChunk = nullptr;
    decltype(Mix_PlayChannel)* playChannel = nullptr;
    decltype(Mix_HaltChannel)* haltChannel = nullptr;
    decltype(Mix_Volume)* volume = nullptr;
    decltype(Mix_SetPanning)* setPanning = nullptr;
};

template <class F>
void bind(void* library, const char* name, F*& function, std::string& error) {
    function = reinterpret_cast<F*>(SDL_LoadFunction(library, name));
    if (!function && error.empty()) error = SDL_GetError();
}

Mixer loadMixer() {
    Mixer m;
    // Kept loaded for the life of the process: the mixer's threads and SDL's hooks may outlive any one
    // device.
    void* library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
    if (!library) {
        m.error = SDL_GetError();
        return m;
    }
    bind(library, "Mix_OpenAudio", m.openAudio, m.error);
    bind(library, "Mix_CloseAudio", m.closeAudio, m.error);
    bind(library, "Mix_AllocateChannels", m.allocateChannels, m.error);
    bind(library, "Mix_LoadWAV_RW", m.loadWav, m.error);
    bind(library, "Mix_FreeChunk", m.freeChunk, m.error);
    bind(library, "Mix_PlayChannel", m.playChannel, m.error);
    bind(library, "Mix_HaltChannel", m.haltChannel, m.error);
    bind(library, "Mix_Volume", m.volume, m.error);
    bind(library, "Mix_SetPanning", m.setPanning, m.error);
    return m;
}

// Loaded once, by whichever thread opens an output first.
const Mixer& mixer() {
    static const Mixer loaded = loadMixer();
    return loaded;
}

// Loads the mixer and starts SDL's audio and the mixer's output; the log line that says why not, or "" when
// it is open. Opening takes long (the sound server is asked, the card's configuration read; without a card
// SDL's device watcher is waited for), so it runs off the path to the first frame. SDL keeps its error text
// per thread.
std::string openOutput() {
    const Mixer& mix = mixer();
    if (!mix.error.empty()) return "sound: no audio output (" + mix.error + "); sounds stay silent";
    std::lock_guard lock(audioSubsystemLock());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::string("sound: no audio device (") + SDL_GetError() + "); sounds stay silent";
    if (mix.openAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        std::string why = std::string("sound: no audio output (") + Mix_GetError() + "); sounds stay silent";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return why;
    }
    return "";
}

class MixerAudio : public AudioDevice {
public:
    explicit MixerAudio(DebugLog& log) : log_(log) {}
    ~MixerAudio() override {
        if (stage_ == Stage::NotAsked) return;  // never opened, nothing to close
        settle();
        if (!open_) return;
        mix_->haltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            if (chunk) mix_->freeChunk(chunk);
        mix_->closeAudio();
        std::lock_guard lock(audioSubsystemLock());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int play(const std::string& path, const std::string& bytes, bool loop, float volume, float pan) override {
        settle();
        if (!open_) return -1;
        Mix_Chunk* chunk = load(path, bytes);
        if (!chunk) return -1;
        int channel = mix_->playChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) return -1;  // every channel busy: this one is not heard
        mix_->volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        // Full pan keeps a little of the far side, as a listener in a room would hear it.
        float right = std::clamp((pan + 1) / 2, 0.1f, 0.9f);
        mix_->setPanning(channel, static_cast<Uint8>((1 - right) * 254), static_cast<Uint8>(right * 254));
        return channel;
    }

    void stop(int channel) override {
        if (open_ && channel >= 0) mix_->haltChannel(channel);
    }

    void prepare() override {
        if (stage_ != Stage::NotAsked) return;
        stage_ = Stage::Opening;
        // An SDL thread, so that SDL frees what it keeps per thread (its error text) when the thread ends.
        opener_ = SDL_CreateThread(
            [](void* self) {
                auto* audio = static_cast<MixerAudio*>(self);
                audio->failure_ = openOutput();
                audio->opened_.store(true, std::memory_order_release);
                return 0;
            },
            "mentorel-sound", this);
        if (!opener_) {
            failure_ = openOutput();  // no thread to be had: open it here
            opened_.store(true, std::memory_order_release);
        }
    }

    // Only waits: with nothing asked (the window closing on a course without sound) nothing is opened.
    void finishPreparing() override {
        if (stage_ == Stage::Opening) settle();
    }

    void update() override {
        if (stage_ == Stage::Opening && opened_.load(std::memory_order_acquire)) settle();
    }

private:
    enum class Stage { NotAsked, Opening, Settled };

    // Ends the opening on this thread: waits for the opener, or opens the output here when nothing started
    // it. The log hears of a missing output once, from the thread that owns the log.
    void settle() {
        if (stage_ == Stage::Settled) return;
        if (stage_ == Stage::Opening) {
            if (opener_) SDL_WaitThread(opener_, nullptr);
        } else {
            failure_ = openOutput();
        }
        stage_ = Stage::Settled;
        open_ = failure_.empty();
        if (open_) {
            mix_ = &mixer();
            mix_->allocateChannels(kChannels);
        } else {
            log_.notice(failure_);
        }
    }

    // Decoded from the bytes the engine read and checked: the path is never opened again here.
    Mix_Chunk* load(const std::string& path, const std::string& bytes) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        SDL_RWops* from = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = from ? mix_->loadWav(from, 1) : nullptr;
        if (!chunk) log_.write("sound: the mixer cannot load " + path + " (" + Mix_GetError() + ")");
        return chunks_[path] = chunk;
    }

    DebugLog& log_;
    Stage stage_ = Stage::NotAsked;
    SDL_Thread* opener_ = nullptr;
    std::atomic<bool> opened_{false};  // set by the opener when failure_ is written
    std::string failure_;
    bool open_ = false;
    const Mixer* mix_ = nullptr;  // once open
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

std::mutex& audioSubsystemLock() {
    static std::mutex lock;
    return lock;
}

std::unique_ptr<AudioDevice> openMixerAudio(DebugLog& log) {
    return std::make_unique<MixerAudio>(log);
}

}  // namespace scene
