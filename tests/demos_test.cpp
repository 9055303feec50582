// The lesson demonstrations on small fixture scenes (spawning, rotation, hair, animation, timer, slider)
// and the sound board on its lesson panels.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "demos/Caption.h"
#include "demos/HairChange.h"
#include "demos/InstantiateScript.h"
#include "demos/PlayAnimation.h"
#include "demos/RotateTo254Objects.h"
#include "demos/TimerScene260.h"
#include "fixture.h"
#include "platform/physics.h"

namespace {

using testing_support::Fixture;

// Three templates and a fourth that must never be copied, under a hidden holder; copies go under Drops.
constexpr const char* kSpawner = R"(
nodes:
  - name: Templates
    active: false
    children:
      - {name: T0, euler: [0, 0, 30], body: {}, components: [{type: DestroyYourSelf}]}
      - {name: T1, body: {shape: circle}, components: [{type: DestroyYourSelf}]}
      - {name: T2, body: {}, components: [{type: DestroyYourSelf}]}
      - {name: T3, body: {}, components: [{type: DestroyYourSelf}]}
  - name: Floor
    tag: Destroy
    rect: [0, 970, 1920, 20]
    body: {type: static}
  - name: Drops
  - name: Spawner
    components:
      - {type: InstantiateScript, myObjects: [Templates/T0, Templates/T1, Templates/T2, Templates/T3],
         thiswillbeparent: Drops}
)";

size_t copies(Fixture& f) {
    return f.node("Drops").childCount();
}

TEST(Spawner, ColumnsRunFrom100To1819AndOnlyTheFirstThreeTemplatesAreCopied) {
    Fixture f;
    f.engine->seed(20240605);
    f.load(kSpawner);
    auto& spawner = f.component<demos::InstantiateScript>("Spawner");
    for (int i = 0; i < 12000; ++i) spawner.nesneYarat();
    std::map<std::string, int> templates;
    std::set<float> columns;
    for (const auto& c : f.node("Drops").children()) {
        ++templates[c->name()];
        columns.insert(std::round(c->position.x * 100 + 960));  // the column on the canvas, in pixels
        EXPECT_FLOAT_EQ(c->position.y, 7.6f);  // 1300 px up from the bottom edge: 7.6 units over the centre
        EXPECT_EQ(c->rotation.euler().z, 0);   // no rotation, whatever the template's
    }
    EXPECT_EQ(copies(f), 12000u);
    EXPECT_EQ(*columns.begin(), 100);
    EXPECT_EQ(*columns.rbegin(), 1819);
    EXPECT_EQ(templates.count("T3"), 0u);
    for (const char* t : {"T0", "T1", "T2"}) EXPECT_NEAR(templates[t], 4000, 250) << t;
}

TEST(Spawner, OneCopyAtOnceThenOnePerSecondOfScaledTimeAndNoDoublingAfterShowingAgain) {
    Fixture f;
    f.load(kSpawner);
    f.frames(1);
    EXPECT_EQ(copies(f), 1u);
    f.frames(60 * 3 + 6);  // 3.1 s
    EXPECT_EQ(copies(f), 4u);
    f.node("Spawner").setActive(false);
    f.frames(60);
    EXPECT_EQ(copies(f), 4u);
    f.node("Spawner").setActive(true);
    f.frames(60 * 2 + 6);  // the series starts over at once, and only one runs
    EXPECT_EQ(copies(f), 7u);

    Fixture slow;
    slow.engine->clock().setTimeScale(0.25);
    slow.load(kSpawner);
    slow.frames(1);
    EXPECT_EQ(copies(slow), 1u);
    slow.frames(60 * 3 + 48);  // 3.8 s of real time
    EXPECT_EQ(copies(slow), 1u);
    slow.frames(24);  // 4.2 s
    EXPECT_EQ(copies(slow), 2u);
    slow.frames(60 * 4);
    EXPECT_EQ(copies(slow), 3u);
}

