// The navigator and the dialogue text display on a small fixture: panels 0..392 under Canvas/Tutorial,
// a few of them break points, each with a display.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialogue/MultiLanguage.h"
#include "dialogue/newPanelController.h"
#include "fixture.h"
#include "scene/richtext.h"

namespace {

using testing_support::Fixture;

// Drives the panel navigator and the text display on a scene built from YAML, then checks the
// panels' active flags, the stored savedDialogue index and the labels. Navigator and displays
// share the global aktifSahneIndexi: steps move it, loading sets it from the store, and a display
// picks its row by it. The global outlives a fixture, so what must influence a load, such as a
// stored index or an added component type, has to be in place before the scene is loaded. Row
// texts are compared with the shared course script, not with fixed strings.
std::string panelScene() {
    return R"(
templates:
  panel:
    name: "{i}"
    active: false
    children:
      - name: Text
        label: {text: "scene text", color: [10, 20, 30, 255]}
        components: [{type: MultiLanguage}]
nodes:
  - name: Canvas
    children:
      - name: Tutorial
        components: [{type: newPanelController, myPanelPT: Canvas/Tree}]
        children:
          - instances: {template: panel, count: 393}
            overrides: {"5": {tag: breakPoint}, "7": {tag: breakPoint}, "392": {tag: breakPoint}}
      - name: Tree
        active: false
)";
}

class DialogueTest : public ::testing::Test {
protected:
    // Not done in SetUp, because some tests must first change the global index, register a
    // component or extend the YAML.
    void start() { f.load(panelScene()); }
    // Looked up on each call instead of being kept, so a test can go on using it after a reload.
    dialogue::newPanelController& nav() {
        return f.component<dialogue::newPanelController>("Canvas/Tutorial");
    }
    // Counting the active panels catches an old panel left showing beside the new one, which a
    // look at the expected panel alone would miss.
    int shownPanels() {
        int n = 0;
        for (auto& p : f.node("Canvas/Tutorial").children()) n += p->activeSelf() ? 1 : 0;
        return n;
    }
    std::string text(int panel) {
        return f.node("Canvas/Tutorial/" + std::to_string(panel) + "/Text").label->text();
    }
    Fixture f;
};

TEST_F(DialogueTest, AFreshStoreStartsAtPanelZeroShowingOnlyIt) {
    // A leftover value as from an earlier scene; loading has to replace it with 0 when the store
    // is empty.
    aktifSahneIndexi = 77;
    start();
    EXPECT_EQ(aktifSahneIndexi, 0);
    EXPECT_TRUE(f.node("Canvas/Tutorial/0").activeSelf());
    EXPECT_EQ(shownPanels(), 1);
}

TEST_F(DialogueTest, StepsStoreOnlyAtBreakPointsInBothDirections) {
    start();
    for (int i = 0; i < 5; ++i) nav().sagaGec();
    EXPECT_EQ(aktifSahneIndexi, 5);
    EXPECT_EQ(f.store.getInt("savedDialogue"), 5);
    nav().sagaGec();  // 6 is no break point
    EXPECT_EQ(f.store.getInt("savedDialogue"), 5);
    nav().sagaGec();
    nav().sagaGec();  // 8
    EXPECT_EQ(f.store.getInt("savedDialogue"), 7);
    // From 8 the three steps back land on 7, 6 and 5. The store goes to 7, stays there on 6, and
    // ends at 5.
    nav().solaGec();  // back onto 7 stores the lower index
    nav().solaGec();
    nav().solaGec();  // back onto 5
    EXPECT_EQ(f.store.getInt("savedDialogue"), 5);
    EXPECT_EQ(shownPanels(), 1);
    EXPECT_TRUE(f.node("Canvas/Tutorial/5").activeSelf());
}

TEST_F(DialogueTest, TheEndsDoNothingAndStoreNothing) {
    start();
    nav().solaGec();
    EXPECT_EQ(aktifSahneIndexi, 0);
    EXPECT_FALSE(f.store.has("savedDialogue"));
    f.store.setInt("savedDialogue", 392);
    // The request is carried out by the frame that follows, so the index is checked after
    // frames(1).
    f.engine->requestReload(0);
    f.frames(1);
    EXPECT_EQ(aktifSahneIndexi, 392);
    // Panel 392 is itself a break point, so a blocked step that still stored its index would turn
    // 391 back into 392.
    f.store.setInt("savedDialogue", 391);  // a later change must not be written by the blocked step
    nav().sagaGec();
    EXPECT_EQ(aktifSahneIndexi, 392);
    EXPECT_EQ(f.store.getInt("savedDialogue"), 391);
}

