#include "platform/audio_browser.h"

#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "scene/log.h"

// The Web Audio side lives on the page as Module.audio: the context, each clip's decoded buffer (decoded
// once, when the clip first plays) and the voices playing now, keyed by channel. Decoding is asynchronous,
// so a voice asked for before its clip is ready starts when the decoding ends. The JavaScript uses == and !=
// only: the preprocessor would split === into "== =".

// 1 when a context is open, 0 when the browser has no Web Audio, -1 when it refused to make a context.
EM_JS(int, mentorel_audio_open, (void* device), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var ctx;
    try {
        ctx = new Context();
    } catch (e) {
        return -1;
    }
    var audio = {ctx : ctx, device : device, clips : [], voices : new Map(), closed : false};
    // Browsers hold a context suspended until the person touches the page or presses a key.
    var gestures = [ "pointerdown", "touchstart", "mousedown", "keydown" ];
    var resume = function() {
        if (ctx.state != "suspended") return;
        var p = ctx.resume();
        if (p && p.catch) p.catch(function(){});
    };
    gestures.forEach(function(g) { window.addEventListener(g, resume, true); });
    audio.unlisten = function() {
        gestures.forEach(function(g) { window.removeEventListener(g, resume, true); });
    };
    // A voice the browser will not start is dropped: nothing thrown here may reach the frame.
    audio.start = function(channel, buffer) {
        var voice = audio.voices.get(channel);
        if (!voice || voice.source) return;
        try {
            audio.connect(channel, voice, buffer);
        } catch (e) {
            audio.voices.delete(channel);
        }
    };
    audio.connect = function(channel, voice, buffer) {
        var source = ctx.createBufferSource();
        source.buffer = buffer;
        source.loop = voice.loop;
        var gain = ctx.createGain();
        gain.gain.value = voice.volume;
        source.connect(gain);
        var out = gain;
        if (ctx.createStereoPanner) {
            out = ctx.createStereoPanner();
            out.pan.value = voice.pan;
            gain.connect(out);
        }
        out.connect(ctx.destination);
        source.onended = function() {
            out.disconnect();
            if (audio.voices.get(channel) == voice) audio.voices.delete(channel);
        };
        voice.source = source;
        source.start();
    };
    Module.audio = audio;
    return 1;
});

EM_JS(void, mentorel_audio_close, (), {
    var audio = Module.audio;
    if (!audio) return;
    audio.closed = true;
    audio.unlisten();
    audio.voices.forEach(function(voice) {
        if (voice.source) voice.source.onended = null;
        try {
            if (voice.source) voice.source.stop();
        } catch (e) {
        }
    });
    audio.voices.clear();
    try {
        var p = audio.ctx.close();
        if (p && p.catch) p.catch(function(){});
    } catch (e) {
    }
    Module.audio = null;
});

// Decodes a clip's bytes; a clip the browser cannot decode is reported back once and stays silent.
EM_JS(void, mentorel_audio_decode, (int clip, const char* path, const unsigned char* bytes, int size), {
    var audio = Module.audio;
    var entry = {path : UTF8ToString(path), buffer : null, failed : false, waiting : []};
    audio.clips[clip] = entry;
    var refuse = function() {
        if (entry.failed || audio.closed) return;
        entry.failed = true;
        entry.waiting.forEach(function(channel) { audio.voices.delete(channel); });
        entry.waiting = [];
        _mentorel_audio_refused(audio.device, clip);
    };
    var ready = function(buffer) {
        if (audio.closed) return;
        entry.buffer = buffer;
        entry.waiting.forEach(function(channel) { audio.start(channel, buffer); });
        entry.waiting = [];
    };
    try {
        // Older browsers answer through the callbacks only, newer ones through the promise as well.
        var p = audio.ctx.decodeAudioData(HEAPU8.slice(bytes, bytes + size).buffer, ready, refuse);
        if (p && p.catch) p.catch(function(){});
    } catch (e) {
        setTimeout(refuse, 0);
    }
});

EM_JS(void, mentorel_audio_play, (int clip, int channel, int loop, double volume, double pan), {
    var audio = Module.audio;
    var entry = audio.clips[clip];
    if (!entry || entry.failed) return;
    audio.voices.set(channel, {clip : entry.path, loop : !!loop, volume : volume, pan : pan, source : null});
    if (entry.buffer)
        audio.start(channel, entry.buffer);
    else
        entry.waiting.push(channel);
});

EM_JS(void, mentorel_audio_stop, (int channel), {
    var audio = Module.audio;
    var voice = audio.voices.get(channel);
    if (!voice) return;
    audio.voices.delete(channel);
    if (!voice.source) return;  // still waiting for its clip: it never starts
    try {
        voice.source.stop();
    } catch (e) {
    }
});

namespace scene {
namespace {

class BrowserAudio : public AudioDevice {
public:
    explicit BrowserAudio(DebugLog& log) : log_(log) {}
    ~BrowserAudio() override { mentorel_audio_close(); }

    // Opens the page's context; false (with the reason logged) when there is none.
    bool open() {
        int opened = mentorel_audio_open(this);
        if (opened == 0) log_.write("sound: the browser has no Web Audio; sounds stay silent");
        if (opened < 0) log_.write("sound: the browser refused an audio context; sounds stay silent");
        return opened > 0;
    }

    int play(const std::string& path, const std::string& bytes, bool loop, float volume, float pan) override {
        int clip = load(path, bytes);
        if (clip < 0) return -1;
        int channel = nextChannel_;
        nextChannel_ = nextChannel_ == INT_MAX ? 0 : nextChannel_ + 1;
        // Full pan keeps a little of the far side, as on the desktop.
        mentorel_audio_play(clip, channel, loop, std::clamp(volume, 0.0f, 1.0f),
                            std::clamp(pan, -0.8f, 0.8f));
        return channel;
    }

    void stop(int channel) override {
        if (channel >= 0) mentorel_audio_stop(channel);
    }

    // The browser could not decode a clip: it is told once and not tried again.
    void refused(int clip) {
        for (auto& [path, id] : clips_) {
            if (id != clip) continue;
            log_.write("sound: the browser cannot decode " + path + "; it stays silent");
            id = -1;
        }
    }

private:
    // The clip's id on the page, its bytes handed over for decoding the first time; -1 when it cannot play.
    int load(const std::string& path, const std::string& bytes) {
        if (auto it = clips_.find(path); it != clips_.end()) return it->second;
        if (bytes.empty()) {
            log_.write("sound: cannot read " + path + "; it stays silent");
            return clips_[path] = -1;
        }
        int clip = static_cast<int>(clips_.size());
        mentorel_audio_decode(clip, path.c_str(), reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()));
        return clips_[path] = clip;
    }

    DebugLog& log_;
    std::map<std::string, int> clips_;
    int nextChannel_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> openBrowserAudio(DebugLog& log) {
    auto device = std::make_unique<BrowserAudio>(log);
    if (!device->open()) return nullptr;
    return device;
}

}  // namespace scene

// Called by the page when a clip's decoding fails.
extern "C" EMSCRIPTEN_KEEPALIVE void mentorel_audio_refused(void* device, int clip) {
    static_cast<scene::BrowserAudio*>(device)->refused(clip);
}
