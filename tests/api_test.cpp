// The scripting API as a learner's component uses it: vectors, placement, time, input, saved settings,
// math helpers, routines and timed calls, the callbacks, and reaching, making and loading things.
#include "scene/api.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "demos/ArrowPadKey.h"
#include "fixture.h"
#include "platform/physics.h"
#include "scene/interaction.h"

namespace {

using scene::Vec2;
using scene::Vec3;
using testing_support::Fixture;

void expectNear(const Vec3& got, const Vec3& want, float eps = 1e-4f) {
    // Compared part by part with a tolerance, because normalising and rotating leave rounding
    // errors. The rotation checks pass a wider eps than the default.
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

TEST(Vectors, ArithmeticShorthandsAndLengths) {
    struct Case {
        const char* what;
        Vec3 got, want;
    } cases[] = {
        {"sum", Vec3{0, 1, 0} + Vec3{2, 0, 0} * 0.5f, {1, 1, 0}},
        {"difference", Vec3{3, 4, 5} - Vec3{1, 1, 1}, {2, 3, 4}},
        {"scalar on the left", 2.0f * Vec3::one(), {2, 2, 2}},
        {"division", Vec3{2, 4, 6} / 2.0f, {1, 2, 3}},
        {"minus a shorthand", -Vec3::right(), Vec3::left()},
        {"down", -Vec3::up(), Vec3::down()},
        {"back", -Vec3::forward(), Vec3::back()},
        {"normalized", Vec3{3, 4, 0}.normalized(), {0.6f, 0.8f, 0}},
        {"zero stays zero", Vec3::zero().normalized(), {0, 0, 0}},
    };
    // The trace names the failing row. In the row that normalises a zero vector, a division by its
    // length would give NaN, which fails every EXPECT_NEAR.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(c.got, c.want);
    }
    Vec3 v{3, 4, 0};
    EXPECT_FLOAT_EQ(v.length(), 5);
    EXPECT_FLOAT_EQ(v.lengthSquared(), 25);
    EXPECT_FLOAT_EQ(Vec3::distance({1, 1, 1}, {4, 5, 1}), 5);
    // Index and name reach the same number: (3, 4, 0) becomes (3, 7, 0) here and (4, 7, 0) after
    // the addition.
    v[1] = 7;
    v += Vec3{1, 0, 0};
    EXPECT_EQ(v, (Vec3{4, 7, 0}));
    EXPECT_EQ(v[0], v.x);
    EXPECT_EQ(v[2], v.z);
    // Multiplication comes first: (3, -6) plus (0, 1) is (3, -5).
    Vec2 w = Vec2{1, -2} * 3.0f + Vec2{0, 1};
    EXPECT_EQ(w, (Vec2{3, -5}));
    EXPECT_FLOAT_EQ((Vec2{3, 4}).length(), 5);
}

TEST(Placement, TranslateRotateEulerAndLookAt) {
    Fixture f;
    f.load("nodes:\n  - name: Cube\n    position: [1, 2, 3]\n");
    scene::Node& cube = f.node("Cube");
    // Moves before any turn, while the cube's own axes and the world's still agree, so (1, 2, 3)
    // becomes (3, 2, 3) either way.
    cube.transform().translate(Vec3::right() * 2.0f);
    expectNear(cube.position, {3, 2, 3});
    // Two turns about the same axis must add up, 30 + 60 = 90, rather than the second replacing
    // the first.
    cube.transform().rotate(Vec3{0, 30, 0});
    cube.transform().rotate(Vec3{0, 60, 0});
    expectNear(cube.transform().euler(), {0, 90, 0}, 1e-3f);
    // Forward now points along x.
    expectNear(cube.rotation.apply(Vec3::forward()), Vec3::right());

    // Seen from the cube at (3, 2, 3), the targets lie along z, along negative x, straight up and
    // at a slant. Straight up is the delicate one, since the view direction is then parallel to
    // the usual up vector.
    struct Case {
        Vec3 target;
    } targets[] = {{{3, 2, 10}}, {{-5, 2, 3}}, {{3, 9, 3}}, {{6, -2, 7}}};
    for (const Case& c : targets) {
        cube.transform().lookAt(c.target);
        expectNear(cube.rotation.apply(Vec3::forward()), (c.target - cube.position).normalized(), 1e-3f);
    }
    // Written through transform() and read from the node: both must be the same value, not a copy.
    cube.transform().scale = Vec3{2, 2, 2};
    EXPECT_EQ(cube.scale, (Vec3{2, 2, 2}));
}

TEST(MathHelpers, LerpMaxMinPow) {
    // A quarter of the way from 10 to 20 is 10 + 0.25 * 10 = 12.5. The next two go past either end
    // and stay within the range.
    EXPECT_FLOAT_EQ(scene::Math::lerp(10, 20, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(scene::Math::lerp(10, 20, 2), 20);  // held at the end
    EXPECT_FLOAT_EQ(scene::Math::lerp(10, 20, -1), 10);
    // The two usual ways to keep a value in bounds: max stops a fall at 0, min stops a rise at
    // 100.
    EXPECT_EQ(scene::Math::max(3 - 5, 0), 0);
    EXPECT_FLOAT_EQ(scene::Math::min(95.0f + 10.0f, 100.0f), 100);
    EXPECT_FLOAT_EQ(scene::Math::pow(2, 3), 8);
    EXPECT_FLOAT_EQ(scene::Math::pow(1.5f, 2), 2.25f);
}

TEST(InputState, KeysButtonsAndAxes) {
    scene::Input in;
    // Works on a bare Input without an engine, so the end of a frame is marked by hand.
    in.press(scene::Key::Space);
    EXPECT_TRUE(in.key(scene::Key::Space));
    EXPECT_TRUE(in.keyDown(scene::Key::Space));
    // Jump answers to Space without a bindButton call, unlike Dash further down.
    EXPECT_TRUE(in.button("Jump"));
    // Ends the just-pressed state while the key stays held, which is what tells keyDown from key.
    in.endFrame();
    EXPECT_TRUE(in.key(scene::Key::Space));
    EXPECT_FALSE(in.keyDown(scene::Key::Space)) << "just pressed in one frame only";
    in.press(scene::Key::Space);  // still held: no second press
    EXPECT_FALSE(in.keyDown(scene::Key::Space));
    in.release(scene::Key::Space);
    EXPECT_FALSE(in.button("Jump"));
    // An unknown button reads as not pressed instead of failing.
    EXPECT_FALSE(in.button("NoSuchButton"));
    in.bindButton("Dash", {scene::Key::K});
    in.press(scene::Key::K);
    EXPECT_TRUE(in.button("Dash"));
    // A value of 3 is held to 1, and an axis nobody set reads 0.
    in.setAxis("Horizontal", 3);
    EXPECT_EQ(in.axis("Horizontal"), 1);
    EXPECT_EQ(in.axis("Vertical"), 0);
    scene::Key k;
    // ASSERT stops the test on failure, because k has no value until the lookup succeeds.
    ASSERT_TRUE(scene::keyFromName("Q", k));
    EXPECT_EQ(k, scene::Key::Q);
    EXPECT_STREQ(scene::keyName(scene::Key::Escape), "Escape");
    EXPECT_FALSE(scene::keyFromName("Other", k));
}

// A script that uses time, settings, routines and timed calls and writes what it sees to the log.
class Script : public scene::Component {
public:
    int spawned = 0;
    int routine = 0;
    // Starts two timed things side by side, a routine that waits twice and a single delayed call,
    // so the tests can see how their lines interleave in the log.
    void onStart() override {
        prefs().setInt("level", 3);
        prefs().setText("name", "Ada");
        routine = startRoutine(countdown());
        callLater([this] { explode(); }, 0.5);
    }
    // The part before the first co_await runs in the first frame; each wait then hands control
    // back to the engine until its second has passed.
    scene::Routine countdown() {
        log("3");
        co_await scene::waitSeconds(1);
        log("2");
        co_await scene::waitSeconds(1);
        log("Go!");
    }
    // Logs tenths of a second cut to a whole number, so a call at 0.5 s reads "boom at 5".
    void explode() { log("boom at " + std::to_string(static_cast<int>(time().sinceStart() * 10))); }
    void spawn() {
        // Cancels its own series from inside the call, which the repeating timer has to survive.
        if (++spawned == 3) cancelRepeat(&Script::spawn);
    }
};

struct ScriptFixture : Fixture {
    ScriptFixture() {
        // The type must be registered before load, since the scene text refers to it by name.
        registry.add<Script>("Script");
        load("nodes:\n  - name: S\n    rect: [0, 0, 10, 10]\n    components: [{type: Script}]\n");
    }
    Script& script() { return component<Script>("S"); }
};

TEST(Scripts, RoutinesAndTimedCallsRunOnScaledTime) {
    ScriptFixture f;
    f.frames(1);
    // One frame is enough to reach the first wait, so the later lines are still missing.
    EXPECT_EQ(f.log.all(), (std::vector<std::string>{"3"}));
    // When a resting loop has to run again, in scaled time: the timed call, the end of the routine's wait.
    EXPECT_NEAR(f.engine->timers().nextDue(), 0.5, 1e-9);
    EXPECT_NEAR(f.engine->routines().nextDue(), 1.0, 1e-9);
    f.engine->clock().setTimeScale(0.5);  // everything below takes twice the frames
    f.frames(60);                         // 0.5 s of scaled time
    EXPECT_EQ(f.log.all(), (std::vector<std::string>{"3", "boom at 5"}));
    // With the 60 frames before, 121 frames at half speed make about 1.008 s, just past the
    // routine's first wait.
    f.frames(61);
    EXPECT_EQ(f.log.all().back(), "2");
    // Another 120 frames add one scaled second, which ends the second wait.
    f.frames(120);
    EXPECT_EQ(f.log.all().back(), "Go!");
    // A finished routine is dropped, and with nothing waiting the next due time is infinity.
    EXPECT_EQ(f.engine->routines().size(), 0u);
    EXPECT_EQ(f.engine->routines().nextDue(), std::numeric_limits<double>::infinity());

    // The time scale is still 0.5, so 120 frames make one second. That is room for about ten calls
    // at 0.1 s; the count of 3 shows the series ended early.
    f.script().repeat(&Script::spawn, 0, 0.1);
    f.frames(120);
    EXPECT_EQ(f.script().spawned, 3) << "cancelRepeat from inside the call ends the series";
    EXPECT_EQ(f.engine->timers().nextDue(), std::numeric_limits<double>::infinity());
}

TEST(Scripts, RoutinesEndWhenStoppedOrDisabled) {
    ScriptFixture f;
    f.frames(1);
    // Stopped during its first wait. The 200 frames that follow last over three seconds, long
    // enough for "2" to appear if the routine were still alive.
    f.script().stopRoutine(f.script().routine);
    f.frames(200);
    const std::vector<std::string> lines = f.log.all();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "2"), 0);

    int again = f.script().startRoutine(f.script().countdown());
    EXPECT_NE(again, 0);
    // Disabling ends the running routine at once, without a frame in between.
    f.script().setEnabled(false);
    EXPECT_FALSE(f.script().enabled());
    EXPECT_EQ(f.engine->routines().size(), 0u);
    // 0 is the answer for a routine that was not started, so a real one has a nonzero number, as
    // checked above.
    EXPECT_EQ(f.script().startRoutine(f.script().countdown()), 0) << "a disabled component starts none";
}

TEST(Scripts, SavedSettingsReadWriteRemoveAndPersist) {
    std::string dir = (std::filesystem::temp_directory_path() / "mentorel-api-prefs").string();
    // Clears what an interrupted earlier run may have left, which would spoil the checks for
    // missing keys.
    std::filesystem::remove_all(dir);
    {
        // Each block ends the life of its store before the next one opens the same folder, so the
        // later reads come from disk and not from memory.
        scene::DebugLog log(false);
        auto store = scene::openSqliteStore(dir, log);
        scene::Prefs prefs(*store);
        // A key that was never written reads as 0 or as empty text.
        EXPECT_EQ(prefs.getInt("level"), 0);
        EXPECT_EQ(prefs.getText("name"), "");
        prefs.setInt("level", 3);
        prefs.setText("name", "Ada");
        prefs.setInt("bestTime", 42);
        // Saved while bestTime still exists, so the later removal has to delete something already
        // on disk.
        EXPECT_TRUE(prefs.save());
        prefs.remove("bestTime");
        // Removing an unknown key is allowed and must not upset the save that follows.
        prefs.remove("neverWritten");
        EXPECT_FALSE(prefs.has("bestTime"));
        EXPECT_TRUE(prefs.save());
    }
    {
        scene::DebugLog log(false);
        auto store = scene::openSqliteStore(dir, log);
        scene::Prefs prefs(*store);
        EXPECT_EQ(prefs.getInt("level"), 3);
        EXPECT_EQ(prefs.getText("name"), "Ada");
        EXPECT_FALSE(prefs.has("bestTime")) << "a removed key stays removed on disk";
        prefs.removeAll();
        EXPECT_FALSE(prefs.has("level"));
        EXPECT_TRUE(prefs.save());
    }
    scene::DebugLog log(false);
    // Opened a third time to show that removeAll reached the disk too. The temporary store is gone
    // at the end of this statement, before its folder is deleted.
    EXPECT_TRUE(scene::openSqliteStore(dir, log)->all().empty());
    std::filesystem::remove_all(dir);
}

// Journals the callbacks that go beyond creation, frames and destruction.
std::vector<std::string>* gHeard = nullptr;
// The scene creates these components itself, so they cannot be handed a test's vector; they write
// through gHeard instead. Each entry is the node's name followed by the event.
class Listener : public scene::Component {
public:
    void onFrame() override { note("frame"); }
    void onLateFrame() override { note("late"); }
    void onShown() override { note("shown"); }
    void onHidden() override { note("hidden"); }
    void onTriggerBegin(scene::Node& other) override { note("trigger " + other.name()); }
    void onCollisionBegin(scene::Node& other) override { note("collision " + other.name()); }
    void onFocusChanged(bool focused) override { note(focused ? "focus" : "blur"); }
    void onQuit() override { note("quit"); }
    void onPointerDown() override { note("down"); }
    void onPointerUp() override { note("up"); }
    void onPointerEnter() override { note("enter"); }
    void onPointerExit() override { note("exit"); }
    void onPointerDrag() override { note("drag"); }
    void onDisable() override { note("disable"); }

private:
    void note(const std::string& what) {
        // With no journal set, the callbacks pass silently.
        if (gHeard) gHeard->push_back(node().name() + " " + what);
    }
};

struct CallbackFixture : Fixture {
    std::vector<std::string> heard;
    CallbackFixture() {
        // Set before a test loads its scene, so callbacks from loading are journalled as well.
        gHeard = &heard;
        registry.add<Listener>("Listener");
        // Tests with bodies need a physics world in place before their scene is loaded.
        engine->setPhysics(std::make_unique<scene::Physics2D>(*engine));
    }
    // The members of this struct are destroyed before the Fixture base with its engine. Resetting
    // the pointer keeps callbacks during the engine's teardown from writing to a vector that no
    // longer exists.
    ~CallbackFixture() { gHeard = nullptr; }
    size_t count(const std::string& what) const { return std::count(heard.begin(), heard.end(), what); }
};

TEST(Callbacks, LateFrameComesAfterEveryFrameAndVisibilityFollowsTheCanvas) {
    CallbackFixture f;
    f.load(R"(
nodes:
  - {name: A, rect: [0, 0, 10, 10], components: [{type: Listener}]}
  - {name: B, rect: [3000, 0, 10, 10], components: [{type: Listener}]}
)");
    f.frames(1);
    // Both nodes finish onFrame before either gets onLateFrame, and visibility is reported last. B
    // starts at x 3000, beyond the canvas, so it has no "shown" line.
    EXPECT_EQ(f.heard, (std::vector<std::string>{"A frame", "B frame", "A late", "B late", "A shown"}));
    f.heard.clear();
    // At x -50 with width 10 its right edge is at -40, so no part of A remains in view.
    f.node("A").setRect({-50, 0, 10, 10});  // off the left edge
    f.node("B").setRect({100, 0, 10, 10});
    f.frames(1);
    EXPECT_EQ(f.count("A hidden"), 1u);
    EXPECT_EQ(f.count("B shown"), 1u);
    f.heard.clear();
    // Deactivating reports at once, without another frame, and hidden comes before disable.
    f.node("B").setActive(false);
    EXPECT_EQ(f.heard, (std::vector<std::string>{"B hidden", "B disable"}));
}

TEST(Callbacks, SensorOverlapsAreTriggersNotCollisions) {
    CallbackFixture f;
    f.load(R"(
nodes:
  - name: Coin
    rect: [450, 730, 100, 100]
    body: {type: static, sensor: true}
    components: [{type: Listener}]
  - name: Floor
    rect: [0, 1000, 2000, 60]
    body: {type: static, size: [2000, 60]}
    components: [{type: Listener}]
  - name: Ball
    rect: [470, 450, 60, 60]
    body: {shape: circle, radius: 30}
    components: [{type: Listener}]
)");
    // The ball falls through the coin's area at y 730 to 830 and lands on the floor at y 1000
    // within these 90 frames.
    f.frames(90);
    // Both sides of a contact hear of it, once each. The sensor reports a trigger and lets the
    // ball pass; the floor reports a collision.
    EXPECT_EQ(f.count("Coin trigger Ball"), 1u);
    EXPECT_EQ(f.count("Ball trigger Coin"), 1u);
    EXPECT_EQ(f.count("Coin collision Ball"), 0u);
    EXPECT_EQ(f.count("Ball collision Floor"), 1u);
    EXPECT_EQ(f.count("Floor collision Ball"), 1u);
}

TEST(Callbacks, FocusAndQuitReachEnabledComponents) {
    CallbackFixture f;
    f.load(
        "nodes:\n  - {name: A, components: [{type: Listener}]}\n  - {name: Off, active: false, components: "
        "[{type: Listener}]}\n");
    f.frames(1);
    // Drops the entries of the first frame, so the list below holds focus and quit alone.
    f.heard.clear();
    f.engine->setFocus(false);
    f.engine->setFocus(false);  // no change, nothing said
    f.engine->setFocus(true);
    f.engine->shutdown();
    f.engine->shutdown();
    // The repeated setFocus(false) and the second shutdown add nothing, and the inactive node Off
    // hears none of it.
    EXPECT_EQ(f.heard, (std::vector<std::string>{"A blur", "A focus", "A quit"}));
}

TEST(Scripts, FindingAttachingCopyingAndLoading) {
    Fixture f;
    f.registry.add<Script>("Script");
    f.load(R"(
nodes:
  - name: Canvas
    children:
      - {name: HP, tag: Enemy, text: {text: "10"}}
      - {name: Coin, active: false, position: [0, 0, 0], components: [{type: Script}]}
)");
    scene::Scene& s = f.engine->scene();
    // A tag and a path lead to the same node object; a tag nobody carries gives null.
    EXPECT_EQ(s.findByTag("Enemy"), s.find("Canvas/HP"));
    EXPECT_EQ(s.findByTag("Nobody"), nullptr);
    scene::Node& hp = f.node("Canvas/HP");
    ASSERT_NE(hp.component<scene::TextLabel>(), nullptr) << "widgets are reached like components";
    EXPECT_EQ(hp.component<scene::Slider>(), nullptr);

    // Attached in code and not from the scene file, yet it gets its registered type name, as
    // checked below.
    Script* made = hp.attach<Script>();
    EXPECT_TRUE(made->enabled()) << "attached to an active node: created and enabled at once";
    EXPECT_EQ(hp.component<Script>(), made);
    EXPECT_EQ(made->typeName(), "Script");

    scene::Template coin = f.node("Canvas/Coin").handle();
    // The template is an inactive node with a Script. The copy hangs under hp, takes the given
    // position and brings the component along.
    scene::Node* copy = s.copy(coin, hp, Vec3{5, 6, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->position, (Vec3{5, 6, 0}));
    EXPECT_NE(copy->component<Script>(), nullptr);
    // An empty template yields null, not an empty node.
    EXPECT_EQ(s.copy(scene::Template{}, hp, Vec3::zero()), nullptr);
    // By now hp holds a component attached at run time, which is what this copy has to include.
    scene::Node* copyOfCopy = s.copy(hp.handle(), s.root(), Vec3::zero());
    ASSERT_NE(copyOfCopy, nullptr);
    EXPECT_NE(copyOfCopy->component<Script>(), nullptr) << "an attached component is copied too";

    // The build list has indices 0 and 1, so the name Level9 and the index 7 both miss it. Each
    // miss is logged.
    f.engine->setSceneNames({"Main", "Level1"});
    made->sceneLoader().load("Level9");
    made->sceneLoader().load(7);
    // The whole log is compared. No frame has run yet, so the attached Script has not logged its
    // "3".
    EXPECT_EQ(f.log.all(),
              (std::vector<std::string>{"SceneLoader: no scene named 'Level9' in the build list",
                                        "SceneLoader: no scene with build index 7 (the build list has 2)"}));
    // Compared as a difference, because loading the scene may already have counted.
    int reloads = f.engine->reloadCount();
    made->sceneLoader().load("Level1");
    f.frames(1);
    EXPECT_EQ(f.engine->reloadCount(), reloads + 1);
}

// The fields of the course's lesson on types, set from the scene file once registered.
class Spawner : public scene::Component {
public:
    // Differs from the value in the scene text below, so a field that was left unset would show.
    Vec3 spawnPoint{0, 2, 0};
    scene::NodeRef target;
    std::string label;
};

TEST(Scripts, RegisteredFieldsAreSetFromTheSceneFile) {
    Fixture f;
    // The name given to field is the key looked for in the component's entry in the scene text.
    f.registry.add<Spawner>("Spawner")
        .field("spawnPoint", &Spawner::spawnPoint)
        .field("target", &Spawner::target)
        .field("label", &Spawner::label);
    f.load(
        "nodes:\n  - {name: Goal}\n  - name: S\n    components: [{type: Spawner, spawnPoint: [1, 2.5, -3], "
        "target: Goal, label: Go}]\n");
    Spawner& s = f.component<Spawner>("S");
    EXPECT_EQ(s.spawnPoint, (Vec3{1, 2.5f, -3}));
    // The text "Goal" has been resolved to the node itself.
    EXPECT_EQ(s.target.get(), &f.node("Goal"));
    EXPECT_EQ(s.label, "Go");
    try {
        // Two numbers for a three-part vector must be refused rather than filled up with a zero.
        // The message has to name the expected form, so that the scene's writer can mend it.
        f.load("nodes:\n  - name: S\n    components: [{type: Spawner, spawnPoint: [1, 2]}]\n");
        ADD_FAILURE() << "a point of two numbers was accepted";
    } catch (const scene::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("list of 3 numbers"), std::string::npos) << e.what();
    }
}

TEST(Bodies, MassAndGravitySwitchChangeHowTheBodyMoves) {
    Fixture f;
    f.engine->setPhysics(std::make_unique<scene::Physics2D>(*f.engine));
    f.load(R"(
nodes:
  - {name: Light, rect: [150, 230, 100, 100], body: {gravityScale: 0}}
  - {name: Heavy, rect: [550, 230, 100, 100], body: {gravityScale: 0, mass: 4}}
  - {name: Balloon, rect: [950, 230, 100, 100], body: {useGravity: false}}
  - {name: Stone, rect: [1350, 230, 100, 100], body: {}}
)");
    scene::PhysicsBody& light = *f.node("Light").component<scene::PhysicsBody>();
    scene::PhysicsBody& heavy = *f.node("Heavy").component<scene::PhysicsBody>();
    EXPECT_FLOAT_EQ(light.mass(), 1);  // 1 m x 1 m at 1 kg per square metre
    EXPECT_FLOAT_EQ(heavy.mass(), 4);
    // 50 steps of 0.02 s make one second. A force of 4 gives mass 1 a speed of 4 and mass 4 a
    // speed of 1. The force is added again before every step, to keep the push constant.
    for (int i = 0; i < 50; ++i) {
        light.addForce({4, 0});
        heavy.addForce({4, 0});
        f.engine->runFrame(0.02);
    }
    EXPECT_NEAR(light.velocity().x, 4, 0.2);
    EXPECT_NEAR(heavy.velocity().x, 1, 0.05) << "four times the mass, a quarter of the speed";
    // Both started at the same height, 2.6. The balloon, with gravity off, is still there; the
    // stone has fallen more than a metre.
    EXPECT_NEAR(f.node("Balloon").position.y, 2.6, 1e-4);
    EXPECT_LT(f.node("Stone").position.y, 1.6);

    scene::PhysicsBody& balloon = *f.node("Balloon").body;
    // Gravity is switched on together with the change to static, so it is the body type alone that
    // holds the balloon in place for the next 30 frames.
    balloon.setUseGravity(true);
    balloon.setType(scene::BodyType::Static);
    f.frames(30);
    EXPECT_NEAR(f.node("Balloon").position.y, 2.6, 1e-4) << "a static body never moves";
    // The gravity switch set earlier still holds, so the body starts to fall once it is dynamic
    // again.
    balloon.setType(scene::BodyType::Dynamic);
    f.frames(30);
    EXPECT_LT(f.node("Balloon").position.y, 2.5);
}

TEST(Callbacks, ThePointerReachesTheTopmostNodeUnderIt) {
    CallbackFixture f;
    f.load(R"(
nodes:
  - {name: Back, rect: [0, 0, 400, 400], components: [{type: Listener}]}
  - {name: Front, rect: [100, 100, 100, 100], components: [{type: Listener}]}
)");
    // Lets the scene settle for one frame, then clears that frame's entries so the journal holds
    // pointer events alone.
    f.frames(1);
    f.heard.clear();
    scene::Interaction pointer(*f.engine);
    pointer.pointerMove(50, 50);
    pointer.pointerMove(150, 150);  // onto Front, which lies over Back
    pointer.pointerDown(150, 150);
    pointer.pointerMove(300, 300);  // dragged off Front onto Back
    pointer.pointerUp(300, 300);
    // Enter and exit follow whatever lies under the pointer, while drag and up stay with the node
    // that was pressed. At (300, 300) the pointer is over Back, yet Front gets both.
    EXPECT_EQ(f.heard, (std::vector<std::string>{"Back enter", "Back exit", "Front enter", "Front down",
                                                 "Front exit", "Back enter", "Front drag", "Front up"}));
}

TEST(ArrowPad, HoldingAKeyDrivesItsAxisUntilReleased) {
    Fixture f;
    f.load(R"(
nodes:
  - name: Pad
    children:
      - {name: Left, rect: [0, 0, 96, 96], components: [{type: ArrowPadKey, axis: Horizontal, value: -1}]}
      - {name: Up, rect: [100, 0, 96, 96], components: [{type: ArrowPadKey, axis: Vertical, value: 1}]}
)");
    scene::Interaction pointer(*f.engine);
    // Inside Left, which covers 0 to 96 on both axes.
    pointer.pointerDown(50, 50);
    pointer.update(1.0 / 60);  // the keys' own axes are written every update; the pad adds to them
    EXPECT_EQ(f.engine->axis("Horizontal"), -1);
    EXPECT_EQ(f.engine->axis("Vertical"), 0);
    pointer.pointerUp(50, 50);
    // The release resets the axis by itself; no update runs in between.
    EXPECT_EQ(f.engine->axis("Horizontal"), 0);
    pointer.pointerDown(150, 50);
    EXPECT_EQ(f.engine->axis("Vertical"), 1);
    // No pointerUp follows, so hiding the pad has to let go of the axis; otherwise it would stay
    // at 1.
    f.node("Pad").setActive(false);  // the panel goes while the finger is still down
    EXPECT_EQ(f.engine->axis("Vertical"), 0);
}

// Notes what a toggle and a dropdown tell it.
class ChoiceNotes : public scene::Component {
public:
    std::vector<int> heard;
    // A toggle passes 1 for on and 0 for off; a dropdown passes the index of the chosen option.
    void changed(int v) { heard.push_back(v); }
};

TEST(Widgets, TogglesFlipAndDropdownsChooseFromTheirOpenListAndTellTheirListeners) {
    Fixture f;
    // Registered as an operation so that the onChange entries in the scene text can call it by
    // name.
    f.registry.add<ChoiceNotes>("ChoiceNotes").op("changed", &ChoiceNotes::changed);
    f.load(R"(
nodes:
  - name: Sound
    rect: [0, 0, 300, 100]
    toggle: {isOn: true, onChange: [{call: ChoiceNotes.changed}]}
    components: [{type: ChoiceNotes}]
  - name: Level
    rect: [0, 200, 300, 100]
    text: {text: ""}
    dropdown: {options: [Low, Medium, High], value: 1, onChange: [{call: ChoiceNotes.changed}]}
    components: [{type: ChoiceNotes}]
)");
    scene::Node& level = f.node("Level");
    EXPECT_EQ(level.text->text, "Medium") << "the chosen option shows from the start";
    scene::Interaction pointer(*f.engine);
    // Press and release at one point, which is what counts as a tap on a widget.
    auto tap = [&](float x, float y) {
        pointer.pointerDown(x, y);
        pointer.pointerUp(x, y);
    };
    // The toggle starts on, so two taps report 0 and then 1 and leave it on.
    tap(150, 50);
    tap(150, 50);
    EXPECT_TRUE(f.node("Sound").component<scene::Toggle>()->isOn);
    EXPECT_EQ(f.component<ChoiceNotes>("Sound").heard, (std::vector<int>{0, 1}));
    // The options open in rows of the dropdown's height under it: Low at y 300, Medium 400, High 500.
    tap(150, 250);
    EXPECT_TRUE(level.dropdown->open);
    EXPECT_EQ(level.dropdown->value, 1) << "opening the list chooses nothing";
    // y 550 falls in the third row, 500 to 600, so High is chosen and the list closes.
    tap(150, 550);
    EXPECT_FALSE(level.dropdown->open);
    EXPECT_EQ(level.text->text, "High");
    tap(150, 250);
    tap(150, 50);  // outside the list: it closes, and the toggle under the tap is not pressed
    EXPECT_FALSE(level.dropdown->open);
    EXPECT_TRUE(f.node("Sound").toggle->isOn);
    tap(150, 250);
    tap(150, 250);  // the dropdown itself closes its list too
    EXPECT_FALSE(level.dropdown->open);
    tap(150, 250);
    pointer.pointerDown(150, 350);
    pointer.pointerUp(150, 650);  // pressed on Low, released off it: no choice
    // Still 2 from the choice of High.
    EXPECT_EQ(level.dropdown->value, 2);
    // The missed release left the list open, so this single tap is enough to choose Low.
    tap(150, 350);
    EXPECT_EQ(level.dropdown->value, 0);
    EXPECT_EQ(level.text->text, "Low");
    // Opening, closing and the missed release told the listener nothing; the two real choices did.
    EXPECT_EQ(f.component<ChoiceNotes>("Level").heard, (std::vector<int>{2, 0}));
    // Unchanged since the first two taps, so the tap that closed the list did not reach the toggle
    // beneath it.
    EXPECT_EQ(f.component<ChoiceNotes>("Sound").heard, (std::vector<int>{0, 1}));

    try {
        // Two options allow the values 0 and 1, so 2 is refused on loading.
        f.load("nodes:\n  - name: D\n    dropdown: {options: [A, B], value: 2}\n");
        ADD_FAILURE() << "a value past the options was accepted";
    } catch (const scene::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("index of one of the options"), std::string::npos) << e.what();
    }
}