TEST_F(DialogueTest, FillingThePanelListFindsEachPanelWithoutScanningItsSiblings) {
    start();
    auto& n = nav();
    // Loading may already have filled the list. Emptying it makes the check below depend on this
    // call of autoFillToArray.
    std::fill(n.diyalogScenes.begin(), n.diyalogScenes.end(), scene::NodeRef{});
    size_t before = f.engine->scene().namesCompared();
    n.autoFillToArray();
    // namesCompared is a running total, hence the difference. The limit is 4 * 393 = 1572
    // comparisons, against roughly 77,000 for repeated scans.
    size_t compared = f.engine->scene().namesCompared() - before;
    for (int k = 0; k < dialogue::kPanelCount; ++k)
        ASSERT_EQ(n.diyalogScenes[static_cast<size_t>(k)].get(),
                  &f.node("Canvas/Tutorial/" + std::to_string(k)));
    // A scan of the siblings for each panel would compare about 393 * 393 / 2 names.
    EXPECT_LT(compared, 4u * dialogue::kPanelCount);

    // Renamed, added and removed panels are found by their names as they are now; the first of two
    // panels with one name is the one found.
    scene::Node& tutorial = f.node("Canvas/Tutorial");
    f.node("Canvas/Tutorial/3").setName("renamed");
    EXPECT_EQ(f.engine->scene().find("Canvas/Tutorial/3"), nullptr);
    EXPECT_EQ(f.engine->scene().find("Canvas/Tutorial/renamed"), tutorial.child(3));
    // Child 5 now shares the name "4" with child 4, and the lookup must still give child 4, the
    // earlier one.
    tutorial.child(5)->setName("4");
    EXPECT_EQ(f.engine->scene().find("Canvas/Tutorial/4"), tutorial.child(4));
    scene::Node& added = tutorial.addChild(f.engine->scene().makeNode("extra"));
    EXPECT_EQ(f.engine->scene().find("Canvas/Tutorial/extra"), &added);
    f.engine->scene().remove(added);
    f.frames(1);  // removals happen at the end of the frame
    EXPECT_EQ(f.engine->scene().find("Canvas/Tutorial/extra"), nullptr);
}

TEST_F(DialogueTest, SahneindexMovesTheIndexOnly) {
    start();
    // Afterwards the index says 40 while panel 0 is still the one showing, so code reading the
    // index cannot take it for the active panel.
    nav().setSahneindex(40);
    EXPECT_EQ(aktifSahneIndexi, 40);
    EXPECT_TRUE(f.node("Canvas/Tutorial/0").activeSelf());
    EXPECT_FALSE(f.node("Canvas/Tutorial/40").activeSelf());
    EXPECT_FALSE(f.store.has("savedDialogue"));
}

TEST_F(DialogueTest, AReloadResumesAtTheStoredIndexNotTheShownPanel) {
    start();
    for (int i = 0; i < 6; ++i) nav().sagaGec();  // stored 5, showing 6
    f.engine->requestReload(0);
    f.frames(1);
    EXPECT_EQ(aktifSahneIndexi, 5);
    EXPECT_EQ(shownPanels(), 1);
    EXPECT_TRUE(f.node("Canvas/Tutorial/5").activeSelf());
}

TEST_F(DialogueTest, AStoredIndexOutsideThePanelsResumesAtTheFirstAndLogsOneLine) {
    // The panels run from 0 to 392, so 393 is the first index past the end. Each value gets its
    // own fixture and log, which makes the count of one line hold per value.
    for (int stored : {-4, 393, 100000}) {
        Fixture g;
        g.store.setInt("savedDialogue", stored);
        g.load(panelScene());
        int expected = 0;
        EXPECT_EQ(aktifSahneIndexi, expected);
        EXPECT_TRUE(g.node("Canvas/Tutorial/" + std::to_string(expected)).activeSelf());
        auto lines = g.log.all();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("outside") != std::string::npos; }),
                  1);
    }
}