TEST(Spawner, CopiesFallOntoTheDestroyFloorAndNeverPileUp) {
    Fixture f;
    f.engine->setPhysics(std::make_unique<scene::Physics2D>(*f.engine));
    f.load(kSpawner);
    size_t most = 0;
    for (int s = 0; s < 12; ++s) {
        f.frames(60);
        most = std::max(most, copies(f));
    }
    // From 7.6 m above the centre to the floor at 4.4 m below it takes about 1.6 s: never more than two
    // copies are on their way.
    EXPECT_LE(most, 2u);
    EXPECT_GE(most, 1u);
}

TEST(Rotation, EachStepTurnsAboutTheOwnAxesAndShowsWholeDegrees) {
    Fixture f;
    f.load(R"yaml(
nodes:
  - name: Cube
    components: [{type: RotateTo254Objects, euler: true, myText: Angles}]
  - name: Plain
    components: [{type: RotateTo254Objects, myText: Angles}]
  - name: Angles
    label: {text: "Current Values: ({0}, {1}, {2})"}
)yaml");
    auto& shown = f.component<demos::RotateTo254Objects>("Cube");
    auto& hidden = f.component<demos::RotateTo254Objects>("Plain");
    // Start each cube half a step short of the wanted angles, so the step lands on them.
    scene::Quaternion half = scene::Quaternion::fromEuler(0.5, 0.5, 0.5);
    scene::Quaternion undo{half.w, -half.x, -half.y, -half.z};
    struct Case {
        double x, y, z;
        const char* text;
    } cases[] = {{12.4, 35.0, 6.6, "Current Values: (12, 35, 7)"},
                 {359.6, 120.5, 0.2, "Current Values: (360, 121, 0)"}};
    for (const Case& c : cases) {
        f.node("Cube").rotation = scene::Quaternion::fromEuler(c.x, c.y, c.z) * undo;
        f.node("Plain").rotation = f.node("Cube").rotation;
        f.engine->runFrame(0.02);
        EXPECT_NEAR(shown.myEuler.x, c.x, 1e-3);
        EXPECT_NEAR(shown.myEuler.y, c.y, 1e-3);
        EXPECT_NEAR(shown.myEuler.z, c.z, 1e-3);
        EXPECT_EQ(f.node("Angles").label->text(), c.text);
        f.engine->scene().find("Cube")->component<demos::RotateTo254Objects>()->euler = false;
        f.engine->runFrame(0.02);  // without euler the node turns and the angles are read, the label stays
        EXPECT_EQ(f.node("Angles").label->text(), c.text);
        EXPECT_NEAR(hidden.myEuler.x, f.node("Plain").rotation.euler().x, 1e-6);
        shown.euler = true;
    }
}

TEST(Rotation, EulerReadBackInvertsTheTurnOrderAndFoldsTheGimbalCaseIntoY) {
    struct Case {
        double x, y, z, ex, ey, ez;
    } cases[] = {
        {10, 20, 30, 10, 20, 30}, {300, 200, 100, 300, 200, 100}, {-10, 370, 0, 350, 10, 0},
        {90, 30, 10, 90, 20, 0},  {270, 30, 10, 270, 40, 0},      {180, 0, 0, 0, 180, 180},
    };
    for (const Case& c : cases) {
        scene::Vec3 e = scene::Quaternion::fromEuler(c.x, c.y, c.z).euler();
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        EXPECT_NEAR(e.x, c.ex, 1e-3);
        EXPECT_NEAR(e.y, c.ey, 1e-3);
        EXPECT_NEAR(e.z, c.ez, 1e-3);
    }
    // About the node's own x axis after a quarter turn about y, not about the world's x axis.
    scene::Vec3 own = scene::Quaternion::fromEuler(0, 90, 0).rotatedAboutOwnAxes(10, 0, 0).euler();
    EXPECT_NEAR(own.x, 10, 1e-3);
    EXPECT_NEAR(own.y, 90, 1e-3);
    EXPECT_NEAR(own.z, 0, 1e-3);
}

