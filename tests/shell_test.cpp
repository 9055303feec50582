// The app shell on small fixture scenes: first launch and language switch, menu toggles, the close-to-menu
// hider, the intro gate, the store link, the advertising component and service, and the settings file.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "fixture.h"
#include "scene/ads.h"
#include "shell/InitializeAdsScript.h"
#include "shell/settings.h"

namespace {

using testing_support::Fixture;

// ---- first launch and language switch ----

constexpr const char* kLanguageScene = R"(
nodes:
  - name: Gate
    components: [{type: firstOpenSavedPrefs, chooseYourLanguage: Chooser}]
  - name: Chooser
    active: false
    components: [{type: ChangeToLanguage, langPanel: Chooser}]
)";

// A missing flag and a stored 0 both count as a first launch, while any other tested value, 7 as
// well as 1, counts as done.
TEST(FirstLaunch, UntilALanguageIsChosenEveryLaunchShowsTheChooserAndEmptiesTheStore) {
    struct Case {
        std::optional<int> firstOpen;
        bool chooser;
    };
    const Case cases[] = {{std::nullopt, true}, {0, true}, {1, false}, {7, false}};
    for (const Case& c : cases) {
        Fixture f;
        if (c.firstOpen) f.store.setInt("ilkAcilis", *c.firstOpen);
        // Progress and a name are stored before loading, so the test can tell a store that was
        // emptied from one that never held anything.
        f.store.setInt("savedDialogue", 40);
        f.store.setText("UserName", "Ada");
        f.load(kLanguageScene);
        f.frames(1);  // removals happen at the end of the frame
        // Both nodes are looked up only after the frame, because a removed node can still be found
        // until the frame ends.
        scene::Node* chooser = f.engine->scene().find("Chooser");
        scene::Node* gate = f.engine->scene().find("Gate");
        if (c.chooser) {
            ASSERT_TRUE(chooser && gate);
            EXPECT_TRUE(chooser->activeSelf());
            EXPECT_TRUE(f.store.all().empty());
        } else {
            EXPECT_FALSE(chooser) << "chooser removed";
            EXPECT_FALSE(gate) << "gate removed";
            EXPECT_EQ(f.store.getInt("savedDialogue"), 40);
            EXPECT_EQ(f.store.getText("UserName"), "Ada");
        }
    }
}

// The stored code is 0 for English and 1 for Turkish. A reload is due only when the language in
// force changes, not whenever the stored number does: going from 2 to English writes 0 without a
// reload.
TEST(LanguageSwitch, OnlyAChangeStoresTheLanguageAndReloadsEveryChoiceEndsTheFirstLaunch) {
    struct Case {
        std::optional<int> stored;
        bool turkish;
        int languageAfter;
        bool reload;
    };
    const Case cases[] = {
        {std::nullopt, false, 0, false},  // a fresh device picking English: already in force
        {std::nullopt, true, 1, true},
        {1, true, 1, false},
        {1, false, 0, true},
        {2, false, 0, false},  // an unknown code reads as English, and choosing it stores the real code
        {2, true, 1, true},
    };
    for (const Case& c : cases) {
        // The -1 in the trace stands for a device with no stored language.
        SCOPED_TRACE(std::to_string(c.stored.value_or(-1)) + (c.turkish ? " -> tr" : " -> en"));
        Fixture f;
        f.store.setInt("ilkAcilis", 1);
        if (c.stored) f.store.setInt("Language", *c.stored);
        f.store.setInt("ogrenilenler", 12);
        f.load(R"(
nodes:
  - name: Panel
    components: [{type: ChangeToLanguage, langPanel: Panel}]
)");
        f.registry.invoke(*f.node("Panel").components()[0], c.turkish ? "changeToTR" : "changeToEng", {});
        EXPECT_EQ(f.store.getInt("Language"), c.languageAfter);
        // A fresh device picking English leaves the key absent. getInt gives 0 for a missing key
        // as well, so only has() can tell that nothing was written.
        EXPECT_EQ(f.store.has("Language"), c.stored.has_value() || c.reload);
        EXPECT_EQ(f.store.getInt("ilkAcilis"), 1);
        EXPECT_FALSE(f.node("Panel").activeSelf());
        // The reload is requested by the call but counted only once a frame has run.
        f.frames(1);
        EXPECT_EQ(f.engine->reloadCount(), c.reload ? 1 : 0);
        EXPECT_EQ(f.store.getInt("ogrenilenler"), 12) << "progress stays";
    }
}

