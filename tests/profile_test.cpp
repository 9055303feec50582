// The rank ladder and profile screen, the milestone board and the menu refresh, on small fixture scenes.
#include <gtest/gtest.h>

#include "fixture.h"
#include "profile/ProfileScreen.h"
#include "profile/ProgressScreen.h"
#include "progress/progress.h"
#include "scene/richtext.h"
#include "shell/settings.h"
#include "topics/indexSetET.h"

namespace {

using profile::ProfileScreen;
using testing_support::Fixture;

// The tests compare colours exactly, alpha included. kSceneFill equals the [1, 2, 3] that the
// fixture scene gives both Fill images, a colour no expected band has, so finding it means the
// screen painted nothing.
constexpr scene::Color kRed{255, 0, 0, 255}, kOrange{255, 120, 0, 255}, kYellow{255, 255, 0, 255},
    kGreen{0, 255, 0, 255}, kSceneFill{1, 2, 3, 255};

// A profile with every reference set, a 109-topic tree and a menu with the refresh, as the main scene wires
// them (the profile outside the menu, so that it is created at load).
constexpr const char* kProfile = R"(
templates:
  topic:
    name: "T{i}"
    active: false
    children: [{name: A}, {name: B}, {name: Marker, image: {}}]
nodes:
  - name: TreePanel
    children:
      - name: Tree
        components: [{type: indexSetET, myPanel: TreePanel}]
        children: [{instances: {template: topic, count: 109}}]
  - name: Profile
    components:
      - type: ProfileScreen
        masteryRanks: [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14]
        powerRanks: [p0, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14]
        mySlider: Card/S1
        mySlider2: Card/S2
        masteryCarrier: Card/Mastery
        powerCarrier: Card/Power
        completeText: Card/Complete
        questLineInfo: Card/Quest
        Fill: Card/S1/Fill
        Fill2: Card/S2/Fill
        myName: Card/Name
        resetProgressText: Card/Reset
        inputField: Card/Input
        yourRank: Card/Rank
  - name: Card
    children:
      - {name: S1, slider: {min: 0, max: 109}, children: [{name: Fill, image: {color: [1, 2, 3]}}]}
      - {name: S2, slider: {min: 0, max: 109}, children: [{name: Fill, image: {color: [1, 2, 3]}}]}
      - {name: Mastery, image: {sprite: scene-badge}}
      - {name: Power, image: {sprite: scene-badge}}
      - {name: Complete, active: false, label: {text: scene complete}}
      - {name: Quest, children: [{name: Notice, label: {text: scene notice, maxSize: 30}}]}
      - {name: Name, label: {text: scene name}}
      - {name: Reset, label: {text: scene reset}}
      - {name: Input, input: {text: ""}}
      - {name: Rank, label: {text: scene rank}}
  - name: Menu
    active: false
    children:
      - name: Slider
        slider: {min: 0, max: 109}
        components:
          - {type: UpdateOnEnable, passiveTree: TreePanel, myHelper: TreePanel/Tree, setRankHelper: Profile}
)";

// The path helpers prepend "Card/", except slider(), which takes a whole path because the menu's
// slider is read as well as the card's. A test about what the screen shows at creation must fill
// the store before loadProfile(), since the screen is created during the load.
struct ProfileFixture : Fixture {
    void loadProfile() { load(kProfile); }
    ProfileScreen& screen() { return component<ProfileScreen>("Profile"); }
    std::string text(const std::string& path) { return node("Card/" + path).label->text(); }
    std::string sprite(const std::string& path) { return node("Card/" + path).image->sprite; }
    scene::Color fill(const char* slider) {
        return node(std::string("Card/") + slider + "/Fill").image->color;
    }
    // This reads the node's own flag, so the answer does not depend on whether its parents are
    // shown.
    bool active(const std::string& path) { return node("Card/" + path).activeSelf(); }
    float slider(const std::string& path) { return node(path).slider->value; }
};

