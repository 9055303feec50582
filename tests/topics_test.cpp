// The topic tree state and the topic detail panel, on small fixture scenes.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "fixture.h"
#include "progress/progress.h"
#include "topics/PassiveTreeMultiLanguage.h"
#include "topics/catalogue.h"
#include "topics/indexSetET.h"

namespace {

using testing_support::Fixture;
using topics::indexSetET;
using topics::PassiveTreeMultiLanguage;

// The colour a marker has once its topic counts as learned. Tests compare against it exactly,
// alpha included.
constexpr scene::Color kGreen{0, 255, 0, 255};
// Must equal the Marker image colour in kTree, because a marker that still has it is taken as one
// no refresh has touched.
constexpr scene::Color kUnpainted{9, 9, 9, 255};

// 109 topic nodes "T0".."T108" (position 106 is "Quest Line"), each with its marker image on child 2, under a
// tree node whose panel starts shown.
constexpr const char* kTree = R"(
templates:
  topic:
    name: "T{i}"
    active: false
    children:
      - name: Link
      - name: Title
      - name: Marker
        image: {color: [9, 9, 9, 255]}
nodes:
  - name: Panel
    children:
      - name: Tree
        components: [{type: indexSetET, myPanel: Panel}]
        children:
          - instances: {template: topic, count: 109}
            overrides: {"106": {name: "Quest Line"}}
)";

// Loads the small tree on demand rather than in a constructor, so that a test can fill the store
// first: creating the tree already runs a refresh over the stored flags.
struct TreeFixture : Fixture {
    void loadTree() { load(kTree); }
    indexSetET& tree() { return component<indexSetET>("Panel/Tree"); }
    // Finds a topic by its position under the tree, not by its name, since position 106 does not
    // follow the "T" pattern. A negative k would turn into a huge index in the cast, so callers
    // keep to 0..108.
    scene::Node& topic(int k) { return *node("Panel/Tree").child(static_cast<size_t>(k)); }
    // Relies on Marker being the third child of the template, after Link and Title. In a tree
    // loaded without Link the marker moves to index 1 and this helper no longer fits.
    scene::Color marker(int k) { return topic(k).child(2)->image->color; }
};

TEST(TopicTree, RefreshShowsPaintsAndCountsByTheStoredFlagsAlone) {
    struct Case {
        std::optional<int> unlocked, learned;
        bool shown, painted;
    };
    // Row k describes topic k, and all rows share one scene, so the stored count can be checked as
    // their sum. A topic is shown when either flag is exactly 1 and painted when the learned flag
    // is exactly 1.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, false},  // locked
        {1, std::nullopt, true, false},              // unlocked
        {std::nullopt, 1, true, true},               // learned without being unlocked: shown anyway
        {1, 2, true, false},                         // only exactly 1 counts as learned
        {2, std::nullopt, false, false},             // only exactly 1 counts as unlocked
        {1, 1, true, true},
        {0, 0, false, false},
    };
    TreeFixture f;
    int learned = 0;
    for (size_t k = 0; k < std::size(cases); ++k) {
        // A topic's node name is its unlocked key, and the same name with "HasLearned" added is
        // its learned key: "T2" and "T2HasLearned". An empty optional leaves the key out, which is
        // a different case from storing 0.
        std::string key = "T" + std::to_string(k);
        if (cases[k].unlocked) f.store.setInt(key, *cases[k].unlocked);
        if (cases[k].learned) f.store.setInt(key + "HasLearned", *cases[k].learned);
        // The bool adds 0 or 1. Rows 2 and 5 are the painted ones, so the refresh has to store 2.
        learned += cases[k].painted;
    }
    f.loadTree();
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        // activeSelf reads the node's own flag. That is why a topic can be expected active here
        // although the panel above it is hidden, as the last check of this test shows.
        EXPECT_EQ(f.topic(static_cast<int>(k)).activeSelf(), cases[k].shown);
        EXPECT_EQ(f.marker(static_cast<int>(k)) == kGreen, cases[k].painted);
    }
    EXPECT_EQ(f.store.getInt("ogrenilenler"), learned);
    EXPECT_FALSE(f.node("Panel").activeSelf()) << "creation leaves the tree panel hidden";
}