// This follows the whole path through an empty store: the gate shows the chooser, the choice
// writes the language and the first-launch flag, and the gate of the reloaded scene reads that
// flag and removes the chooser. If the flag were not written before the reload, the chooser would
// come back.
TEST(LanguageSwitch, ChoosingOnTheFirstLaunchChooserReloadsWithoutIt) {
    Fixture f;
    f.load(kLanguageScene);
    f.registry.invoke(*f.node("Chooser").components()[0], "changeToTR", {});
    // One frame lets the reload happen, and another gives the new gate's removals a frame end to
    // take effect at.
    f.frames(2);
    EXPECT_EQ(f.engine->reloadCount(), 1);
    EXPECT_EQ(f.engine->scene().find("Chooser"), nullptr);
    EXPECT_EQ(f.store.getInt("Language"), 1);
    EXPECT_EQ(f.store.getInt("ilkAcilis"), 1);
}

// ---- menu toggles, hider, intro gate ----

TEST(MenuToggles, FlipOnePanelOrCloseTheOpenOnesByTheirOwnFlag) {
    Fixture f;
    f.load(R"(
nodes:
  - name: Buttons
    components: [{type: OpenOrCloseButtons, panel: Outer/A, panel2: B}]
  - name: Outer
    children: [{name: A}]
  - name: B
)");
    auto& buttons = *f.node("Buttons").components()[0];
    auto call = [&](const char* op) { f.registry.invoke(buttons, op, {}); };
    scene::Node& a = f.node("Outer/A");
    scene::Node& b = f.node("B");
    // Two calls bring panel A back to where it began, so the operation flips the present state and
    // does not set a fixed one.
    call("panelbool");
    EXPECT_FALSE(a.activeSelf());
    call("panelbool");
    EXPECT_TRUE(a.activeSelf());

    struct Case {
        bool outer, a, b;
    };
    // The mixed cases matter most: with A closed and B open, a plain flip of both would open A,
    // whereas closing must leave it closed. With Outer off, A is invisible but its own flag is
    // still set, and that flag has to be cleared.
    const Case cases[] = {
        {true, true, true}, {true, false, false}, {false, true, false}, {true, false, true}};
    for (const Case& c : cases) {
        f.node("Outer").setActive(c.outer);
        a.setActive(c.a);
        b.setActive(c.b);
        call("aciksaMenuPaneliKapa");
        EXPECT_FALSE(a.activeSelf()) << "a panel hidden only by its parent still counts as open";
        EXPECT_FALSE(b.activeSelf());
        EXPECT_EQ(f.node("Outer").activeSelf(), c.outer) << "the parent is not touched";
    }
}

// The panel's name is compared as a whole and exactly, so a leading space or an extra digit, as in
// "2600", means the target is not hidden.
TEST(CloseToMenuHider, HidesItsTargetOnlyOnPanels260And262AndShowsItWhenLeft) {
    struct Case {
        const char* panel;
        bool hidden;
    };
    const Case cases[] = {{"260", true}, {"262", true}, {"261", false}, {" 260", false}, {"2600", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Fixture f;
        f.load(std::string(R"(
nodes:
  - name: Target
  - name: ")") +
               c.panel + R"("
    active: false
    components: [{type: closetomenubutonnFORrtimeincludedscenes, myObject: Target}]
)");
        // The panel's name differs from case to case, so it is reached by position, as the root's
        // second child.
        scene::Node& panel = *f.engine->scene().root().child(1);
        // The panel is loaded inactive, so this is the moment its component is first enabled and
        // decides about the target.
        panel.setActive(true);
        EXPECT_EQ(f.node("Target").activeSelf(), !c.hidden);
        // Hiding the target by hand makes the next check meaningful for panels such as 261, which
        // never hid it themselves.
        f.node("Target").setActive(false);
        panel.setActive(false);
        EXPECT_TRUE(f.node("Target").activeSelf()) << "leaving any panel that carries it shows the target";
    }
}

// Both conditions are needed to hide the target: the exact tag, where "firstact" does not match,
// and a saved index below 10. Index 9 hides and 10 shows, and a missing index counts as below.
TEST(IntroGate, OnAFirstActNodeTheTargetStaysHiddenWhileTheSavedIndexIsBelow10) {
    struct Case {
        const char* tag;
        std::optional<int> saved;
        bool shown;
    };
    const Case cases[] = {{"firstACT", std::nullopt, false}, {"firstACT", 9, false}, {"firstACT", 10, true},
                          {"firstACT", 200, true},           {"other", 0, true},     {"firstact", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.saved.value_or(-1)));
        Fixture f;
        if (c.saved) f.store.setInt("savedDialogue", *c.saved);
        // The target starts in the opposite state to the one expected, so the component has to act
        // in every case, both to show and to hide.
        f.load(std::string(R"(
nodes:
  - name: Target
    active: )") +
               (c.shown ? "false" : "true") + R"(
  - name: Gate
    tag: ")" + c.tag +
               R"("
    components: [{type: ButtonControllerForFirst9Scene, objem: Target}]
)");
        EXPECT_EQ(f.node("Target").activeSelf(), c.shown);
        // The call shows the target whatever the tag and index say, but it changes neither of
        // them, which is why enabling the gate again hides the target once more in the first two
        // cases.
        f.registry.invoke(*f.node("Gate").components()[0], "OpenTheButton", {});
        EXPECT_TRUE(f.node("Target").activeSelf());
        f.node("Gate").setActive(false);
        f.node("Gate").setActive(true);
        EXPECT_EQ(f.node("Target").activeSelf(), c.shown) << "the next enable decides again";
    }
}

