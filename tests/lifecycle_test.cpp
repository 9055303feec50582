// The order and number of hook calls after each scene operation.
#include <gtest/gtest.h>

#include "fixture.h"
#include "scene/gui.h"

namespace {

using testing_support::Fixture;

// Set from SetUp to TearDown and null otherwise. Recorders are built by the registry from scene
// files, so they reach the journal through this global.
std::vector<std::string>* gJournal = nullptr;

// Writes "<node>.<hook>" for every hook it receives; hides its own node in the hook named by `hideIn`.
class Recorder : public scene::Component {
public:
    std::string hideIn;
    void onCreate() override { noteAndMaybeHide("create"); }
    void onEnable() override { noteAndMaybeHide("enable"); }
    void onStart() override { note("start"); }
    void onFrame() override { noteAndMaybeHide("frame"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onImport() override { note("import"); }
    void tick() { note("tick"); }
    void hideSelf() { node().setActive(false); }
    void removeSelf() { scene().remove(node()); }

private:
    void noteAndMaybeHide(const char* hook) {
        // The entry goes in before the hide, because setActive(false) runs the disable hooks
        // before it returns; X.frame must precede X.disable.
        note(hook);
        if (hideIn == hook) hideSelf();
    }
    void note(const char* hook) {
        if (gJournal) gJournal->push_back(node().name() + "." + hook);
    }
};

// The strings are the names used by scene files and registry.invoke. Each Fixture has its own
// registry, so a second Fixture needs this call again before it loads.
void addRecorder(scene::ComponentRegistry& registry) {
    registry.add<Recorder>("Recorder")
        .field("hideIn", &Recorder::hideIn)
        .op("tick", &Recorder::tick)
        .op("hideSelf", &Recorder::hideSelf)
        .op("removeSelf", &Recorder::removeSelf);
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        gJournal = &journal;
        addRecorder(f.registry);
    }
    // f is destroyed after TearDown, and hooks may still run then; with the pointer null, note()
    // drops them.
    void TearDown() override { gJournal = nullptr; }
    // Leaves the journal empty, so each expectation covers just the calls since the previous
    // take().
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    std::vector<std::string> journal;
    Fixture f;
};

using Calls = std::vector<std::string>;

// C is switched off itself, while D has its own flag on and is hidden only through C.
constexpr const char* kTree = R"(
nodes:
  - name: A
    components: [{type: Recorder}]
    children:
      - name: B
        components: [{type: Recorder}]
      - name: C
        active: false
        components: [{type: Recorder}]
        children:
          - name: D
            components: [{type: Recorder}]
)";

TEST_F(LifecycleTest, LoadCreatesEnablesAndStartsWhatIsActiveParentFirst) {
    f.load(kTree);
    // Import reaches all four nodes, hidden ones included. Create and enable then come as a pair
    // for each active node, and start waits until the whole active tree is enabled.
    EXPECT_EQ(take(), (Calls{"A.import", "B.import", "C.import", "D.import", "A.create", "A.enable",
                             "B.create", "B.enable", "A.start", "B.start"}));
    f.frames(2);
    EXPECT_EQ(take(), (Calls{"A.frame", "B.frame", "A.frame", "B.frame"}));
}

TEST_F(LifecycleTest, ShowingRunsHooksBeforeReturningAndOnlyTheFirstTimeCreates) {
    f.load(kTree);
    take();
    f.node("A/C").setActive(true);
    EXPECT_EQ(take(), (Calls{"C.create", "C.enable", "D.create", "D.enable"}));
    f.node("A/C").setActive(false);
    EXPECT_EQ(take(), (Calls{"C.disable", "D.disable"}));
    f.node("A/C").setActive(true);
    EXPECT_EQ(take(), (Calls{"C.enable", "D.enable"}));
    // Start comes once, at the next frame, before the first frame hook.
    f.frames(1);
    EXPECT_EQ(take(), (Calls{"C.start", "D.start", "A.frame", "B.frame", "C.frame", "D.frame"}));
}

TEST_F(LifecycleTest, ShowAndHideInOneCallSetsUpWithoutStarting) {
    f.load(kTree);
    take();
    f.node("A/C").setActive(true);
    f.node("A/C").setActive(false);
    // Start waits for a frame, and by then C is hidden again, so neither C.start nor D.start
    // appears.
    f.frames(1);
    EXPECT_EQ(take(), (Calls{"C.create", "C.enable", "D.create", "D.enable", "C.disable", "D.disable",
                             "A.frame", "B.frame"}));
}

TEST_F(LifecycleTest, HidingAParentDisablesChildrenButKeepsTheirOwnFlags) {
    f.load(kTree);
    take();
    f.node("A").setActive(false);
    EXPECT_EQ(take(), (Calls{"A.disable", "B.disable"}));
    EXPECT_TRUE(f.node("A/B").activeSelf());
    EXPECT_FALSE(f.node("A/B").activeInHierarchy());
    // A child shown under a hidden parent stays quiet until the parent shows.
    f.node("A/C").setActive(true);
    EXPECT_EQ(take(), Calls{});
    f.node("A").setActive(true);
    // A and B were created at load and get only enable; C and D become active in the hierarchy for
    // the first time here, so their postponed create runs now.
    EXPECT_EQ(take(), (Calls{"A.enable", "B.enable", "C.create", "C.enable", "D.create", "D.enable"}));
}

TEST_F(LifecycleTest, AHookHidingItsOwnNodeEndsTheWalkThereAndTheRestRunsLater) {
    // X carries two recorders, the first of which hides X in one hook; Y sits under X, Z beside it.
    struct Case {
        const char* hook;
        Calls atLoadAndFirstFrame;
    };
    // Hiding in create leaves the first recorder without enable, and so without disable, while X's
    // second recorder and Y get nothing. Hiding in enable adds the matching disable for that one
    // recorder. Hiding in frame finds everything set up: one X.frame, then a disable for both
    // recorders and Y, while Z still gets its frame.
    for (const auto& c : std::vector<Case>{
             {"create", {"X.create", "Z.create", "Z.enable", "Z.start", "Z.frame"}},
             {"enable", {"X.create", "X.enable", "X.disable", "Z.create", "Z.enable", "Z.start", "Z.frame"}},
             {"frame",
              {"X.create", "X.enable", "X.create", "X.enable", "Y.create", "Y.enable", "Z.create", "Z.enable",
               "X.start", "X.start", "Y.start", "Z.start", "X.frame", "X.disable", "X.disable", "Y.disable",
               "Z.frame"}},
         }) {
        SCOPED_TRACE(c.hook);
        Fixture g;
        addRecorder(g.registry);
        take();  // the previous case's teardown
        g.load(std::string(R"(
nodes:
  - name: X
    components: [{type: Recorder, hideIn: )") +
               c.hook + R"(}, {type: Recorder}]
    children:
      - name: Y
        components: [{type: Recorder}]
  - name: Z
    components: [{type: Recorder}]
)");
        g.frames(1);
        Calls calls = take();
        std::erase_if(calls, [](const std::string& s) { return s.ends_with(".import"); });
        EXPECT_EQ(calls, c.atLoadAndFirstFrame);
        EXPECT_FALSE(g.node("X").activeSelf());
        // Shown again, X picks up where the walk stopped, without creating anything twice.
        if (std::string(c.hook) == "create") {
            // The first recorder's create has already run, so it cannot hide X again: it gets the
            // missing enable, then the second recorder and Y are set up in full.
            g.node("X").setActive(true);
            EXPECT_EQ(take(), (Calls{"X.enable", "X.create", "X.enable", "Y.create", "Y.enable"}));
        }
    }
}

TEST_F(LifecycleTest, RemovalHappensAtTheEndOfTheFrame) {
    f.load(kTree);
    take();
    f.registry.invoke(*f.node("A/B").components()[0], "removeSelf", {});
    // The removal is only pending so far; B can still be found and still gets its hook in the
    // coming frame.
    ASSERT_NE(f.engine->scene().find("A/B"), nullptr);
    f.frames(1);
    EXPECT_EQ(take(), (Calls{"A.frame", "B.frame", "B.disable", "B.destroy"}));
    EXPECT_EQ(f.engine->scene().find("A/B"), nullptr);
    f.frames(1);
    EXPECT_EQ(take(), (Calls{"A.frame"}));
}

TEST_F(LifecycleTest, ReloadIsCarriedOutAfterTheFrameAndRunsTheStartSequenceAgain) {
    f.load(kTree);
    take();
    f.engine->requestReload(0);
    EXPECT_EQ(f.engine->reloadCount(), 0);
    f.frames(1);
    // All disables run before the first destroy. C and D were never created, so they get neither,
    // yet after the reload they get import like the rest.
    EXPECT_EQ(take(), (Calls{"A.frame", "B.frame", "A.disable", "B.disable", "A.destroy", "B.destroy",
                             "A.import", "B.import", "C.import", "D.import", "A.create", "A.enable",
                             "B.create", "B.enable", "A.start", "B.start"}));
    EXPECT_EQ(f.engine->reloadCount(), 1);
}

TEST_F(LifecycleTest, RepeatingCallsFollowScaledTimeAndStopWhenDisabled) {
    f.load(kTree);
    auto& a = dynamic_cast<Recorder&>(*f.node("A").components()[0]);
    a.repeat(&Recorder::tick, 0.0, 0.1);
    take();
    f.frames(12);  // 0.2 s: ticks at 0, 0.1 and 0.2
    auto ticks = [&] {
        auto calls = take();
        return std::count(calls.begin(), calls.end(), "A.tick");
    };
    EXPECT_EQ(ticks(), 3);
    f.engine->clock().setTimeScale(0.25);
    f.frames(24);  // 0.1 s of scaled time
    // 24 frames of 1/60 s at scale 0.25 make 0.1 s, which holds just the tick due at 0.3 s.
    EXPECT_EQ(ticks(), 1);
    f.engine->clock().setTimeScale(1);
    f.node("A").setActive(false);
    // Showing the node again must not bring the repeat back; the 60 frames would otherwise give
    // about ten ticks.
    f.node("A").setActive(true);
    f.frames(60);
    EXPECT_EQ(ticks(), 0) << "a disable cancels the component's repeating calls";
    a.repeat(&Recorder::tick, 0.5, 0.5);
    a.cancelRepeat(&Recorder::tick);
    // A lambda has no method to name, so this call is cancelled through its id. The 60 frames that
    // follow pass the 0.5 s at which either call would have come.
    int once = a.callLater([&a] { a.tick(); }, 0.5);
    a.cancelRepeat(once);
    f.frames(60);
    EXPECT_EQ(ticks(), 0) << "cancelled by naming the method again, or by the id";
}

TEST_F(LifecycleTest, PhysicsStepsRunAtFixedScaledTime) {
    struct Stepper : scene::Component {
        int steps = 0;
        void onPhysicsStep() override { ++steps; }
    };
    f.registry.add<Stepper>("Stepper");
    f.load("nodes: [{name: S, components: [{type: Stepper}]}]");
    auto& s = f.component<Stepper>("S");
    f.frames(60);
    // 60 frames make 1 s, so 50 calls mean a fixed step of 0.02 s, independent of the frame's 1/60
    // s.
    EXPECT_EQ(s.steps, 50);
    f.engine->clock().setTimeScale(0.25);
    f.frames(60);
    EXPECT_EQ(s.steps, 62);  // 0.25 s more: 12.5 steps, the half carried over
}

}  // namespace
