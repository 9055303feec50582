#include "platform/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <string>

#include "scene/log.h"

namespace scene {
namespace {

constexpr int kChannels = 16;

class MixerAudio : public AudioDevice {
public:
    explicit MixerAudio(DebugLog& log) : log_(log) { Mix_AllocateChannels(kChannels); }
    ~MixerAudio() override {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int play(const std::string& path, bool loop, float volume, float pan) override {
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
        if (channel >= 0) Mix_HaltChannel(channel);
    }

private:
    Mix_Chunk* load(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) log_.write("sound: the mixer cannot load " + path + " (" + Mix_GetError() + ")");
        return chunks_[path] = chunk;
    }

    DebugLog& log_;
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

std::unique_ptr<AudioDevice> openMixerAudio(DebugLog& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.write(std::string("sound: no audio device (") + SDL_GetError() + "); sounds stay silent");
        return nullptr;
    }
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        log.write(std::string("sound: no audio output (") + Mix_GetError() + "); sounds stay silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerAudio>(log);
}

}  // namespace scene