constexpr const char* kHair = R"(
nodes:
  - name: Head
    components: [{type: HairChange, Hair: [Head/H0, Head/H1, Head/H2]}]
    children:
      - {name: H0}
      - {name: H1, active: false}
      - {name: H2, active: false}
  - name: Bald
    components: [{type: HairChange, Hair: [Bald/Only]}]
    children: [{name: Only, active: false}]
)";

TEST(HairChange, ShowsExactlyTheChosenElementAndIgnoresAnIndexOutsideTheSet) {
    struct Case {
        int num;
        std::vector<bool> shown;
        bool logged;
    } cases[] = {{2, {false, false, true}, false},
                 {0, {true, false, false}, false},  // the one already shown stays
                 {3, {true, false, false}, true},
                 {-1, {true, false, false}, true}};
    for (const Case& c : cases) {
        Fixture f;
        f.load(kHair);
        f.component<demos::HairChange>("Head").ChangeHair(c.num);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(f.node("Head/H" + std::to_string(i)).activeSelf(), c.shown[i]) << c.num;
        EXPECT_EQ(f.log.all().size(), c.logged ? 1u : 0u) << c.num;
    }
    Fixture f;
    f.load(kHair);
    f.component<demos::HairChange>("Bald").ChangeHair(0);
    EXPECT_TRUE(f.node("Bald/Only").activeSelf());
}

constexpr const char* kCharacter = R"(
nodes:
  - name: Player
    sprite: {sprite: still-0}
    animator:
      enabled: false
      states:
        - {name: walk, frames: [walk-0, walk-1, walk-2, walk-3], rate: 8}
        - {name: jump, frames: [jump-0, jump-1], rate: 4, loop: false}
    components:
      - {type: PlayAnimation, Ani: Player, Spr: [still-0, still-1], sprR: Player}
)";

TEST(PlayAnimation, PlaysAStateFromItsStartAndSwitchesToAStillSprite) {
    Fixture f;
    f.load(kCharacter);
    scene::Node& player = f.node("Player");
    auto& demo = f.component<demos::PlayAnimation>("Player");
    EXPECT_EQ(scene::shownSprite(player), "still-0");
    f.frames(30);
    demo.PlayAni("walk");  // while disabled: enabled, from the start
    EXPECT_TRUE(player.animator->enabled());
    EXPECT_EQ(player.animator->state(), "walk");
    EXPECT_EQ(scene::shownSprite(player), "walk-0");
    f.frames(16);  // 0.27 s at 8 frames a second
    EXPECT_EQ(scene::shownSprite(player), "walk-2");
    f.frames(30);  // a looping state starts over
    EXPECT_EQ(scene::shownSprite(player), "walk-2");
    demo.PlayAni("jump");
    f.frames(120);
    EXPECT_EQ(scene::shownSprite(player), "jump-1");  // holds its last frame

    demo.ChangeSpr(1);
    EXPECT_FALSE(player.animator->enabled());
    EXPECT_EQ(player.animator->normalizedTime(), 0);
    EXPECT_EQ(scene::shownSprite(player), "still-1");

    demo.PlayAni("walk");
    f.frames(16);
    demo.onlySpr = true;
    demo.ChangeSpr(0);  // the sprite only: the player runs on and keeps showing its frames
    EXPECT_EQ(player.sprite->sprite, "still-0");
    EXPECT_TRUE(player.animator->enabled());
    EXPECT_EQ(scene::shownSprite(player), "walk-2");

    demo.ChangeSpr(2);
    demo.PlayAni("run");
    EXPECT_EQ(player.sprite->sprite, "still-0");
    EXPECT_EQ(player.animator->state(), "walk");
    EXPECT_EQ(f.log.all().size(), 2u);
}