// ---- the store link ----

TEST(StoreLink, TheButtonOpensTheStorePageEveryTimeItIsShown) {
    Fixture f;
    f.load(R"(
nodes:
  - name: Menu
    children:
      - name: Store
        button: {}
        components: [{type: GetItOn}]
)");
    const std::string page = "https://play.google.com/store/apps/details?id=com.tavrinox.mentorel";
    f.tap("Menu/Store");
    // Each round disables and enables the button's component through its parent. If every enable
    // added a handler without taking the old one away, four would be attached by now and the next
    // tap would open the page four times.
    for (int i = 0; i < 3; ++i) {
        f.node("Menu").setActive(false);
        f.node("Menu").setActive(true);
    }
    EXPECT_EQ(f.node("Menu/Store").button->onClick.size(), 1u);
    f.tap("Menu/Store");
    f.engine->loadScene(0);
    f.tap("Menu/Store");
    // Three taps make three openings: one at first, one after the menu was toggled, and one in the
    // freshly loaded scene, whose new button needs its own handler.
    EXPECT_EQ(f.links.opened(), std::vector<std::string>(3, page));
}

// ---- advertising ----

constexpr const char* kAdsScene = R"(
nodes:
  - name: Ad
    button: {onClick: [{call: InitializeAdsScript.ShowSkipableVideo}]}
    components: [{type: InitializeAdsScript}]
)";

// Without simulation the service gets no engine, and the test plays the advertising network itself
// through markReady, reportError and finish. With simulation it is driven by the engine's frames.
struct AdsFixture : Fixture {
    // The fixture and the engine share the service, so a test can inspect it across scene loads.
    std::shared_ptr<scene::LocalAdsService> ads;
    explicit AdsFixture(bool simulate = false) {
        ads = std::make_shared<scene::LocalAdsService>(simulate ? engine.get() : nullptr);
        // The service has to be provided before a scene is loaded, since the component registers
        // with it and initialises it on starting.
        engine->provide<scene::AdsService>(ads);
    }
    // The component is looked up on each call, so after a scene load this gives the new instance
    // and not a stale reference.
    shell::InitializeAdsScript& script() { return component<shell::InitializeAdsScript>("Ad"); }
};

TEST(Ads, StartRegistersAndInitialisesWithTheSettingsGameIdUnlessTheSceneGivesOne) {
    AdsFixture f;
    f.load(kAdsScene);
    EXPECT_EQ(f.ads->listenerCount(), 1u);
    EXPECT_TRUE(f.ads->initialised());
    EXPECT_EQ(f.ads->gameId(), "0000000");
    EXPECT_FALSE(f.ads->testMode());
    // Loading a second scene into the same fixture shows that the scene's id and test flag replace
    // the values the service was given before.
    f.load(R"(
nodes:
  - name: Ad
    components: [{type: InitializeAdsScript, gameId: "1234567", testMode: true}]
)");
    EXPECT_EQ(f.ads->gameId(), "1234567");
    EXPECT_TRUE(f.ads->testMode());
}