using LessonWidgets = testing_support::MainSceneDriver;

TEST_F(LessonWidgets, TheToggleDropdownAndInputFieldLessonsShowTheirWidgetWorking) {
    run("tap Canvas/FirstLaunchChooser/English");
    // Selecting the topic and then starting its lesson takes two calls. Topic 65 starts at panel
    // 150 in kLessonStarts.
    run("call indexSetET.setEt 65");
    run("call PassiveTreeMultiLanguage.atanacakFonksiyon 65");
    ASSERT_EQ(aktifSahneIndexi, 150);
    const std::string difficulty = "Canvas/Tutorial/150/Demo/Difficulty";
    // A closed dropdown refuses a choice with an error and has to be opened by a tap first, as a
    // learner would do it.
    EXPECT_EQ(run("choose " + difficulty + " 1"),
              R"({"error": "Canvas/Tutorial/150/Demo/Difficulty is not open: tap it first"})");
    EXPECT_EQ(run("tap " + difficulty), R"({"ok": true})");
    EXPECT_NE(run("dump " + difficulty + " 0").find(R"("options": ["Low", "Medium", "High"], "open": true})"),
              std::string::npos);
    // The refused option leaves the list open, so the next choice works without another tap.
    EXPECT_EQ(run("choose " + difficulty + " 3"),
              R"({"error": "Canvas/Tutorial/150/Demo/Difficulty has no option 3"})");
    EXPECT_EQ(run("choose " + difficulty + " 1"), R"({"ok": true})");
    EXPECT_NE(run("dump " + difficulty + " 0")
                  .find(R"("dropdown": {"value": 1, "options": ["Low", "Medium", "High"], "open": false})"),
              std::string::npos);
    EXPECT_EQ(node(difficulty).text->text, "Medium");
    // Topic 62 starts at panel 136, and one step forward reaches the toggle demo at 137.
    run("call indexSetET.setEt 62");
    run("call PassiveTreeMultiLanguage.atanacakFonksiyon 62");
    run("call newPanelController.sagaGec");
    ASSERT_EQ(aktifSahneIndexi, 137);
    run("tap Canvas/Tutorial/137/Demo/SoundToggle");
    EXPECT_NE(run("dump Canvas/Tutorial/137/Demo/SoundToggle 0").find(R"("toggle": {"isOn": false})"),
              std::string::npos);
    // The panel lesson: one switch hides the panel with everything inside it.
    run("call indexSetET.setEt 67");
    run("call PassiveTreeMultiLanguage.atanacakFonksiyon 67");
    ASSERT_EQ(aktifSahneIndexi, 147);
    // Checked before the tap as well, so the two checks after it prove a change.
    EXPECT_TRUE(node("Canvas/Tutorial/147/Demo/Settings/Music").activeInHierarchy());
    run("tap Canvas/Tutorial/147/Demo/OpenClose");
    // The tap hides the panel that holds these nodes, so the test asks whether they are active
    // together with their parents.
    EXPECT_FALSE(node("Canvas/Tutorial/147/Demo/Settings/Music").activeInHierarchy());
    EXPECT_FALSE(node("Canvas/Tutorial/147/Demo/Settings/Volume").activeInHierarchy());
    // The input field lesson greets the name it is given, as its code does.
    run("call indexSetET.setEt 66");
    // Topic 66 starts at panel 152; the input field demo is one step further, at 153.
    run("call PassiveTreeMultiLanguage.atanacakFonksiyon 66");
    run("call newPanelController.sagaGec");
    ASSERT_EQ(aktifSahneIndexi, 153);
    // Read once and dropped, so that the exact match below sees just what the typing adds.
    run("log");
    EXPECT_EQ(run("type Canvas/Tutorial/153/Demo/Name Ada"), R"({"ok": true})");
    EXPECT_EQ(run("log"), R"({"log": ["Hello, Ada"]})");
    EXPECT_EQ(node("Canvas/Tutorial/153/Demo/Greeting").text->text, "Hello, Ada");
}