TEST(TopicTree, TopicsWithoutALinkOfTheirOwnAreJoinedToTheirBranchByALine) {
    const auto& topics = testing_support::courseCatalogue()->topics;
    TreeFixture linked;
    linked.loadTree();
    EXPECT_TRUE(linked.node("Panel/Tree").connectors.empty()) << "every topic draws its own link";

    TreeFixture bare;
    std::string tree = kTree;
    // Cuts the Link child out of the template text. The searched string has to match kTree's
    // indentation to the space: if it is not found, find gives npos and erase throws out_of_range.
    tree.erase(tree.find("      - name: Link\n"), std::string("      - name: Link\n").size());
    bare.load(tree);
    const auto& lines = bare.node("Panel/Tree").connectors;
    size_t expected = 0;
    // Adds 1 for each topic that has a branch. A negative branch marks a topic with nothing to be
    // joined to, so no line is expected for it.
    for (const auto& t : topics) expected += t.branch >= 0;
    // Guards the comparison below: with no branches in the catalogue, 0 lines would equal 0
    // expected and the test would prove nothing.
    ASSERT_GT(expected, 0u);
    ASSERT_EQ(lines.size(), expected);
    // Each line is traced back to a position by comparing node addresses, because the catalogue's
    // branch numbers are positions too. The bound is tested before topic(k) is called, so a line
    // from a foreign node ends with k at topics.size() and fails the assertion.
    for (const scene::Connector& line : lines) {
        std::string from = line.from->name();
        size_t k = 0;
        while (k < topics.size() && &bare.topic(static_cast<int>(k)) != line.from.get()) ++k;
        ASSERT_LT(k, topics.size()) << from;
        EXPECT_EQ(line.to.get(), &bare.topic(topics[k].branch)) << from;
    }
}

TEST(TopicTree, AFreshStoreHidesEverythingAndWritesNoCount) {
    TreeFixture f;
    // Set before loading, so that the 1.0 expected at the end can only come from the tree's
    // creation putting the clock back to normal speed.
    f.engine->clock().setTimeScale(0.25);  // a lesson left slow motion on
    f.loadTree();
    // ASSERT stops at the first visible topic instead of printing a failure for each one.
    for (int k = 0; k < topics::skillCount; ++k) ASSERT_FALSE(f.topic(k).activeSelf()) << k;
    // With nothing learned the count key is left out altogether, not stored as 0. The next check
    // widens this: creating the tree on an empty store writes no key of any kind.
    EXPECT_FALSE(f.store.has("ogrenilenler"));
    EXPECT_TRUE(f.store.all().empty());
    EXPECT_EQ(f.engine->clock().timeScale(), 1.0);
}

TEST(TopicTree, TheCountMovesOnlyAtARefreshAndNeverFallsBackToNothing) {
    TreeFixture f;
    // Three learned flags at scattered positions, so the refresh during loading stores a count of
    // 3.
    for (int k : {3, 40, 77}) f.store.setInt("T" + std::to_string(k) + "HasLearned", 1);
    f.loadTree();
    EXPECT_EQ(f.store.getInt("ogrenilenler"), 3);

    // ogrenildiMi writes the learned flag of the given position and passiveSetEt its unlocked
    // flag. Neither runs a refresh, so the count and the shown nodes stay as they were until
    // agaciDuzenle is called.
    f.tree().ogrenildiMi(5);
    f.tree().passiveSetEt(6);
    EXPECT_EQ(f.store.getInt("T5HasLearned"), 1);
    EXPECT_EQ(f.store.getInt("T6"), 1);
    EXPECT_EQ(f.store.getInt("ogrenilenler"), 3) << "marking learned stores only the flag";
    EXPECT_FALSE(f.topic(6).activeSelf()) << "nor does unlocking show the node before a refresh";
    // This refresh finds positions 3, 5, 40 and 77 learned, which gives 4, and shows topic 6 for
    // its unlocked flag.
    f.tree().agaciDuzenle();
    EXPECT_EQ(f.store.getInt("ogrenilenler"), 4);
    EXPECT_TRUE(f.topic(6).activeSelf());

    // Takes back all four learned flags and unlocks 40 alone. The refresh then hides 3, keeps 40
    // shown, and leaves both the old count of 4 and the green already painted on 3.
    for (int k : {3, 5, 40, 77}) f.store.setInt("T" + std::to_string(k) + "HasLearned", 0);
    f.store.setInt("T40", 1);
    f.tree().agaciDuzenle();
    EXPECT_EQ(f.store.getInt("ogrenilenler"), 4) << "a refresh that finds nothing learned writes nothing";
    EXPECT_EQ(f.marker(3), kGreen) << "a marker is never given its colour back";
    EXPECT_FALSE(f.topic(3).activeSelf());
    EXPECT_TRUE(f.topic(40).activeSelf());
}