TEST(TimerScene260, FontSizeAndAreaFollowTheScreenWidthAtCreation) {
    struct Case {
        int width, height, fontSize;
    } cases[] = {{1920, 1080, 108}, {1080, 1920, 60}, {1079, 1920, 60}, {199, 100, 0}};
    for (const Case& c : cases) {
        Fixture f;
        f.engine->gui().screenWidth = c.width;
        f.engine->gui().screenHeight = c.height;
        f.load("nodes: [{name: Clock, components: [{type: TimerScene260}]}]");
        f.engine->gui().screenWidth = 640;  // a later change of size changes nothing
        f.frames(1);
        ASSERT_EQ(f.engine->gui().draws().size(), 1u);
        const scene::GuiDraw& d = f.engine->gui().draws()[0];
        EXPECT_EQ(d.style.fontSize, c.fontSize) << c.width;
        EXPECT_EQ(d.style.alignment, scene::TextAlign::MiddleCenter);
        EXPECT_EQ(d.rect.x, 10);
        EXPECT_EQ(d.rect.y, c.height * 3 / 10);
        EXPECT_EQ(d.rect.w, c.width - 20);
        EXPECT_EQ(d.rect.h, c.height * 9 / 50);
    }
}

TEST(TimerScene260, LabelShowsScaledTimeInItsCaptionsPatternAndTheButtonsSwitchTheScale) {
    auto label = [](Fixture& f) { return f.engine->gui().draws().at(0).text; };
    {
        Fixture f;  // without a caption, the English pattern
        f.load("nodes: [{name: Clock, components: [{type: TimerScene260}]}]");
        f.engine->runFrame(3.14159);
        EXPECT_EQ(label(f), "Time: 3.14");
        auto& timer = f.component<demos::TimerScene260>("Clock");
        timer.EditTimeScale();
        timer.EditTimeScale();
        f.frames(60);
        EXPECT_EQ(label(f), "Time: 3.39");  // a quarter of a second in one real second
        timer.EditTimeScale2();
        timer.EditTimeScale2();
        f.frames(60);
        EXPECT_EQ(label(f), "Time: 4.39");
        EXPECT_EQ(f.engine->clock().timeScale(), 1);
    }
    Fixture f;
    f.load(R"(
nodes:
  - name: Clock
    components: [{type: TimerScene260, caption: Clock/Caption}]
    children: [{name: Caption, active: false, text: {text: "Süre: {0,00}"}}]
)");
    f.engine->runFrame(3.14159);
    EXPECT_EQ(label(f), "Süre: 3,14");
}

TEST(OneShotForButtons, SliderValueIsWrittenAsAWholeNumberInTheLabelsPattern) {
    constexpr const char* kSlider = R"(
nodes:
  - name: HP
    text: {text: "PATTERN"}
  - name: Slider
    slider: {min: 0, max: 100, value: 50, onChange: [{call: oneShotForButtons.sliderFunc}]}
    components: [{type: oneShotForButtons, sliderYazi: HP}]
)";
    struct Case {
        const char* pattern;
        float value;
        const char* start;
        const char* text;
    } cases[] = {{"My HP: {0}", 1, "My HP: 50", "My HP: 1"},
                 {"My HP: {0}", 83.7f, "My HP: 50", "My HP: 83"},  // cut, as int(hpSlider.value) is
                 {"My HP: {0}", 100, "My HP: 50", "My HP: 100"},
                 {"Canım: {0}", 0.5f, "Canım: 50", "Canım: 0"}};
    for (const Case& c : cases) {
        Fixture f;
        std::string scene = kSlider;
        scene.replace(scene.find("PATTERN"), 7, c.pattern);
        f.load(scene);
        f.frames(1);  // the value the slider starts with
        EXPECT_EQ(f.node("HP").text->text, c.start);
        f.node("Slider").slider->set(c.value);
        EXPECT_EQ(f.node("HP").text->text, c.text);
    }
}