// The counts sit on both sides of the band edges: 4 still gives badge 0 and 5 gives badge 1, while
// 39 gives 7 and 40 gives 8. Completion starts at 102, not at 100 where the last label begins, and
// a count far past the topic total stays in the last band.
TEST(RankLadder, EachCountGivesItsBandAndOnlyColouredBandsRepaintTheFills) {
    struct Step {
        int count;
        const char* label;
        int badge;
        scene::Color fills;
        bool questShown, completeShown;
    };
    // Calls in this order on one screen: a band without a colour keeps the colour of the call before.
    const Step steps[] = {
        {0, "Beginner IV", 0, kRed, false, false},
        {4, "Beginner IV", 0, kRed, false, false},
        {5, "Beginner III", 1, kRed, false, false},
        {10, "Beginner II", 2, kOrange, false, false},
        {15, "Beginner I", 3, kOrange, false, false},
        {29, "Intermediate III", 5, kOrange, false, false},
        {30, "Intermediate II", 6, kYellow, false, false},
        {39, "Intermediate I", 7, {240, 255, 0, 255}, false, false},
        {40, "Master IV ", 8, {220, 255, 0, 255}, false, false},
        {99, "Grand Master II", 13, {40, 255, 0, 255}, false, false},
        {100, "Grand Master", 14, {40, 255, 0, 255}, false, false},
        {101, "Grand Master", 14, {40, 255, 0, 255}, false, false},
        {102, "Grand Master", 14, kGreen, true, true},
        {109, "Grand Master", 14, kGreen, true, true},
        {5000, "Grand Master", 14, kGreen, true, true},
        {50, "Master III", 9, {200, 255, 0, 255}, false, true},  // nothing hides the completion label again
    };
    // One fixture serves the whole table because fills and the completion label carry over between
    // calls. The row for 5 expects red only because the row before it left red, and a fresh screen
    // per row would break that.
    ProfileFixture f;
    f.loadProfile();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.count);
        f.screen().setRank(s.count);
        EXPECT_EQ(f.text("Rank"), s.label);
        // The scene names its sprites by their place in the list, so the name found tells which
        // index was picked: count 29 must show "m5" here and "p5" on the other carrier.
        EXPECT_EQ(f.sprite("Mastery"), "m" + std::to_string(s.badge));
        EXPECT_EQ(f.sprite("Power"), "p" + std::to_string(s.badge));
        EXPECT_EQ(f.fill("S1"), s.fills);
        EXPECT_EQ(f.fill("S2"), s.fills);
        EXPECT_EQ(f.active("Quest"), s.questShown);
        EXPECT_EQ(f.active("Complete"), s.completeShown);
    }
    // The last row, count 50, left the notice hidden. It is shown by hand so that the call with -1
    // has something to hide, and the rank text must still be the one count 50 wrote.
    f.node("Card/Quest").setActive(true);
    f.screen().setRank(-1);
    EXPECT_FALSE(f.active("Quest")) << "a negative count falls in no band: only the notice is hidden";
    EXPECT_EQ(f.text("Rank"), "Master III");
}

TEST(ProfileScreen, CreationShowsNameRankAndSlidersForTheStoredCount) {
    struct Case {
        int stored;  // -1: absent
        const char* rank;
        scene::Color fills;
    };
    // A band without a fill colour at creation leaves the scene's colour.
    const Case cases[] = {
        {-1, "Beginner IV", kRed}, {7, "Beginner III", kSceneFill}, {64, "Master II", {160, 255, 0, 255}}};
    // Each case needs its own fixture, because the rank shown at creation is worked out as the
    // scene loads.
    for (const Case& c : cases) {
        ProfileFixture f;
        // For -1 the key is left out rather than written, so that case covers a store without a
        // count. It must then look like count 0: "Beginner IV", red fills and both sliders at 0.
        if (c.stored >= 0) f.store.setInt("ogrenilenler", c.stored);
        f.loadProfile();
        EXPECT_EQ(f.text("Rank"), c.rank);
        EXPECT_EQ(f.fill("S1"), c.fills);
        // The clamp turns the absent marker -1 into the expected 0, while 7 and 64 stand for
        // themselves. Both lie within the sliders' range of 0 to 109.
        EXPECT_EQ(f.slider("Card/S1"), std::max(0, c.stored));
        EXPECT_EQ(f.slider("Card/S2"), std::max(0, c.stored));
        EXPECT_EQ(f.text("Name"), "Unnamed");
        EXPECT_FALSE(f.active("Quest"));
    }
}