TEST(TopicTree, PositionEightAlsoTurnsGreenWhenAllFourMovementLessonsAreLearned) {
    struct Case {
        int movement1, movement2, movement3, movement4, own;
        bool painted;
    };
    // The second row shows that a stored 2 does not count as learned, the third that three lessons
    // out of four are not enough, and the last that the topic's own flag is sufficient by itself.
    const Case cases[] = {
        {1, 1, 1, 1, 0, true},
        {1, 1, 1, 2, 0, false},
        {1, 1, 0, 1, 0, false},
        {0, 0, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        TreeFixture f;
        // No node of this small tree bears these names, so the rule must read the four keys
        // straight from the store. The first key has a different form from the other three and has
        // to be spelled exactly so.
        f.store.setInt("Movement/Translate 100HasLearned", c.movement1);
        f.store.setInt("Movement2HasLearned", c.movement2);
        f.store.setInt("Movement3HasLearned", c.movement3);
        f.store.setInt("Movement4HasLearned", c.movement4);
        f.store.setInt("T8HasLearned", c.own);
        f.loadTree();
        EXPECT_EQ(f.marker(8) == kGreen, c.painted) << c.movement4 << c.own;
        EXPECT_EQ(f.topic(8).activeSelf(), c.own == 1) << "the rule paints, it does not show";
        // The neighbouring marker must stay untouched, which ties the extra rule to position 8.
        EXPECT_EQ(f.marker(9), kUnpainted);
    }
}

TEST(TopicTree, TheQuestLineGateOpensAbove101AndOtherwiseClosesAndZeroesItsKeys) {
    struct Case {
        int count;
        bool shown;
        std::optional<int> keysAfter;  // none: not written
    };
    // 101 and 102 lie on either side of the limit. An empty keysAfter means the open gate must
    // leave both Quest Line keys absent.
    const Case cases[] = {
        {101, false, 0}, {0, false, 0}, {102, true, std::nullopt}, {109, true, std::nullopt}};
    for (const Case& c : cases) {
        TreeFixture f;
        f.loadTree();
        // Written after loading, since questLineAc goes by the stored count and not by a fresh
        // count of the flags; no topic is marked learned here.
        f.store.setInt("ogrenilenler", c.count);
        f.tree().questLineAc();
        EXPECT_EQ(f.topic(106).activeSelf(), c.shown) << c.count;
        EXPECT_EQ(f.store.has("Quest Line"), c.keysAfter.has_value()) << c.count;
        EXPECT_EQ(f.store.has("Quest LineHasLearned"), c.keysAfter.has_value()) << c.count;
        if (c.keysAfter) {
            EXPECT_EQ(f.store.getInt("Quest LineHasLearned"), 0);
        }
    }
}

TEST(TopicTree, PanelToggleSelectionAndBadIndexes) {
    TreeFixture f;
    f.loadTree();
    struct Case {
        int arg;
        bool before, after;
    };
    // 1 shows the panel and 0 hides it. The other arguments, 2 and -1, leave it as it was, with 2
    // tried from both starting states.
    const Case cases[] = {
        {1, false, true}, {0, true, false}, {2, false, false}, {2, true, true}, {-1, true, true}};
    for (const Case& c : cases) {
        // Puts the panel into the row's starting state, so that no row depends on what the one
        // before it left behind.
        f.node("Panel").setActive(c.before);
        f.tree().acveyakapa(c.arg);
        EXPECT_EQ(f.node("Panel").activeSelf(), c.after) << c.arg;
    }
    // setEt stores the number under "skillindex", the key from which the detail panel takes its
    // selection.
    f.tree().setEt(42);
    EXPECT_EQ(f.store.getInt("skillindex"), 42);

    // A scene wiring that names a topic the tree does not have stores nothing and says so.
    f.log.drain();
    size_t keys = f.store.all().size();
    // 109 is one past the last position and -1 one before the first. Each call must leave one log
    // line and no new key, hence the drain and the key count taken just before.
    f.tree().passiveSetEt(109);
    f.tree().ogrenildiMi(-1);
    EXPECT_EQ(f.store.all().size(), keys);
    EXPECT_EQ(f.log.drain().size(), 2u);
}

// ---- the detail panel ----

std::map<std::string, int> gEnables;
// Counts the enables of each dialogue panel: which were shown, and which were hidden and shown again.
class EnableCounter : public scene::Component {
public:
    // Counts by node name, which for the tutorial panels is their index as text, "0" to "392". The
    // map is global because the engine creates these components and a test has no direct hold on
    // them.
    void onEnable() override { ++gEnables[node().name()]; }
};

constexpr const char* kDetail = R"(
templates:
  panel:
    name: "{i}"
    active: false
    components: [{type: EnableCounter}]
nodes:
  - name: Canvas
    children:
      - name: Tutorial
        components: [{type: newPanelController}]
        children: [{instances: {template: panel, count: 393}}]
      - name: Detail
        components:
          - type: PassiveTreeMultiLanguage
            myController: Canvas/Tutorial
            mySkillName: Canvas/Detail/Name
            myInformation: Canvas/Detail/Info
            myExtraInfo: Canvas/Detail/Extra
            myButtonInfo: Canvas/Detail/Lesson
            myButton: Canvas/Detail/Lesson
        children:
          - {name: Name, label: {text: scene name}}
          - {name: Info, label: {text: scene info}}
          - {name: Extra, label: {text: scene extra}}
          - {name: Lesson, label: {text: scene caption}, button: {}}
)";

