/*
 * Turns a clip name into a voice that lasts as long as the clip. Sound::start() gets the clip's
 * checked bytes and length through info(), which reads each playable file once, then hands them to
 * the device, if there is one, and records a voice. update() counts the voices down by the lengths
 * from the WAV headers, not by asking the device, so timing is the same without sound output. A
 * SoundSource remembers the id of its own voice, and the SoundListener supplies the position that
 * panning is measured from.
 */
#include "scene/audio.h"

#include <algorithm>
#include <cstdint>

#include "scene/engine.h"
#include "scene/input_file.h"
#include "scene/log.h"
#include "scene/node.h"

namespace scene {
namespace {
// The top byte is widened to unsigned before its shift, since a value of 128 or more moved up 24
// bits does not fit a signed int.
uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

// Walks the chunks in file order and skips the ones it does not know. The format must come before
// the data, because the length in seconds needs its byte rate. On failure `out` may already be
// partly filled.
bool parseWav(std::string_view bytes, WavInfo& out, std::string& why) {
    const auto* base = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        why = "not a WAV file";
        return false;
    }
    // Every length the header declares must fit in the bytes there are.
    const uint64_t declared = uint64_t{le32(base + 4)} + 8;
    // The declared length leaves out the first 8 bytes, hence the 8 added above, in 64 bits so
    // that a huge value cannot wrap around. Extra bytes after the declared end are accepted.
    if (declared > size) {
        why = "its header declares " + std::to_string(declared) + " bytes, the file has " +
              std::to_string(size);
        return false;
    }
    bool haveFormat = false;
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        std::string_view id = bytes.substr(at, 4);
        const uint64_t length = le32(base + at + 4);
        const size_t body = at + 8;
        // Compared with what is left rather than added to the position; the loop condition keeps
        // `body` within `size`, so the subtraction cannot go below zero.
        if (length > size - body) {
            why = "its '" + std::string(id) + "' chunk declares " + std::to_string(length) + " bytes, " +
                  std::to_string(size - body) + " follow in the file";
            return false;
        }
        if (id == "fmt ") {
            if (length < 16) break;
            const unsigned char* f = base + body;
            if (le16(f) != 1) {
                why = "not plain PCM";
                return false;
            }
            out.channels = le16(f + 2);
            out.rate = static_cast<int>(le32(f + 4));
            byteRate = le32(f + 8);
            const int blockAlign = le16(f + 12);
            out.bits = le16(f + 14);
            const bool sampleSize = out.bits == 8 || out.bits == 16 || out.bits == 24 || out.bits == 32;
            if (out.channels < 1 || out.channels > 8 || out.rate < 1 || out.rate > 768000 || !sampleSize) {
                why = "its format (" + std::to_string(out.channels) + " channels, " +
                      std::to_string(out.rate) + " Hz, " + std::to_string(out.bits) +
                      " bits) is not one that plays";
                return false;
            }
            // Stereo at 16 bits makes 4 bytes a frame, so 44100 Hz must declare 176400 bytes a
            // second. Passing this check also means the byte rate is not 0 when the data length is
            // divided by it.
            const int frame = out.channels * out.bits / 8;
            if (blockAlign != frame ||
                byteRate != static_cast<uint32_t>(out.rate) * static_cast<uint32_t>(frame)) {
                why = "its format declares " + std::to_string(byteRate) + " bytes a second and " +
                      std::to_string(blockAlign) + " a frame, where its rate and sample size make " +
                      std::to_string(static_cast<uint64_t>(out.rate) * static_cast<uint64_t>(frame)) +
                      " and " + std::to_string(frame);
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) break;
            out.seconds = static_cast<double>(length) / byteRate;
            return true;
        }
        // Chunks start at even offsets: one of length 5 is followed by a padding byte that its
        // length does not count.
        at = body + static_cast<size_t>(length) + (length & 1);
    }
    why = "no sound data in it";
    return false;
}

bool readWav(const std::string& path, WavInfo& out, std::string& bytes, std::string& why) {
    InputFile file;
    switch (InputFile::open(path, kMaxSoundBytes, file, why)) {
        case InputFile::Outcome::Missing:
            why = "no such file";
            return false;
        case InputFile::Outcome::Refused:
            return false;
        case InputFile::Outcome::Opened:
            break;
    }
    return file.readAll(bytes, why) && parseWav(bytes, out, why);
}

bool readWavInfo(const std::string& path, WavInfo& out, std::string& why) {
    std::string bytes;
    return readWav(path, out, bytes, why);
}

// Both outcomes are remembered, so a refused clip is neither read nor logged again. The pointer
// returned stays good as more clips are added, because a map does not move its entries.
const Sound::Known* Sound::info(const SoundClip& clip) {
    if (auto it = known_.find(clip); it != known_.end()) return &it->second;
    if (refused_.contains(clip)) return nullptr;
    Known k;
    std::string why;
    // Clip names are plain names: nothing that could reach outside the sound folder.
    bool plain =
        !clip.empty() && clip.find_first_of("/\\") == std::string::npos && clip != "." && clip != "..";
    if (!plain) why = "not a plain clip name";
    if (plain && readWav(pathOf(clip), k.info, k.bytes, why)) return &(known_[clip] = std::move(k));
    log_.write("sound: cannot play '" + clip + "' (" + (plain ? pathOf(clip) + ": " : std::string()) + why +
               ")");
    refused_[clip] = true;
    return nullptr;
}

// Ids count up from 1, which leaves 0 to mean that nothing plays. Half the canvas is 9.6 units, so
// a sound 4.8 units right of the listener gets a pan of 0.5. A voice is recorded even when the
// device gives no channel.
int Sound::start(const SoundClip& clip, const Vec3& at, bool loop) {
    const Known* k = info(clip);
    if (!k) return 0;
    // Half the canvas's width off to one side is all the way to that side.
    float pan = std::clamp((at.x - listener_.x) / (kCanvasWidth / 2.0f / kPixelsPerUnit), -1.0f, 1.0f);
    int channel = device_ ? device_->play(pathOf(clip), k->bytes, loop, 1.0f, pan) : -1;
    voices_.push_back({++lastId_, clip, at, loop, pan, k->info.seconds, channel});
    return lastId_;
}

// An id that is 0 or whose voice is already over is ignored, so sources may pass theirs without
// checking.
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

// The old voice goes first, so a source has at most one voice of its own; voice_ becomes 0 if the
// clip cannot play.
void SoundSource::play() {
    Sound& s = engine().sound();
    s.stop(voice_);
    voice_ = s.start(clip, node().transform().worldPosition(), loop);
}

void SoundSource::stop() {
    engine().sound().stop(voice_);
    voice_ = 0;
}

// The id is not kept, so neither stop() nor disabling the source cuts this sound short.
void SoundSource::playOnce(const SoundClip& other) {
    engine().sound().start(other, node().transform().worldPosition(), false);
}

bool SoundSource::isPlaying() const {
    return engine().sound().playing(voice_);
}

// Pan is worked out when a voice starts, so moving the listener affects later sounds only.
void SoundListener::onFrame() {
    engine().sound().setListener(node().transform().worldPosition());
}

}  // namespace scene