// A stored code that is no language reads as English, told once in the log.
TEST(ProfileScreen, FixedLabelsFollowTheStoredLanguageAndOtherCodesReadAsEnglish) {
    struct Case {
        int language;
        const char* notice;
        float noticeSize;
        const char* reset;
        const char* complete;
    };
    // The notice's size depends on the language too: 64 for the English text and 30 for the
    // Turkish one, which is also the size the scene gives that label.
    const Case cases[] = {
        {0, "The Quest Line is open. Go to the Topic Tree and solve its quests.", 64, "Reset Progress",
         "All Lessons Completed..."},
        {1, "Görev zinciri açıldı. Konu ağacına git ve görevleri çöz.", 30, "İlerlemeyi Sıfırla",
         "Bütün Dersler Tamamlandı..."},
        {2, "The Quest Line is open. Go to the Topic Tree and solve its quests.", 64, "Reset Progress",
         "All Lessons Completed..."},
    };
    for (const Case& c : cases) {
        ProfileFixture f;
        // The language has to be stored before the load, since the labels are checked straight
        // after it with no further call on the screen.
        f.store.setInt("Language", c.language);
        f.loadProfile();
        EXPECT_EQ(f.text("Quest/Notice"), c.notice);
        EXPECT_EQ(f.node("Card/Quest/Notice").label->maxSize(), c.noticeSize);
        EXPECT_EQ(f.text("Reset"), c.reset);
        EXPECT_EQ(f.text("Complete"), c.complete);
        // The count must be exactly one for code 2, although several labels depend on the
        // language, and zero for the valid codes 0 and 1.
        auto lines = f.log.all();
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             "progress: the stored Language 2 is outside 0..1; read as 0"),
                  c.language == 2 ? 1 : 0);
    }
}

TEST(ProfileScreen, ANameIsStoredAsTypedEvenEmptyAndTheFieldHides) {
    ProfileFixture f;
    f.loadProfile();
    // The first name has spaces at both ends, to show that nothing is trimmed. The empty one comes
    // last on purpose, so that it is what the store holds when the scene is loaded again below.
    for (const char* typed : {"  Ada Lovelace ", ""}) {
        // The call hides the field, so it is shown again before each name. Otherwise the second
        // round would find it hidden whatever the call did.
        f.node("Card/Input").setActive(true);
        f.node("Card/Input").input->text = typed;
        f.screen().getUserName();
        EXPECT_EQ(f.store.getText("UserName"), typed);
        EXPECT_EQ(f.text("Name"), typed);
        EXPECT_FALSE(f.active("Input"));
    }
    // Loading the scene again builds a new screen, which has only the store to take the name from.
    f.engine->loadScene(0);
    EXPECT_EQ(f.text("Name"), "") << "the key exists, so the empty name shows, not \"Unnamed\"";
}

// A name is text: markup typed into it shows as typed, and a very long one is cut on the card only.
TEST(ProfileScreen, ATypedNameShowsAsTextAndALongOneIsCutForDisplayOnly) {
    ProfileFixture f;
    f.loadProfile();
    const std::string markup = "<color=red>XXXXXXXX</color> <b>Ada</b>";
    const std::string longName(100000, 'a');
    // The two names test different things: the first that tags are not obeyed, the second, at
    // 100000 letters, that the cut touches the label and not the stored value.
    for (const std::string& typed : {markup, longName}) {
        f.node("Card/Input").setActive(true);
        f.node("Card/Input").input->text = typed;
        f.screen().getUserName();
        EXPECT_EQ(f.store.getText("UserName"), typed) << "stored whole";
        // The label is read back through the rich text parser, so the check is on what would be
        // displayed and not on how the label's text keeps the tags from working. No tag may be
        // recognised, no span may be coloured or bold, and the spans joined together must give the
        // typed characters.
        scene::ParsedText shown = scene::parseRichText(f.text("Name"));
        EXPECT_TRUE(shown.tagsUsed.empty());
        std::string plain;
        for (const auto& span : shown.spans) {
            EXPECT_FALSE(span.color || span.bold);
            plain += span.text;
        }
        // The long name keeps its first kMaxShownNameLength letters and then gets one ellipsis,
        // written here as its three UTF-8 bytes. The ellipsis comes on top of the limit and is not
        // counted in it.
        if (typed == markup)
            EXPECT_EQ(plain, markup);
        else
            EXPECT_EQ(plain, std::string(progress::kMaxShownNameLength, 'a') + "\xE2\x80\xA6");
    }
}