// The component type has to be registered before loadDetail, as kDetail names it. The counts are
// cleared because the global map outlives each fixture.
struct DetailFixture : Fixture {
    DetailFixture() {
        registry.add<EnableCounter>("EnableCounter");
        gEnables.clear();
    }
    void loadDetail() { load(kDetail); }
    std::string label(const char* n) { return node(std::string("Canvas/Detail/") + n).label->text(); }
    scene::Button& lesson() { return *node("Canvas/Detail/Lesson").button; }
    // Changes the selection the way the tree does, through the store, then runs one frame, in
    // which the detail panel takes up the new value.
    void select(int topic) {
        store.setInt("skillindex", topic);
        frames(1);
    }
    // Fires the button's listeners directly, with no pointer and no hit test involved.
    void click() { lesson().onClick.fire(); }
};

TEST(TopicDetail, TheLessonButtonJumpsToTheLessonStartFixedAtCreation) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> stored;
        int topic, lessonStart;
    };
    // A topic of -1 leaves "skillindex" unwritten. For the movement rows the key's presence
    // decides, not its value: topic 99 starts at 230 without "Movement2HasLearned" and at 231 with
    // it, even when it holds 0.
    const Case cases[] = {
        {"no selection stored: the title row, its lesson while fewer than 30 are learned", {}, -1, 9},
        {"the title row once 30 are learned", {{"ogrenilenler", 30}}, 0, 390},
        {"29 learned", {{"ogrenilenler", 29}}, 0, 9},
        {"a topic", {}, 9, 24},
        {"a section row", {}, 34, 388},
        {"the last topic", {}, 108, 317},
        {"second movement lesson, key absent", {}, 99, 230},
        {"its key present with value 0 counts", {{"Movement2HasLearned", 0}}, 99, 231},
        {"third movement lesson", {{"Movement3HasLearned", 5}}, 100, 240},
        {"fourth movement lesson", {{"Movement4HasLearned", 1}}, 101, 247},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DetailFixture f;
        // The stored values go in before the scene is loaded, because the lesson starts are fixed
        // when the panel is created.
        for (const auto& [key, value] : c.stored) f.store.setInt(key, value);
        if (c.topic >= 0) f.store.setInt("skillindex", c.topic);
        // Makes dialogue 5 the panel on show before the click, so the last check can see the jump
        // hide it.
        f.store.setInt("savedDialogue", 5);
        f.loadDetail();
        f.frames(1);
        f.click();
        EXPECT_EQ(aktifSahneIndexi, c.lessonStart);
        EXPECT_EQ(f.store.getInt("savedDialogue"), c.lessonStart);
        EXPECT_TRUE(f.node("Canvas/Tutorial/" + std::to_string(c.lessonStart)).activeSelf());
        EXPECT_FALSE(f.node("Canvas/Tutorial/5").activeSelf()) << "the panel left is hidden";
    }
}

TEST(TopicDetail, ALearnedCountReaching30LaterKeepsTheTableUntilTheNextCreation) {
    DetailFixture f;
    f.loadDetail();
    // Too late for the panel already created: its title row still leads to 9. Loading the scene
    // again builds a new one, which reads 30 and leads to 390.
    f.store.setInt("ogrenilenler", 30);
    f.select(0);
    f.click();
    EXPECT_EQ(aktifSahneIndexi, 9);
    f.engine->loadScene(0);
    f.select(0);
    f.click();
    EXPECT_EQ(aktifSahneIndexi, 390);
}