TEST_F(DialogueTest, TheTreePanelIsSetUpAtStartAndStaysHidden) {
    // Counts the callbacks to show that a node authored as inactive is still activated once and
    // then hidden again at start.
    struct Seen : scene::Component {
        int creates = 0, enables = 0, disables = 0;
        void onCreate() override { ++creates; }
        void onEnable() override { ++enables; }
        void onDisable() override { ++disables; }
    };
    // Must come before the load, since the scene text names the type "Seen".
    f.registry.add<Seen>("Seen");
    std::string yaml = panelScene();
    // The eight spaces match the keys of the Tree node, which has to stay last in panelScene for
    // this line to attach to it.
    yaml += "        components: [{type: Seen}]\n";  // on the tree panel, the last node
    f.load(yaml);
    auto& seen = f.component<Seen>("Canvas/Tree");
    EXPECT_EQ(seen.creates, 1);
    EXPECT_EQ(seen.enables, 1);
    EXPECT_EQ(seen.disables, 1);
    EXPECT_FALSE(f.node("Canvas/Tree").activeSelf());
}

TEST_F(DialogueTest, TheDisplayShowsTheActiveRowInTheStoredLanguage) {
    const auto& script = *testing_support::courseScript();
    struct Case {
        const char* name;
        // An empty optional leaves the Language key unset, which is a different case from a stored
        // 0 although both show English.
        std::optional<int> language;
        std::string row3;
    };
    const Case cases[] = {
        {"absent", std::nullopt, script.en[3]},
        {"English", 0, script.en[3]},
        {"Turkish", 1, script.tr[3]},
        {"other, read as English", 2, script.en[3]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture g;
        if (c.language) g.store.setInt("Language", *c.language);
        g.store.setInt("savedDialogue", 3);
        g.load(panelScene());
        g.frames(1);
        EXPECT_EQ(g.node("Canvas/Tutorial/3/Text").label->text(), c.row3);
        // The display follows the global index, whatever panel it sits on.
        aktifSahneIndexi = 4;
        g.frames(1);
        EXPECT_EQ(g.node("Canvas/Tutorial/3/Text").label->text(),
                  c.language == 1 ? script.tr[4] : script.en[4]);
        // The template gives the label a red value of 10, so 255 shows that the display sets its
        // own colour.
        EXPECT_EQ(g.node("Canvas/Tutorial/3/Text").label->color().r, 255);
    }
}

TEST_F(DialogueTest, TheNameRowsComposeTheNameStoredAtCreation) {
    const auto& script = *testing_support::courseScript();
    // The rows start with their own full stop and space, so the greeting, with or without a name,
    // is joined directly to them. Without this the expected strings below would not read as
    // sentences.
    ASSERT_EQ(script.en[345].rfind(". ", 0), 0u);
    ASSERT_EQ(script.tr[382].rfind(". ", 0), 0u);
    start();
    auto& ml = f.component<dialogue::MultiLanguage>("Canvas/Tutorial/0/Text");
    // No name: the congratulation ends at the row's own full stop, with no gap before it.
    EXPECT_EQ(ml.langENG[345], "Congratulations" + script.en[345]);
    EXPECT_EQ(ml.langTR[345], "Tebrik ederim" + script.tr[345]);
    EXPECT_EQ(ml.langTR[382], "Tebrikler" + script.tr[382]);
    EXPECT_EQ(ml.langENG[382], "Congratulations" + script.en[382]);
    EXPECT_EQ(ml.langENG.size(), 393u);

    f.store.setText("UserName", "Deniz");
    f.node("Canvas/Tutorial/1").setActive(true);  // a display created after the name was set
    auto& later = f.component<dialogue::MultiLanguage>("Canvas/Tutorial/1/Text");
    EXPECT_EQ(later.langENG[345], "Congratulations Deniz" + script.en[345]);
    EXPECT_EQ(later.langTR[345], "Tebrik ederim Deniz" + script.tr[345]);
    EXPECT_EQ(later.langTR[382], "Tebrikler Deniz" + script.tr[382]);
    EXPECT_EQ(ml.langENG[345], "Congratulations" + script.en[345]) << "created before the name: unchanged";
    // Addresses are compared because separate copies with equal text would pass a comparison of
    // the strings.
    EXPECT_EQ(&later.langENG[10], &ml.langENG[10]) << "the other rows are shared, not copied";
}

TEST_F(DialogueTest, ANameIsShownAsTextAndCutWhenVeryLong) {
    const auto& script = *testing_support::courseScript();
    struct Case {
        std::string name, shown;
    };
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int k = 0; k < n; ++k) out += s;
        return out;
    };
    // The UTF-8 bytes of the ellipsis character. The last case repeats a two-byte letter 60 times;
    // keeping 40 letters means 80 bytes, where a cut at 40 bytes would leave just 20 letters.
    const std::string ellipsis = "\xE2\x80\xA6";
    const Case cases[] = {
        {"<color=red>XXXXXXXX</color>", "<color=red>XXXXXXXX</color>"},
        {"<b>Ada", "<b>Ada"},
        {std::string(1 << 20, 'n'), std::string(40, 'n') + ellipsis},  // a megabyte
        {times("\xC3\xA7", 60), times("\xC3\xA7", 40) + ellipsis},     // cut between letters, not bytes
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.substr(0, 60));
        f.store.setText("UserName", c.name);
        auto& ml = f.component<dialogue::MultiLanguage>("Canvas/Tutorial/0/Text");
        // The display composed its rows at creation, so it has to build them again to pick up the
        // name just stored.
        ml.myTexts();
        // Two checks are needed: no tag may take effect, and the plain text must still show the
        // name's angle brackets as typed. Dropping the tags from the name would pass the first and
        // fail the second.
        scene::ParsedText parsed = scene::parseRichText(ml.langENG[382]);
        EXPECT_TRUE(parsed.tagsUsed.empty()) << "no markup from the name";
        EXPECT_EQ(scene::plainText(ml.langENG[382]), "Congratulations " + c.shown + script.en[382]);
        EXPECT_EQ(f.store.getText("UserName"), c.name) << "stored whole";
    }
}