TEST(ProfileScreen, ResetEmptiesTheStoreAndReloadsAfterTheFrame) {
    ProfileFixture f;
    // Without the reset these values would show as "Master II" and "Ada", so the defaults checked
    // at the end can come only from an emptied store and a newly built screen.
    f.store.setInt("ogrenilenler", 64);
    f.store.setText("UserName", "Ada");
    f.store.setInt("ilkAcilis", 1);
    f.loadProfile();
    f.screen().resetProgress();
    // The store is emptied within the call itself, while the reload waits for the frame to run.
    // Code that runs between the two sees the old screen over an empty store.
    EXPECT_TRUE(f.store.all().empty());
    EXPECT_EQ(f.engine->reloadCount(), 0);
    f.frames(1);
    EXPECT_EQ(f.engine->reloadCount(), 1);
    EXPECT_EQ(f.text("Rank"), "Beginner IV");
    EXPECT_EQ(f.text("Name"), "Unnamed");
}

TEST(ProfileScreen, ContactLinksAreBuiltFromTheSettingsHostsWithFixedPathsAndQuery) {
    ProfileFixture f;
    f.loadProfile();
    f.screen().DirectGoogle();
    f.screen().DirectToFacebook();
    f.screen().DirectToInstagram();
    shell::Settings custom;
    custom.mailHost = "webmail.example.org";
    custom.groupHost = "groups.example.org";
    custom.profileHost = "photos.example.org";
    custom.contactMail = "hello+app@example.org";
    // The new settings are provided while the screen already exists and with no reload. The second
    // round of calls must use them, so the hosts and the address may not be kept from creation.
    f.engine->provide<const shell::Settings>(std::make_shared<const shell::Settings>(custom));
    f.screen().DirectGoogle();
    f.screen().DirectToFacebook();
    f.screen().DirectToInstagram();
    const std::vector<std::string> expected = {
        "https://mail.google.com/mail/u/0/?view=cm&fs=1&tf=&to=contact@tavrinox.example&su=Hello%20Tavrinox"
        "&body=Contact%20with%20us",
        "https://www.facebook.com/groups/tavrinox",
        "https://www.instagram.com/tavrinox",
        "https://webmail.example.org/mail/u/0/"
        "?view=cm&fs=1&tf=&to=hello%2Bapp@example.org&su=Hello%20Tavrinox"
        "&body=Contact%20with%20us",
        "https://groups.example.org/groups/tavrinox",
        "https://photos.example.org/tavrinox",
    };
    // The order of the calls counts: three links with the default hosts, then three with the
    // custom ones. Paths and query stay the same in both rounds. The plus sign in the custom
    // address becomes %2B, because a bare plus in a query is commonly read as a space, while the @
    // stays as it is.
    EXPECT_EQ(f.links.opened(), expected);
    EXPECT_EQ(f.store.all().size(), 0u) << "opening a link stores nothing";
}

// ---- the milestone board ----

constexpr const char* kBoard = R"(
nodes:
  - name: Board
    active: false
    components:
      - type: ProgressScreen
        myImages: [Board/M0, Board/M1, Board/M2, Board/M3, Board/M4, Board/M5, Board/M6, Board/M7]
    children:
      - {name: M0, image: {color: [9, 9, 9]}}
      - {name: M1, image: {color: [9, 9, 9]}}
      - {name: M2, image: {color: [9, 9, 9]}}
      - {name: M3, image: {color: [9, 9, 9]}}
      - {name: M4, image: {color: [9, 9, 9]}}
      - {name: M5, image: {color: [9, 9, 9]}}
      - {name: M6, image: {color: [9, 9, 9]}}
      - {name: M7, image: {color: [9, 9, 9]}}
)";

