// Sound on the generated clips: reading WAV files, voices that end with their clip, sources, the one log
// line for a clip that cannot play, and the driver's report of what is playing.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/driver.h"
#include "fixture.h"
#include "platform/mixer_audio.h"
#include "platform/speech_espeak.h"
#include "progress/progress.h"
#include "scene/audio.h"
#include "scene/log.h"
#include "scene/speech.h"
#include "shell/accessibility.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Fixture;

std::string soundDir() {
    return app::defaultContentDir() + "/sounds";
}

TEST(Sound, ReadsTheGeneratedClipsAndRefusesWhatIsNoPcmWav) {
    scene::WavInfo w;
    std::string why;
    ASSERT_TRUE(scene::readWavInfo(soundDir() + "/coin.wav", w, why)) << why;
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 22050);
    EXPECT_EQ(w.bits, 16);
    EXPECT_NEAR(w.seconds, 0.33, 0.001);

    fs::path dir = fs::temp_directory_path() / "mentorel-sound-test";
    fs::create_directories(dir);
    // A mono 16-bit clip at 22050 Hz whose header declares what it likes: the RIFF length beyond the file's
    // (by `riffExtra`), a data length, and a byte rate.
    auto wav = [](uint32_t riffExtra, uint32_t dataDeclared, size_t dataHeld, uint32_t byteRate) {
        auto le32 = [](uint32_t v) {
            return std::string{char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255), char(v >> 24)};
        };
        std::string fmt =
            std::string("\x01\0\x01\0", 4) + le32(22050) + le32(byteRate) + std::string("\x02\0\x10\0", 4);
        std::string body =
            "WAVEfmt " + le32(16) + fmt + "data" + le32(dataDeclared) + std::string(dataHeld, '\0');
        return "RIFF" + le32(static_cast<uint32_t>(body.size()) + riffExtra) + body;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"text", "hello, not a sound", "not a WAV file"},
        {"cut", std::string("RIFF\x08\0\0\0WAVEfmt ", 16), "no sound data in it"},
        {"float",
         std::string("RIFF\x1c\0\0\0WAVEfmt \x10\0\0\0\x03\0\x01\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x20\0",
                     36),
         "not plain PCM"},
        // Headers that claim more than the file holds, or a format at odds with itself, are refused.
        {"data past the end", wav(0, 0xFFFFFFF0u, 4000, 44100),
         "its 'data' chunk declares 4294967280 bytes, 4000 follow in the file"},
        {"riff past the end", wav(1000, 4000, 4000, 44100),
         "its header declares 5044 bytes, the file has 4044"},
        {"byte rate", wav(0, 4000, 4000, 4000),
         "its format declares 4000 bytes a second and 2 a frame, where its rate and sample size make 44100 "
         "and 2"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        EXPECT_FALSE(scene::readWavInfo((dir / c.name).string(), w, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    EXPECT_FALSE(scene::readWavInfo((dir / "absent").string(), w, why));
    EXPECT_EQ(why, "no such file");
    fs::remove_all(dir);
}

TEST(Sound, VoicesEndWithTheirClipAndABadClipIsToldOnce) {
    scene::DebugLog log(false);
    scene::Sound sound(log, soundDir());
    sound.setListener({960, 0, 0});
    sound.playAt("boom", {1920, 0, 0});
    ASSERT_EQ(sound.voices().size(), 1u);
    EXPECT_FLOAT_EQ(sound.voices()[0].pan, 1) << "far right of the listener";
    sound.update(0.5);
    EXPECT_EQ(sound.voices().size(), 1u);
    sound.update(0.5);  // the clip lasts 0.9 s
    EXPECT_TRUE(sound.voices().empty());

    for (const char* bad : {"missing", "missing", "../sounds/coin", ""}) sound.playAt(bad, {});
    EXPECT_TRUE(sound.voices().empty());
    EXPECT_EQ(log.all(), (std::vector<std::string>{
                             "sound: cannot play 'missing' (" + soundDir() + "/missing.wav: no such file)",
                             "sound: cannot play '../sounds/coin' (not a plain clip name)",
                             "sound: cannot play '' (not a plain clip name)"}));
}

TEST(Sound, SourcesPlayStopLoopAndStopWhenDisabled) {
    Fixture f;
    f.engine->sound().setFolder(soundDir());
    f.load(R"(
nodes:
  - name: Radio
    position: [100, 0, 0]
    components: [{type: SoundSource, clip: music, loop: true, playOnStart: true}]
  - name: Coin
    components: [{type: SoundSource, clip: coin}]
)");
    auto& radio = f.component<scene::SoundSource>("Radio");
    auto& coin = f.component<scene::SoundSource>("Coin");
    f.frames(1);
    EXPECT_TRUE(radio.isPlaying());
    f.frames(600);  // ten seconds: a looping clip goes on
    EXPECT_TRUE(radio.isPlaying());

    coin.play();
    coin.playOnce("jump");
    EXPECT_EQ(f.engine->sound().voices().size(), 3u);
    coin.play();  // starts over: still one voice of its own
    EXPECT_EQ(f.engine->sound().voices().size(), 3u);
    f.frames(30);  // half a second: the coin (0.33 s) and the jump (0.22 s) are over
    EXPECT_FALSE(coin.isPlaying());
    EXPECT_EQ(f.engine->sound().voices().size(), 1u);

    f.node("Radio").setActive(false);
    EXPECT_FALSE(radio.isPlaying());
    EXPECT_TRUE(f.engine->sound().voices().empty());
}

using SoundDriver = testing_support::MainSceneDriver;

TEST_F(SoundDriver, TheSoundsCommandReportsWhatIsPlaying) {
    EXPECT_EQ(run("sounds"), R"({"sounds": []})");
    app_->engine().sound().playAt("coin", {0.5f, 0.25f, 0});
    // No listener in the main scene: the ears stay at the origin.
    EXPECT_EQ(run("sounds"),
              R"({"sounds": [{"clip": "coin", "at": [0.5, 0.25, 0], "pan": 0.0520833321, "loop": false, )"
              R"("remaining": 0.329977324}]})");
}

// The sound output is opened only once a lesson with a sound source comes near (it is the panel ahead),
// not at launch.
TEST(Sound, TheOutputIsPreparedWhenALessonWithSoundIsNext) {
    struct Counting : scene::AudioDevice {
        explicit Counting(int& n) : prepared(n) {}
        int play(const std::string&, const std::string&, bool, float, float) override { return -1; }
        void stop(int) override {}
        void prepare() override { ++prepared; }
        int& prepared;
    };
    app::AppOptions options;
    options.headless = true;
    options.inMemoryStore = true;
    options.echoLog = false;
    app::App app(options);
    int prepared = 0;
    app.engine().sound().setDevice(std::make_unique<Counting>(prepared));
    auto& engine = app.engine();
    engine.scene().find("Canvas/FirstLaunchChooser/English")->button->onClick.fire();
    for (int i = 0; i < 30; ++i) app.frame();
    EXPECT_EQ(prepared, 0) << "the first panels hold no sound";

    auto holdsSound = [](const scene::Node& n, auto& self) -> bool {
        if (n.component<scene::SoundSource>()) return true;
        for (const auto& child : n.children())
            if (self(*child, self)) return true;
        return false;
    };
    int withSound = -1;
    const auto& panels = engine.scene().find("Canvas/Tutorial")->children();
    for (size_t i = 0; i < panels.size() && withSound < 0; ++i)
        if (holdsSound(*panels[i], holdsSound)) withSound = static_cast<int>(i);
    ASSERT_GT(withSound, 0);
    progress::Progress(app.store()).setSavedDialogue(withSound - 1);
    engine.requestReload(0);
    app.frame();
    app.frame();
    EXPECT_EQ(prepared, 1) << "panel " << withSound << " is next";
}

// SDL's audio driver for one test: "dummy" plays into nothing at the pace of a real card.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

// A window run's app opens no sound output while it starts: a lesson with sound asks for it, and the first
// clip waits for it, or opens it itself when nothing asked; closing the window opens nothing.
TEST(MixerAudio, OpensOnlyWhenAskedAndPlaysOnceOpen) {
    AudioDriver driver("dummy");
    {
        scene::DebugLog log(false);
        auto device = scene::openMixerAudio(log);
        device->finishPreparing();  // as the window does when it closes
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "waiting for an output nothing asked for opens none";
    }
    for (bool askedFirst : {true, false}) {
        app::AppOptions options;
        options.headless = false;
        options.inMemoryStore = true;
        options.echoLog = false;
        app::App app(options);
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "no audio on the way to the first frame";
        scene::Sound& sound = app.engine().sound();
        if (askedFirst) sound.prepareDevice();
        sound.playAt("music", {});
        ASSERT_EQ(sound.voices().size(), 1u);
        int channel = sound.voices()[0].channel;
        ASSERT_GE(channel, 0) << (askedFirst ? "after opening in the background" : "opened by the clip");
        EXPECT_EQ(Mix_Playing(channel), 1);
        sound.stop(sound.voices()[0].id);
        EXPECT_EQ(Mix_Playing(channel), 0);
        sound.finishPreparingDevice();
        for (const std::string& line : app.log().all()) EXPECT_NE(line.rfind("sound:", 0), 0u) << line;
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "closed with the app";
}

TEST(MixerAudio, WithoutAnOutputSaysSoOnceAndStaysSilent) {
    AudioDriver driver("no-such-driver");
    scene::DebugLog log(false);
    { auto unused = scene::openMixerAudio(log); }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "a device never asked opens nothing";
    EXPECT_TRUE(log.all().empty());

    auto device = scene::openMixerAudio(log);
    device->prepare();
    device->finishPreparing();
    EXPECT_EQ(device->play(soundDir() + "/coin.wav", "", false, 1, 0), -1);
    device->update();
    EXPECT_EQ(device->play(soundDir() + "/coin.wav", "", false, 1, 0), -1);
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_EQ(log.all()[0].rfind("sound: no audio device (", 0), 0u) << log.all()[0];
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

// The speaking thread alone: rows asked for faster than it makes them end on the newest, and the voice can
// go while a row is still being made.
TEST(SpokenGuide, RowsAskedForInARowEndOnTheNewestAndTheVoiceGoesMidRow) {
    AudioDriver driver("dummy");
    scene::DebugLog log(false);
    auto speech = scene::makeEspeakSpeech(true, log);
    const std::string rows[] = {"One.", "Two.", "Three, the last row asked for."};
    for (const std::string& row : rows) speech->say(row, "en");
    // A bounded wait for the speaking thread, not a timing.
    for (int i = 0; i < 10000 && speech->last().text != rows[2]; ++i) {
        speech->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(speech->last().text, rows[2]);
    EXPECT_GT(speech->last().samples, 0);
    speech->say("A row still being made when the voice goes.", "en");
    speech.reset();
    EXPECT_TRUE(log.all().empty()) << log.all().front();
}

// In a window the spoken guide makes its row on a thread of its own, off the frame that shows the row; a
// later frame plays it and only then is it the last utterance.
TEST(SpokenGuide, InAWindowRunTheRowIsMadeOffTheFrameAndSpokenOnALaterOne) {
    AudioDriver driver("dummy");
    app::AppOptions options;
    options.headless = false;
    options.inMemoryStore = true;
    options.echoLog = false;
    app::App app(options);
    app::Driver commands(app);
    bool quit = false;
    for (const char* line : {"tap Canvas/FirstLaunchChooser/English", "frame",
                             "call AccessibilitySettings.toggleSpeech", "tap Canvas/Tutorial/0/Forward"})
        commands.execute(line, quit);
    scene::Speech* speech = app.engine().service<scene::Speech>();
    ASSERT_NE(speech, nullptr);
    // Frames until the row has been made: a bounded wait for the speaking thread, not a timing.
    for (int i = 0; i < 10000 && speech->last().samples == 0; ++i) {
        app.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(speech->last().text, shell::spokenForm(testing_support::courseScript()->en[1]));
    EXPECT_EQ(speech->last().voice, "en");
    EXPECT_GT(speech->last().samples, 22050 / 2) << "some speech was made";
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_AUDIO)) << "and played";
    for (const std::string& line : app.log().all()) EXPECT_EQ(line.find("spoken guide"), std::string::npos);
}

}  // namespace