TEST_F(DialogueTest, TheFadeRunsFromZeroToTwoHundredFiftyInFiftyOneSteps) {
    start();
    auto& label = *f.node("Canvas/Tutorial/0/Text").label;
    f.frames(1);
    EXPECT_EQ(label.color(), (scene::Color{255, 255, 255, 0}));
    std::vector<int> alphas{0};
    for (int i = 0; i < 200; ++i) {
        f.frames(1);
        // Recording changes instead of frames makes the length count the alpha levels: 0, 5, 10
        // and so on to 250 are 51 values. The 200 frames last about 3.3 seconds, which leaves time
        // to spare after the last one.
        if (label.color().a != alphas.back()) alphas.push_back(label.color().a);
    }
    ASSERT_EQ(alphas.size(), 51u);
    EXPECT_EQ(alphas.back(), 250);
    // The counter ends one step of 5 beyond the last alpha that reached the label.
    EXPECT_EQ(f.component<dialogue::MultiLanguage>("Canvas/Tutorial/0/Text").opacity, 255);
    EXPECT_EQ(f.engine->timers().size(), 0u) << "the repetition ended itself";

    // A page turn restarts the fade on the new panel; re-enabling mid-fade restarts from 0.
    nav().sagaGec();
    f.frames(10);
    auto& next = *f.node("Canvas/Tutorial/1/Text").label;
    // The alpha has to be above 0 here, or the 0 expected after re-enabling would not prove a
    // restart.
    EXPECT_GT(next.color().a, 0);
    f.node("Canvas/Tutorial/1").setActive(false);
    f.node("Canvas/Tutorial/1").setActive(true);
    f.frames(1);
    EXPECT_EQ(next.color().a, 0);
    EXPECT_EQ(f.engine->timers().size(), 1u) << "a re-enabled fade never runs twice over";

    // At time scale 0.25 the fade runs four times slower.
    f.engine->clock().setTimeScale(0.25);
    // 48 frames at a quarter of the speed are 12 frames of scaled time, or 0.2 seconds. That gives
    // four steps of 5, so the alpha is 20.
    f.frames(12 * 4);
    EXPECT_EQ(next.color().a, 5 * 4);
}

}  // namespace