TEST(Caption, PlaceholdersTakeWholeNumbersOrTheDecimalsAndSeparatorTheyShow) {
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"({0}, {1}, {2})", "(12, 36, -3)"},               // whole, rounded half away from zero
        {"Time: {0.00}", "Time: 12.35"},                   // two decimals, a point
        {"Süre: {0,00}", "Süre: 12,35"},                   // two decimals, a comma
        {"{1,0} / {2.000}", "35,5 / -2.500"},              // any count of decimals
        {"{3} {x} {0.0a} {} {0", "{3} {x} {0.0a} {} {0"},  // no value, or not a placeholder: kept
        {"no placeholder", "no placeholder"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(demos::fillCaption(c.pattern, {12.345, 35.5, -2.5}), c.text) << c.pattern;
}
}  // namespace

namespace {

using SoundLessons = testing_support::MainSceneDriver;

size_t voicesOf(const std::string& sounds, const std::string& clip) {
    size_t n = 0;
    for (size_t at = sounds.find("\"clip\": \"" + clip + "\""); at != std::string::npos;
         at = sounds.find("\"clip\": \"" + clip + "\"", at + 1))
        ++n;
    return n;
}

// The sound board on the sound lesson panels: each button does what its row says, as the driver hears it.
TEST_F(SoundLessons, TheBoardPlaysStopsPlaysOnceAndPlaysAtAPointAndLeavingThePanelStopsIt) {
    run("tap Canvas/FirstLaunchChooser/English");
    run("call indexSetET.setEt 57");
    run("call PassiveTreeMultiLanguage.atanacakFonksiyon 57");
    ASSERT_EQ(aktifSahneIndexi, 165);
    const std::string board = "Canvas/Tutorial/165/Demo";
    auto status = [&] { return node(board + "/Status").label->text(); };
    run("frame 2");
    EXPECT_EQ(run("sounds"), R"({"sounds": []})");
    EXPECT_EQ(status(), "isPlaying(): false");

    // play(): the music loops from the board's centre (1.8 units over the scene's), straight ahead of the
    // listener.
    EXPECT_EQ(run("tap " + board + "/Play"), R"({"ok": true})");
    run("frame 1");
    std::string heard = run("sounds");
    EXPECT_NE(heard.find(R"({"clip": "music", "at": [0, 1.79999995, 0], "pan": 0,)"), std::string::npos)
        << heard;
    EXPECT_NE(heard.find(R"("loop": true)"), std::string::npos) << heard;
    EXPECT_EQ(status(), "isPlaying(): true");

    // playOnce(): a coin on top; the music goes on after the coin is over.
    run("tap " + board + "/PlayOnce");
    run("tap " + board + "/PlayOnce");
    heard = run("sounds");
    EXPECT_EQ(voicesOf(heard, "coin"), 2u) << heard;
    EXPECT_EQ(voicesOf(heard, "music"), 1u) << heard;
    run("wait 0.5");
    heard = run("sounds");
    EXPECT_EQ(voicesOf(heard, "coin"), 0u) << heard;
    EXPECT_EQ(voicesOf(heard, "music"), 1u) << heard;

    // play() again starts over instead of adding a second music voice.
    run("tap " + board + "/Play");
    EXPECT_EQ(voicesOf(run("sounds"), "music"), 1u);

    // playAt(): a boom where the enemy stands, left of the listener.
    run("tap " + board + "/PlayAtPoint");
    heard = run("sounds");
    EXPECT_NE(heard.find(R"({"clip": "boom", "at": [-5.30000019, 0.649999976, 0], "pan": -0.55)"),
              std::string::npos)
        << heard;

    // stop(): the music ends, and the label says so.
    run("tap " + board + "/Stop");
    run("frame 1");
    EXPECT_EQ(voicesOf(run("sounds"), "music"), 0u);
    EXPECT_EQ(status(), "isPlaying(): false");

    // Music left playing does not follow the learner to the next panel.
    run("tap " + board + "/Play");
    run("call newPanelController.sagaGec");
    ASSERT_EQ(aktifSahneIndexi, 166);
    EXPECT_EQ(voicesOf(run("sounds"), "music"), 0u);

    // The play-at-a-point lesson has the same board.
    for (int i = 0; i < 4; ++i) run("call newPanelController.sagaGec");
    ASSERT_EQ(aktifSahneIndexi, 170);
    run("wait 1");  // the first boom (0.9 s) is over
    EXPECT_EQ(run("sounds"), R"({"sounds": []})");
    run("tap Canvas/Tutorial/170/Demo/PlayAtPoint");
    heard = run("sounds");
    EXPECT_EQ(voicesOf(heard, "boom"), 1u) << heard;
    EXPECT_NE(heard.find(R"("at": [-5.30000019, 0.649999976, 0])"), std::string::npos) << heard;
}

}  // namespace