TEST(Ads, ShowsOnlyAReadyVideoAndOnlyLogsTheNotices) {
    AdsFixture f;
    f.load(kAdsScene);
    // Whatever loading wrote is dropped, so the list compared below holds only what the following
    // steps write.
    f.log.drain();
    f.tap("Ad");
    EXPECT_TRUE(f.ads->shown().empty());
    f.ads->markReady("banner");
    f.ads->reportError("");
    f.ads->reportError("no fill");
    f.ads->markReady("video");
    f.tap("Ad");
    // Showing the video uses up its readiness, so this second tap writes the not-ready line and
    // adds nothing to the shown list.
    f.tap("Ad");  // consumed by the first showing
    for (auto result : {scene::AdResult::Failed, scene::AdResult::Skipped, scene::AdResult::Finished})
        f.ads->finish("video", result);
    // The notice is passed straight to the component, bypassing markReady, so the service still
    // reports the placement as not ready. The component must ask the service and not rely on the
    // notice alone.
    f.script().onAdsReady("video");  // a ready notice for a placement no longer ready writes nothing
    // In order, the lines come from the first tap, the banner being ready, the two errors, the
    // video being ready, and the last tap. The successful showing and its three endings write
    // nothing.
    const std::vector<std::string> expected = {
        "Rewarded video is not ready at the moment! Please try again later!",
        "Ads Service Ready",
        "ad failed to start: ",
        "ad failed to start: no fill",
        "Ads Service Ready",
        "Rewarded video is not ready at the moment! Please try again later!",
    };
    EXPECT_EQ(f.log.drain(), expected);
    EXPECT_EQ(f.ads->shown(), std::vector<std::string>{"video"});
    EXPECT_TRUE(f.store.all().empty()) << "how an ad ended grants nothing";
}

TEST(Ads, ADestroyedComponentIsNoLongerAListener) {
    AdsFixture f;
    f.load(kAdsScene);
    f.engine->loadScene(0);
    f.frames(1);
    // The count stays at 1 because the new scene's component has registered as well; a leftover
    // from the old scene would make it 2.
    EXPECT_EQ(f.ads->listenerCount(), 1u) << "the instance of the old scene unregistered";
    f.engine->scene().remove(f.node("Ad"));
    // The removal takes effect at the end of a frame, and only then does the component leave the
    // service.
    f.frames(1);
    EXPECT_EQ(f.ads->listenerCount(), 0u);
    f.log.drain();
    f.ads->markReady("video");
    f.ads->reportError("nobody listens");
    EXPECT_TRUE(f.log.drain().empty());
}

// The listener here never unregisters itself, so the service must notice its death on its own;
// otherwise the next notice would go through a dangling pointer.
TEST(Ads, AListenerThatDiesWithoutUnregisteringIsSkippedAndNoLongerCounted) {
    struct Counting : scene::AdsListener {
        int heard = 0;
        void onAdsReady(const std::string&) override { ++heard; }
        void onAdsError(const std::string&) override { ++heard; }
        void onAdsStart(const std::string&) override { ++heard; }
        void onAdsFinish(const std::string&, scene::AdResult) override { ++heard; }
    };
    scene::LocalAdsService ads;
    Counting stays;
    auto goes = std::make_unique<Counting>();
    ads.addListener(stays);
    ads.addListener(*goes);
    // Adding the same listener again has no effect, so the count below is 2 and not 3, and each
    // notice would reach it once.
    ads.addListener(*goes);
    Counting copy = *goes;  // a copy is not registered through the original
    EXPECT_EQ(ads.listenerCount(), 2u);
    goes.reset();
    EXPECT_EQ(ads.listenerCount(), 1u);
    ads.markReady("video");
    ads.reportError("no fill");
    // The survivor hears one ready notice and one error, even though a dead listener was
    // registered after it.
    EXPECT_EQ(stays.heard, 2);
    EXPECT_EQ(copy.heard, 0);
}