TEST(TopicDetail, ShowsTheSelectedRowInTheLanguageReadAtCreation) {
    const auto& catalogue = *testing_support::courseCatalogue();
    for (int language : {0, 1}) {
        DetailFixture f;
        // 0 stands for English and 1 for Turkish here. It is stored before loading because the
        // panel reads it at creation.
        f.store.setInt("Language", language);
        f.loadDetail();
        for (int topic : {0, 20, 57, 108}) {
            f.select(topic);
            const topics::Topic& t = catalogue.topics[static_cast<size_t>(topic)];
            EXPECT_EQ(f.label("Name"), language ? t.nameTr : t.nameEn);
            EXPECT_EQ(f.label("Info"), language ? t.infoTr : t.infoEn);
            EXPECT_EQ(f.label("Extra"), "") << "no extra lines in either language";
            EXPECT_EQ(f.label("Lesson"), language ? "Derse Git" : "Go To Lesson");
        }
        // Switches the stored language, then selects another topic so that the labels are written
        // anew. They must still come out in the language the panel was created with.
        f.store.setInt("Language", 1 - language);
        f.select(3);
        EXPECT_EQ(f.label("Name"), language ? catalogue.topics[3].nameTr : catalogue.topics[3].nameEn)
            << "the language is read once, at creation";
    }
}

TEST(TopicDetail, AnyOtherLanguageReadsAsEnglish) {
    DetailFixture f;
    f.store.setInt("Language", 2);
    f.store.setInt("savedDialogue", 5);
    f.loadDetail();
    f.select(9);
    EXPECT_EQ(f.label("Name"), testing_support::courseCatalogue()->topics[9].nameEn);
    // One listener shows that the button gets its jump for a language value other than 0 and 1 as
    // well; the click then takes topic 9 to its usual start, 24.
    EXPECT_EQ(f.lesson().onClick.size(), 1u);
    f.click();
    EXPECT_EQ(aktifSahneIndexi, 24);
}

TEST(TopicDetail, TheButtonCarriesOneJumpForTheTopicShownLast) {
    DetailFixture f;
    f.store.setInt("savedDialogue", 5);
    f.loadDetail();
    // Topic 5 leads to 12 and topic 9 to 24. If listeners piled up with each selection or frame,
    // the click would show panel 12 too, and the size check would find more than one.
    f.select(5);
    f.select(9);
    f.frames(3);
    EXPECT_EQ(f.lesson().onClick.size(), 1u);
    f.click();
    EXPECT_EQ(aktifSahneIndexi, 24);
    EXPECT_EQ(f.store.getInt("savedDialogue"), 24);
    // Reading through operator[] adds a 0 for a panel that was never enabled, so the missing entry
    // compares as expected.
    EXPECT_EQ(gEnables["12"], 0) << "topic 5's lesson was never shown";
    EXPECT_EQ(gEnables["24"], 1);

    // Jumping to the panel already shown hides and shows it again, so its enable-time behaviour reruns.
    f.click();
    EXPECT_EQ(gEnables["24"], 2);
    EXPECT_EQ(aktifSahneIndexi, 24);
    EXPECT_TRUE(f.node("Canvas/Tutorial/24").activeSelf());
    EXPECT_EQ(f.store.getInt("savedDialogue"), 24);
}

// A stored selection outside the topics reads as no selection (the title row), told once in the log.
TEST(TopicDetail, ASelectionOutsideTheTopicsReadsAsTheTitleRowAndLogsOnce) {
    // One below the range, one past its end, and one far outside.
    for (int bad : {-1, 109, 5000}) {
        SCOPED_TRACE(bad);
        DetailFixture f;
        f.store.setInt("savedDialogue", 5);
        f.loadDetail();
        // Starts from a valid topic so that the fall back to the title row is a visible change.
        // The drain then drops whatever was logged up to that point.
        f.select(9);
        f.log.drain();
        f.select(bad);
        // With the frame inside select, the bad value is read over eleven frames, yet one line
        // must be logged. The log is drained after the click, so the click may not add a line
        // either.
        f.frames(10);
        EXPECT_EQ(f.label("Name"), testing_support::courseCatalogue()->topics[0].nameEn);
        EXPECT_EQ(f.lesson().onClick.size(), 1u);
        f.click();
        EXPECT_EQ(aktifSahneIndexi, 9) << "the title row's lesson";
        auto lines = f.log.drain();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0],
                  "progress: the stored skillindex " + std::to_string(bad) + " is outside 0..108; read as 0");
        f.select(9);
        EXPECT_EQ(f.lesson().onClick.size(), 1u) << "a valid selection brings the jump back";
    }
}

}  // namespace