namespace {

// The demos' captions and the labels they write into, on their lesson panels, in the learner's language.
class DemoPanels : public testing_support::MainSceneDriver {
protected:
    void checkPanels(const std::string& language) {
        bool turkish = language == "Turkish";
        run("tap Canvas/FirstLaunchChooser/" + language);
        auto open = [&](int topic, int panel) {
            run("call indexSetET.setEt " + std::to_string(topic));
            run("call PassiveTreeMultiLanguage.atanacakFonksiyon " + std::to_string(topic));
            ASSERT_EQ(aktifSahneIndexi, panel);
            run("frame 2");
        };
        auto label = [&](const std::string& path) { return node(path).label->text(); };

        open(59, 125);
        EXPECT_EQ(label("Canvas/Tutorial/125/Demo/Walk"), turkish ? "Yürü" : "Walk");
        EXPECT_EQ(label("Canvas/Tutorial/125/Demo/Still0"), turkish ? "Duruş 1" : "Pose 1");
        open(62, 136);
        run("call newPanelController.sagaGec");
        EXPECT_EQ(node("Canvas/Tutorial/137/Demo/Caption").text->text, turkish ? "Ses" : "Sound");
        open(65, 150);
        const std::string difficulty = "Canvas/Tutorial/150/Demo/Difficulty";
        EXPECT_EQ(node(difficulty).text->text, turkish ? "Düşük" : "Low");
        run("tap " + difficulty);
        run("choose " + difficulty + " 1");
        EXPECT_EQ(node(difficulty).text->text, turkish ? "Orta" : "Medium");
        open(63, 140);
        EXPECT_EQ(node("Canvas/Tutorial/140/Demo/HP").text->text, turkish ? "Canım: 50" : "My HP: 50");
        open(69, 254);
        EXPECT_TRUE(std::regex_match(label("Canvas/Tutorial/254/Demo/Angles"),
                                     std::regex(turkish ? R"(Güncel Değerler: \(\d+, \d+, \d+\))"
                                                        : R"(Current Values: \(\d+, \d+, \d+\))")))
            << label("Canvas/Tutorial/254/Demo/Angles");
        open(80, 260);
        run("wait 1.5");
        std::string shown;
        for (const scene::GuiDraw& d : app_->engine().gui().draws()) shown += d.text + "|";
        EXPECT_TRUE(std::regex_search(
            shown, std::regex(turkish ? R"((^|\|)Süre: \d+,\d\d\|)" : R"((^|\|)Time: \d+\.\d\d\|)")))
            << shown;
        open(66, 152);
        run("call newPanelController.sagaGec");
        run("type Canvas/Tutorial/153/Demo/Name Ada");
        EXPECT_EQ(node("Canvas/Tutorial/153/Demo/Greeting").text->text,
                  turkish ? "Merhaba, Ada" : "Hello, Ada");
        open(74, 286);
        EXPECT_EQ(label("Canvas/Tutorial/286/Demo/Hair0Button"), turkish ? "Saç 1" : "Hair 1");
    }
};

TEST_F(DemoPanels, CaptionsAndValueLabelsAreEnglishForAnEnglishLearner) {
    checkPanels("English");
}

TEST_F(DemoPanels, CaptionsAndValueLabelsAreTurkishWithADecimalCommaForATurkishLearner) {
    checkPanels("Turkish");
}

}  // namespace