TEST_F(LessonWidgets, TheSpriteLessonsShowAMirroredSpriteAndAWalkingPlayer) {
    run("tap Canvas/FirstLaunchChooser/English");
    run("call indexSetET.setEt 30");
    run("call PassiveTreeMultiLanguage.atanacakFonksiyon 30");
    ASSERT_EQ(aktifSahneIndexi, 42);
    // From panel 42, three steps lead to the mirrored crate at 45; the fourth, further down, leads
    // to the walking player at 46.
    for (int i = 0; i < 3; ++i) run("call newPanelController.sagaGec");
    ASSERT_EQ(aktifSahneIndexi, 45);
    const scene::Node& crate = node("Canvas/Tutorial/45/Demo/Crate");
    const scene::Node& mirrored = node("Canvas/Tutorial/45/Demo/Mirrored");
    ASSERT_TRUE(crate.activeInHierarchy() && mirrored.activeInHierarchy());
    // Both nodes draw the same picture; flipX is what sets them apart.
    EXPECT_EQ(mirrored.sprite->sprite, crate.sprite->sprite);
    EXPECT_TRUE(mirrored.sprite->flipX && !crate.sprite->flipX);

    run("call newPanelController.sagaGec");
    const scene::Node& player = node("Canvas/Tutorial/46/Demo/Player");
    ASSERT_TRUE(player.activeInHierarchy());
    std::set<std::string> shown;
    for (int i = 0; i < 24; ++i) {  // over a second: two rounds of four frames at 8 a second
        // Looks every 0.05 s, more often than the picture changes at 0.125 s, so no frame is
        // missed. The 24 looks cover 1.2 s, and the set keeps each name once.
        shown.insert(scene::shownSprite(player));
        run("wait 0.05");
    }
    EXPECT_EQ(shown, (std::set<std::string>{"walk-0", "walk-1", "walk-2", "walk-3"}))
        << "it walks on its own";
}

}  // namespace