TEST(Ads, TheWindowSimulationOffersATestVideoAndASkippablePlaceholder) {
    AdsFixture f(true);
    f.load(R"(
nodes:
  - name: Ad
    button: {onClick: [{call: InitializeAdsScript.ShowSkipableVideo}]}
    components: [{type: InitializeAdsScript, testMode: true}]
)");
    // After one frame the video is still not ready: the simulation makes the player wait as a real
    // service would, so the not-ready path can be met in a window too.
    f.frames(1);
    EXPECT_FALSE(f.ads->isReady("video"));
    f.frames(90);  // 1.5 s
    ASSERT_TRUE(f.ads->isReady("video"));
    f.tap("Ad");
    scene::Node* cover = f.engine->scene().find("AdPlaceholder");
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->rect().w, 1920);
    EXPECT_EQ(f.ads->showing(), "video");
    // The placeholder's own button is the skip. Firing it ends the showing, and the node is gone
    // once the frame has ended.
    cover->button->onClick.fire();
    f.frames(1);
    EXPECT_EQ(f.engine->scene().find("AdPlaceholder"), nullptr);
    EXPECT_EQ(f.ads->showing(), "");

    // The video just shown was used up, so another wait of a little over 1.5 s is needed before
    // the next one is ready.
    f.frames(95);
    ASSERT_TRUE(f.ads->isReady("video")) << "the test inventory refills";
    f.tap("Ad");
    // At 60 frames a second this is just over five seconds, the time after which the placeholder
    // closes without a tap.
    f.frames(301);  // nobody skips: it finishes by itself
    EXPECT_EQ(f.ads->showing(), "");
    EXPECT_EQ(f.engine->scene().find("AdPlaceholder"), nullptr);

    AdsFixture live(true);
    live.load(kAdsScene);  // no test flag: the local service has no real ads to offer
    // The wait is more than twice as long as the one that made the test video ready, so its
    // absence is not a matter of timing.
    live.frames(200);
    EXPECT_FALSE(live.ads->isReady("video"));
}

// ---- settings ----

TEST(Settings, EveryKeyIsOptionalAndAnythingThatIsNoPlainValueIsRefusedWithItsLine) {
    // The two keys given replace their defaults and the others keep theirs. The id is quoted in
    // the text so that YAML treats it as a string of digits.
    auto s = shell::parseSettings("storeHost: store.example.org\nadsGameId: \"7654321\"\n", "settings.yaml");
    EXPECT_EQ(s->storeHost, "store.example.org");
    EXPECT_EQ(s->adsGameId, "7654321");
    EXPECT_EQ(s->mailHost, shell::Settings{}.mailHost);
    // The host is the only part of the page's address that comes from the settings; the path and
    // the application id are fixed in the code.
    EXPECT_EQ(shell::storePageUrl(*s),
              "https://store.example.org/store/apps/details?id=com.tavrinox.mentorel");
    EXPECT_EQ(shell::parseSettings("", "settings.yaml")->groupHost, "www.facebook.com");

    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"storeHost: evil.example/path?x=1\n", "storeHost must be a plain host name"},
        {"mailHost: \"a b\"\n", "mailHost must be a plain host name"},
        {"groupHost: -bad.example\n", "groupHost must be a plain host name"},
        {"profileHost: user@host.example\n", "profileHost must be a plain host name"},
        {"contactMail: nobody\n", "contactMail must be a plain mail address"},
        {"contactMail: \"a@b.example&su=x\"\n", "contactMail must be a plain mail address"},
        {"adsGameId: \"12345\"\n", "adsGameId must be seven decimal digits"},
        {"\n\nstoreHost: a.example\nwebsite: x\n", "settings.yaml:4: unknown setting 'website'"},
        {"- a\n", "must be a mapping"},
    };
    for (const Case& c : cases) {
        try {
            shell::parseSettings(c.text, "settings.yaml");
            // Reached only if the text was accepted, which is itself a failure; without this line
            // a parser that refused nothing would pass.
            ADD_FAILURE() << c.text;
        } catch (const scene::LoadError& e) {
            // Only a fragment is looked for, because the full message may also carry the file name
            // and line.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Settings, AMissingFileGivesTheDefaultsAndOneLogLine) {
    scene::DebugLog log(false);
    auto s = shell::loadSettings("/nonexistent/settings.yaml", log);
    EXPECT_EQ(s->storeHost, "play.google.com");
    EXPECT_EQ(log.all().size(), 1u);
    // The shipped file parses and holds the same values the code falls back on.
    auto shipped = shell::loadSettings(app::defaultContentDir() + "/settings.yaml", log);
    shell::Settings d;
    // Both tuples must list the fields in the same order, and a new setting has to be added to
    // both, or a difference between the shipped file and the defaults would go unnoticed.
    EXPECT_EQ(std::tie(shipped->storeHost, shipped->mailHost, shipped->groupHost, shipped->profileHost,
                       shipped->contactMail, shipped->adsGameId),
              std::tie(d.storeHost, d.mailHost, d.groupHost, d.profileHost, d.contactMail, d.adsGameId));
}

}  // namespace
