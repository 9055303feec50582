#include "scene/audio.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "scene/engine.h"
#include "scene/log.h"
#include "scene/node.h"

namespace scene {
namespace {
uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

bool readWavInfo(const std::string& path, WavInfo& out, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "no such file";
        return false;
    }
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::string(head, head + 4) != "RIFF" ||
        std::string(head + 8, head + 12) != "WAVE") {
        why = "not a WAV file";
        return false;
    }
    bool haveFormat = false;
    uint32_t byteRate = 0;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        std::string id(chunk, chunk + 4);
        uint32_t size = le32(chunk + 4);
        if (id == "fmt ") {
            unsigned char f[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(f), 16)) break;
            if (le16(f) != 1) {
                why = "not plain PCM";
                return false;
            }
            out.channels = le16(f + 2);
            out.rate = static_cast<int>(le32(f + 4));
            byteRate = le32(f + 8);
            out.bits = le16(f + 14);
            haveFormat = out.channels > 0 && out.rate > 0 && byteRate > 0;
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (id == "data") {
            if (!haveFormat) break;
            out.seconds = static_cast<double>(size) / byteRate;
            return true;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    why = "no sound data in it";
    return false;
}

const WavInfo* Sound::info(const SoundClip& clip) {
    if (auto it = known_.find(clip); it != known_.end()) return &it->second;
    if (refused_.contains(clip)) return nullptr;
    WavInfo w;
    std::string why;
    // Clip names are plain names: nothing that could reach outside the sound folder.
    bool plain =
        !clip.empty() && clip.find_first_of("/\\") == std::string::npos && clip != "." && clip != "..";
    if (!plain) why = "not a plain clip name";
    if (plain && readWavInfo(folder_ + "/" + clip + ".wav", w, why)) return &(known_[clip] = w);
    log_.write("sound: cannot play '" + clip + "' (" + why + ")");
    refused_[clip] = true;
    return nullptr;
}

int Sound::start(const SoundClip& clip, const Vec3& at, bool loop) {
    const WavInfo* w = info(clip);
    if (!w) return 0;
    // Half the canvas's width off to one side is all the way to that side.
    float pan = std::clamp((at.x - listener_.x) / (kCanvasWidth / 2.0f / kPixelsPerUnit), -1.0f, 1.0f);
    int channel = device_ ? device_->play(folder_ + "/" + clip + ".wav", loop, 1.0f, pan) : -1;
    voices_.push_back({++lastId_, clip, at, loop, pan, w->seconds, channel});
    return lastId_;
}

void Sound::stop(int voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
    if (it == voices_.end()) return;
    if (device_ && it->channel >= 0) device_->stop(it->channel);
    voices_.erase(it);
}

bool Sound::playing(int voice) const {
    return voice != 0 && std::find_if(voices_.begin(), voices_.end(),
                                      [voice](const Voice& v) { return v.id == voice; }) != voices_.end();
}

void Sound::update(double unscaledDelta) {
    if (device_) device_->update();
    for (Voice& v : voices_)
        if (!v.loop) v.remaining -= unscaledDelta;
    // The device frees its channel by itself at the clip's end.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.remaining <= 0; });
}

void SoundSource::onStart() {
    // A source is about to be heard: the output opens in the background, if nothing opened it yet.
    engine().sound().prepareDevice();
    if (playOnStart) play();
}

void SoundSource::onDisable() {
    stop();
}

void SoundSource::play() {
    Sound& s = engine().sound();
    s.stop(voice_);
    voice_ = s.start(clip, node().transform().worldPosition(), loop);
}

void SoundSource::stop() {
    engine().sound().stop(voice_);
    voice_ = 0;
}

void SoundSource::playOnce(const SoundClip& other) {
    engine().sound().start(other, node().transform().worldPosition(), false);
}

bool SoundSource::isPlaying() const {
    return engine().sound().playing(voice_);
}

void SoundListener::onFrame() {
    engine().sound().setListener(node().transform().worldPosition());
}

}  // namespace scene