// Row m of the table belongs to image Mm on the board. The names are topic keys, stored with
// "HasLearned" appended, so their spaces, digits and slashes must match exactly.
TEST(MilestoneBoard, AnImageLightsAtAShowingOnceEveryTopicOfItsSetIsLearnedAndStaysLit) {
    const std::vector<std::vector<std::string>> sets = {
        {"MBK"},
        {"Routines", "Invoke", "Vector3 60"},
        {"SceneObjects 14"},
        {"UI"},
        {"Components 9"},
        {"LifecycleHooks 31"},
        {"PhysicsBody 24", "Transform(Class)", "Audio", "Time 62", "Input Class 76", "SceneLoader Class 104"},
        {"Movement/Translate 100", "Movement2", "Movement3", "Movement4"},
    };
    const scene::Color unlit{9, 9, 9, 255};
    for (size_t m = 0; m < sets.size(); ++m) {
        SCOPED_TRACE(m);
        // A new fixture for each milestone keeps the keys learned for one set, and the images lit
        // by it, out of the next.
        Fixture f;
        f.load(kBoard);
        auto lit = [&](size_t k) { return f.node("Board/M" + std::to_string(k)).image->color == kGreen; };
        // The board is hidden again after each showing, because activating a node that is already
        // active would not count as a new showing.
        auto show = [&] {
            f.node("Board").setActive(true);
            f.node("Board").setActive(false);
        };
        // All but the last topic learned, and the last one holding 2: not complete.
        for (size_t t = 0; t + 1 < sets[m].size(); ++t) f.store.setInt(sets[m][t] + "HasLearned", 1);
        // Only the value 1 counts as learned. For the second set this means "Routines" and
        // "Invoke" hold 1 and "Vector3 60" holds 2, so one topic keeps the image unlit. In a set
        // of one topic the loop above does nothing and this line alone decides.
        f.store.setInt(sets[m].back() + "HasLearned", 2);
        show();
        EXPECT_FALSE(lit(m));
        f.store.setInt(sets[m].back() + "HasLearned", 1);
        EXPECT_FALSE(lit(m)) << "the board checks only when it is shown";
        show();
        EXPECT_TRUE(lit(m));
        // The other seven images must keep the scene's colour exactly, which shows that no other
        // milestone depends on this set alone.
        for (size_t k = 0; k < sets.size(); ++k) {
            if (k == m) continue;
            EXPECT_EQ(f.node("Board/M" + std::to_string(k)).image->color, unlit) << k;
        }
        // With every key gone the set is no longer complete, so a board that repainted from the
        // store would lose the green at this showing.
        f.store.deleteAll();
        show();
        EXPECT_TRUE(lit(m)) << "a lit image is never set back";
    }
}

// ---- the menu refresh ----

TEST(MenuRefresh, TheSliderAndRankShowTheCountFromBeforeTheRefreshItRuns) {
    ProfileFixture f;
    // The template names its topics T0, T1 and so on, so these keys mark the first nine as
    // learned. They are set before the load, which is when the tree counts them and stores the 9
    // asserted below.
    for (int k = 0; k < 9; ++k) f.store.setInt("T" + std::to_string(k) + "HasLearned", 1);
    f.loadProfile();
    ASSERT_EQ(f.store.getInt("ogrenilenler"), 9);
    f.component<topics::indexSetET>("TreePanel/Tree").ogrenildiMi(20);  // a lesson teaches a tenth topic

    // Enabling the menu first copies the stored count, still 9, to the slider and the rank, and
    // only then runs the tree's refresh, which counts the tenth topic and stores 10. With the two
    // steps swapped, the slider would already show 10.
    f.node("Menu").setActive(true);
    EXPECT_EQ(f.slider("Menu/Slider"), 9);
    EXPECT_EQ(f.text("Rank"), "Beginner III");
    EXPECT_EQ(f.store.getInt("ogrenilenler"), 10) << "the refresh stored the new count";
    // The topic's own flag is read because the refresh leaves the tree panel hidden, as the next
    // check shows, so the topic is not visible on screen at this point.
    EXPECT_TRUE(f.node("TreePanel/Tree/T20").activeSelf());
    EXPECT_FALSE(f.node("TreePanel").activeSelf());
    EXPECT_EQ(f.slider("Card/S1"), 9) << "the profile's own sliders keep the count of its creation";

    // The refresh runs on enabling, so the menu has to be closed before it can run again. This
    // second opening finds the 10 stored by the first, which moves the rank to the next band and
    // its orange fill.
    f.node("Menu").setActive(false);
    f.node("Menu").setActive(true);
    EXPECT_EQ(f.slider("Menu/Slider"), 10);
    EXPECT_EQ(f.text("Rank"), "Beginner II");
    EXPECT_EQ(f.fill("S1"), kOrange);
}

TEST(MenuRefresh, WithMoreThan101LearnedTheProfileShowsTheQuestLineAndCompletion) {
    ProfileFixture f;
    f.loadProfile();
    // The count is stored after the load, so the profile was created as for 0, with red fills and
    // the notice hidden. All that is checked below therefore comes from opening the menu. 102 is
    // the lowest count that shows both the notice and the completion label.
    f.store.setInt("ogrenilenler", 102);
    f.node("Menu").setActive(true);
    EXPECT_TRUE(f.active("Quest"));
    EXPECT_TRUE(f.active("Complete"));
    EXPECT_EQ(f.fill("S2"), kGreen);
    EXPECT_EQ(f.store.getInt("ogrenilenler"), 102) << "no topic is learned here: the refresh writes nothing";
}

}  // namespace
