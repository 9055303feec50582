#pragma once
// Sound: clips played from a point in the scene, heard from the listener. A clip is named by its file in
// the sound folder ("coin" is sounds/coin.wav). The engine's Sound keeps the voices that are playing and
// ends each when its clip is over; an AudioDevice, if the app gives one, makes them audible. Without one
// (headless runs) everything behaves the same and nothing is heard. A missing or broken clip gives one log
// line and plays nothing.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/component.h"
#include "scene/math.h"

namespace scene {

class DebugLog;

using SoundClip = std::string;

// The length and format of a WAV file.
struct WavInfo {
    double seconds = 0;
    int channels = 0, rate = 0, bits = 0;
};
// The largest clip read: far above the course's (under 100 kB).
constexpr size_t kMaxSoundBytes = 16 * 1024 * 1024;
// Reads a PCM WAV file's format and length from its bytes. False, with `why`, for anything else, and for a
// header whose lengths or format disagree with the bytes there are (a data length past the file's end, a
// byte rate that is not rate x channels x bytes a sample, ...), so that no header can claim more than it
// holds.
bool parseWav(std::string_view bytes, WavInfo& out, std::string& why);
// The same for a file, read through the input file rules; `bytes` gets what was read.
bool readWav(const std::string& path, WavInfo& out, std::string& bytes, std::string& why);
bool readWavInfo(const std::string& path, WavInfo& out, std::string& why);

// What makes voices audible: the platform's mixer.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts the clip read from `path` (its checked `bytes`; the device never opens the path itself) on a
    // free channel; -1 when it cannot. Waits for what prepare() started, or gets the output ready itself
    // when nothing asked for it before.
    virtual int play(const std::string& path, const std::string& bytes, bool loop, float volume,
                     float pan) = 0;
    virtual void stop(int channel) = 0;
    // Gets the output ready without holding up the caller (the mixer opens it on a thread of its own), so
    // that neither the first frame nor the first clip waits for the sound card.
    virtual void prepare() {}
    // Waits until what prepare() started is done.
    virtual void finishPreparing() {}
    // Called every frame: takes in what preparing has finished, without waiting for it.
    virtual void update() {}
};

class Sound {
public:
    struct Voice {
        int id;
        SoundClip clip;
        Vec3 at;
        bool loop;
        float pan;         // -1 left to 1 right, from where the listener stands
        double remaining;  // seconds of real time; ignored while looping
        int channel;       // the device's, -1 without one
    };

    Sound(DebugLog& log, std::string folder) : log_(log), folder_(std::move(folder)) {}
    void setDevice(std::unique_ptr<AudioDevice> device) { device_ = std::move(device); }
    void setFolder(std::string folder) { folder_ = std::move(folder); }
    // The device's preparing (see AudioDevice): started once a sound source is next to be shown or starts
    // (a lesson with sound); the window waits for it before it closes, so that the two are never set up or
    // torn down at once.
    void prepareDevice() {
        if (device_) device_->prepare();
    }
    void finishPreparingDevice() {
        if (device_) device_->finishPreparing();
    }

    // Plays `clip` once at `point`, with no source of its own.
    void playAt(const SoundClip& clip, const Vec3& point) { start(clip, point, false); }

    // For sources: a voice id (0 when the clip cannot play), its end, and whether it still sounds.
    int start(const SoundClip& clip, const Vec3& at, bool loop);
    void stop(int voice);
    bool playing(int voice) const;

    // Where the ears are: the SoundListener's node.
    void setListener(const Vec3& at) { listener_ = at; }
    // Ends the voices whose clip is over; called every frame with the real frame time.
    void update(double unscaledDelta);
    const std::vector<Voice>& voices() const { return voices_; }

private:
    struct Known {
        WavInfo info;
        std::string bytes;
    };
    const Known* info(const SoundClip& clip);
    std::string pathOf(const SoundClip& clip) const { return folder_ + "/" + clip + ".wav"; }

    DebugLog& log_;
    std::string folder_;
    std::unique_ptr<AudioDevice> device_;
    std::map<SoundClip, Known> known_;
    std::map<SoundClip, bool> refused_;  // told once in the log
    std::vector<Voice> voices_;
    Vec3 listener_;
    int lastId_ = 0;
};

// Plays a clip of its own from its node's position. Stops when it is disabled.
class SoundSource : public Component {
public:
    SoundClip clip;
    bool loop = false;
    bool playOnStart = false;

    void onStart() override;
    void onDisable() override;
    // Starts the source's clip from its beginning, over whatever it was playing.
    void play();
    void stop();
    // Plays `other` on top, leaving the source's own clip alone.
    void playOnce(const SoundClip& other);
    bool isPlaying() const;

private:
    int voice_ = 0;
};

// The ears of the scene: sounds are panned by where they are from this node.
class SoundListener : public Component {
public:
    void onFrame() override;
};

}  // namespace scene
