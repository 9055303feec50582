#include "platform/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "scene/log.h"

namespace scene {
namespace {

constexpr int kChannels = 16;

// Starts SDL's audio and the mixer's output; the log line that says why not, or "" when it is open. Opening
// takes long (the sound server is asked, the card's configuration read; without a card SDL's device watcher
// is waited for), so it runs off the path to the first frame. SDL keeps its error text per thread.
std::string openOutput() {
    std::lock_guard lock(audioSubsystemLock());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::string("sound: no audio device (") + SDL_GetError() + "); sounds stay silent";
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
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
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        std::lock_guard lock(audioSubsystemLock());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int play(const std::string& path, bool loop, float volume, float pan) override {
        settle();
        if (!open_) return -1;
        Mix_Chunk* chunk = load(path);
        if (!chunk) return -1;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) return -1;  // every channel busy: this one is not heard
        Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        // Full pan keeps a little of the far side, as a listener in a room would hear it.
        float right = std::clamp((pan + 1) / 2, 0.1f, 0.9f);
        Mix_SetPanning(channel, static_cast<Uint8>((1 - right) * 254), static_cast<Uint8>(right * 254));
        return channel;
    }

    void stop(int channel) override {
        if (open_ && channel >= 0) Mix_HaltChannel(channel);
    }

    void prepare() override {
        if (stage_ != Stage::NotAsked) return;
        stage_ = Stage::Opening;
        opener_ = std::thread([this] {
            failure_ = openOutput();
            opened_.store(true, std::memory_order_release);
        });
    }

    void finishPreparing() override { settle(); }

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
            opener_.join();
        } else {
            failure_ = openOutput();
        }
        stage_ = Stage::Settled;
        open_ = failure_.empty();
        if (open_) {
            Mix_AllocateChannels(kChannels);
        } else {
            log_.write(failure_);
        }
    }

    Mix_Chunk* load(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) log_.write("sound: the mixer cannot load " + path + " (" + Mix_GetError() + ")");
        return chunks_[path] = chunk;
    }

    DebugLog& log_;
    Stage stage_ = Stage::NotAsked;
    std::thread opener_;
    std::atomic<bool> opened_{false};  // set by the opener when failure_ is written
    std::string failure_;
    bool open_ = false;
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
