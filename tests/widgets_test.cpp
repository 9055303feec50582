// The scrollbar, the scroll view, anchors and the dropdown's option list: what the pointer and the driver do
// to them, how the scene file sets them up, and what the window draws.
#include <gtest/gtest.h>

#include "fixture.h"
#include "scene/anchors.h"
#include "scene/interaction.h"
#include "scene/load_error.h"
#include "scene/render.h"
#include "scene/scroll.h"

namespace {

using testing_support::Fixture;

scene::RenderAssets assets() {
    return testing_support::renderAssets();
}

// Notes each value a widget's change event gives it.
class ValueNotes : public scene::Component {
public:
    // Values in the order they were heard, repeats included, so a test can check how often the
    // event fired as well as what it carried.
    std::vector<float> heard;
    void changed(float v) { heard.push_back(v); }
};

// Passes when loading throws a LoadError whose text contains the message. A load that succeeds is
// recorded as a failure without ending the test, and an exception of another type is not caught
// here.
void expectLoadError(Fixture& f, const std::string& yaml, const std::string& message) {
    try {
        f.load(yaml);
        ADD_FAILURE() << "accepted: " << yaml;
    } catch (const scene::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
}

TEST(Scrollbar, DraggingPutsTheHandleCentreUnderThePointerAndTellsTheListeners) {
    Fixture f;
    // Registered before loading, because the scene's onChange entry names both the component type
    // and its "changed" operation.
    f.registry.add<ValueNotes>("ValueNotes").op("changed", &ValueNotes::changed);
    f.load(R"(
nodes:
  - name: Across
    rect: [0, 0, 1000, 50]
    scrollbar: {size: 0.2, onChange: [{call: ValueNotes.changed}]}
    components: [{type: ValueNotes}]
  - name: Down
    rect: [1200, 0, 50, 600]
    scrollbar: {size: 0.5, vertical: true, value: 1}
)");
    scene::Interaction pointer(*f.engine);
    // The handle is 200 long, so its centre runs from 100 to 900 along the bar.
    struct Case {
        // The value is the pointer's place within the run of the handle's centre. Along Across, x
        // 300 gives (300 - 100) / 800 = 0.25. Down has a 300 long handle on a 600 long bar, so its
        // centre runs from 150 to 450: y 300 gives 0.5, and y 590 is held at 1.
        float x, y;
        const char* bar;
        float value;
    } cases[] = {{500, 25, "Across", 0.5f},  {900, 25, "Across", 1}, {100, 25, "Across", 0},
                 {300, 25, "Across", 0.25f}, {1225, 150, "Down", 0}, {1225, 300, "Down", 0.5f},
                 {1225, 590, "Down", 1}};
    for (const Case& c : cases) {
        // Press and release without a move: the press by itself must already bring the handle to
        // the pointer.
        pointer.pointerDown(c.x, c.y);
        pointer.pointerUp(c.x, c.y);
        EXPECT_FLOAT_EQ(f.node(c.bar).component<scene::Scrollbar>()->value, c.value) << c.x << "," << c.y;
    }
    // A press on the bar drags it all the way, even off its end.
    pointer.pointerDown(500, 25);
    // This point is past the bar's right end and below it, yet the drag goes on, with the value
    // held at 1.
    pointer.pointerMove(2000, 300);
    pointer.pointerUp(2000, 300);
    EXPECT_FLOAT_EQ(f.node("Across").scrollbar->value, 1);
    // Four values come from the presses on Across in the loop, then 0.5 from the last press and 1
    // from the move. Releases add nothing, and neither do the presses on Down, which has no
    // listener.
    EXPECT_EQ(f.component<ValueNotes>("Across").heard, (std::vector<float>{0.5f, 1, 0, 0.25f, 0.5f, 1}));

    expectLoadError(f, "nodes:\n  - name: B\n    scrollbar: {size: 1.5}\n", "size must lie from 0 to 1");
}

// A scroll view 400 wide onto a row 1000 wide: four tiles, a bar along the bottom.
const char* kRow = R"(
nodes:
  - name: View
    rect: [100, 100, 400, 300]
    scrollView: {content: Row, horizontalScrollbar: Bar}
    children:
      - name: Row
        rect: [100, 100, 1000, 200]
        children:
          - {name: T0, rect: [100, 100, 250, 200], button: {}}
          - {name: T1, rect: [350, 100, 250, 200], button: {}}
          - {name: T2, rect: [600, 100, 250, 200], button: {}}
          - {name: T3, rect: [850, 100, 250, 200], button: {}}
      - {name: Bar, rect: [100, 340, 400, 40], scrollbar: {}}
  - {name: Beside, rect: [700, 100, 200, 200], button: {}}
)";

TEST(ScrollView, ItsContentMovesByDragWheelAndScrollbarWithinItsRange) {
    Fixture f;
    f.load(kRow);
    scene::Node &row = f.node("View/Row"), &bar = f.node("View/Bar");
    // 400 of the content's 1000 are in view, which gives 0.4; the bar's size in the file is left
    // open for this.
    EXPECT_FLOAT_EQ(bar.scrollbar->size, 0.4f) << "the handle is the share of the content in view";
    // The furthest the content may be shifted: the view's width less the content's, 400 - 1000.
    EXPECT_FLOAT_EQ(f.node("View").scroll->limitX, -600);
    scene::Interaction pointer(*f.engine);
    // Dragging the content left by 300 shows the middle of the row; the bar follows.
    pointer.pointerDown(400, 200);
    // Two moves of 150 add up to 300, taking the row from 100 to -200. That is half of the 600 it
    // can travel, so the bar reads 0.5. The press lands on the tile T1, a button, and the drag
    // must still reach the scroll view.
    pointer.pointerMove(250, 200);
    pointer.pointerMove(100, 200);
    pointer.pointerUp(100, 200);
    EXPECT_FLOAT_EQ(row.rect().x, -200);
    EXPECT_FLOAT_EQ(f.node("View/Row/T2").rect().x, 300) << "the tiles move with their row";
    EXPECT_FLOAT_EQ(bar.scrollbar->value, 0.5f);
    // A wheel turn goes on to the end and stops there.
    pointer.wheel(300, 200, 0, -5);  // turned towards the learner: onwards
    // The end of the range: the row's starting x of 100 less the full 600.
    EXPECT_FLOAT_EQ(row.rect().x, -500);
    EXPECT_FLOAT_EQ(bar.scrollbar->value, 1);
    // The bar sets the place: the driver's slide and a drag on it alike.
    scene::setScrollbar(bar, 0.25f);
    // A quarter of the range is 150, so the row stands at 100 - 150 = -50. The value -3 below is
    // held at 0, which brings the row back to its start.
    EXPECT_FLOAT_EQ(row.rect().x, -50);
    scene::setScrollbar(bar, -3);
    EXPECT_FLOAT_EQ(row.rect().x, 100);
    // The bar is a child of the view beside the content, not inside it, so scrolling must not
    // carry it along.
    EXPECT_FLOAT_EQ(bar.rect().x, 100) << "the bar itself stays put";
}

TEST(ScrollView, EachDirectionHasItsOwnScrollbar) {
    Fixture f;
    f.load(R"(
nodes:
  - name: View
    rect: [0, 0, 400, 300]
    scrollView: {content: Map, horizontalScrollbar: Across, verticalScrollbar: Down}
    children:
      - {name: Map, rect: [0, 0, 800, 1200]}
      - {name: Across, rect: [0, 300, 400, 30], scrollbar: {}}
      - {name: Down, rect: [400, 0, 30, 300], scrollbar: {}}
)");
    scene::Node &map = f.node("View/Map"), &across = f.node("View/Across"), &down = f.node("View/Down");
    EXPECT_TRUE(down.scrollbar->vertical) << "linked as the vertical bar, it runs down";
    // Each handle is sized by its own direction: 400 of 800 across gives 0.5, and 300 of 1200 down
    // gives 0.25.
    EXPECT_FLOAT_EQ(across.scrollbar->size, 0.5f);
    EXPECT_FLOAT_EQ(down.scrollbar->size, 0.25f);
    scene::setScrollbar(down, 0.5f);
    // The map can travel 1200 - 300 = 900 downwards, and half of that is 450.
    EXPECT_FLOAT_EQ(map.rect().y, -450);
    EXPECT_FLOAT_EQ(map.rect().x, 0) << "the vertical bar leaves the other direction alone";
    EXPECT_FLOAT_EQ(across.scrollbar->value, 0);
    // Across, 100 of a possible 400 gives 0.25. Down, the map already stands at -450, so another
    // -900 would pass the limit of -900 and is held there, at value 1.
    scene::scrollBy(f.node("View"), -100, -900);
    EXPECT_FLOAT_EQ(across.scrollbar->value, 0.25f);
    EXPECT_FLOAT_EQ(down.scrollbar->value, 1);
}

TEST(ScrollView, TheContentOutsideItsRectIsNotReachedAndNotDrawn) {
    Fixture f;
    f.load(kRow);
    scene::Interaction pointer(*f.engine);
    EXPECT_EQ(pointer.targetAt(200, 200), &f.node("View/Row/T0"));
    // T3 runs under Beside, out of the view: the tap goes to Beside.
    EXPECT_EQ(pointer.targetAt(870, 200), &f.node("Beside"));
    // With Beside hidden, T3 is the one button left under x 870. The view ends at x 500, so the
    // pointer must find nothing.
    f.node("Beside").setActive(false);
    EXPECT_EQ(pointer.targetAt(870, 200), nullptr) << "content out of the view is not there for the pointer";

    f.yaml = R"(
nodes:
  - name: View
    rect: [100, 100, 400, 300]
    scrollView: {content: Row}
    children:
      - name: Row
        rect: [100, 100, 1000, 200]
        image: {color: [255, 0, 0, 255]}
  - {name: Bar, rect: [100, 500, 800, 40], scrollbar: {size: 0.25, value: 1}}
)";
    // Loads the text just put into f.yaml in place of the first scene. The renderer is made after
    // this, on the new scene.
    f.engine->loadScene(0);
    scene::OffscreenRenderer renderer(*f.engine, assets());
    renderer.draw();
    EXPECT_EQ(renderer.pixel(300, 200).r, 255) << "inside the view the content shows";
    // The row itself reaches from 100 to 1100, so x 700 lies within the red image; what removes it
    // from the picture is the view's right edge at 500.
    EXPECT_NE(renderer.pixel(700, 200).r, 255) << "outside it the content is cut off";
    // The bar's handle is a quarter of it long, at its far end for the value 1.
    auto light = [&](int x) { return renderer.pixel(x, 520).g > 200; };
    EXPECT_TRUE(light(850));
    EXPECT_TRUE(light(710));
    EXPECT_FALSE(light(690));
    EXPECT_FALSE(light(150));
}

TEST(ScrollView, SceneFileErrorsNameWhatIsWrong) {
    Fixture f;
    expectLoadError(f, "nodes:\n  - name: V\n    scrollView: {}\n", "needs its content child");
    expectLoadError(f, "nodes:\n  - name: V\n    scrollView: {content: Missing}\n", "there is no 'Missing'");
    // Here the named child exists but is a plain node, which must give a different message from a
    // name that is not found.
    expectLoadError(f,
                    "nodes:\n  - name: V\n    scrollView: {content: C, verticalScrollbar: C}\n    children: "
                    "[{name: C}]\n",
                    "has no scrollbar");
}

TEST(Dropdown, AnOpenListIsDrawnUnderTheDropdownWithTheChosenRowMarkedAndGoesWhenClosed) {
    Fixture f;
    f.load(R"(
nodes:
  - {name: Ground, rect: [0, 0, 1920, 1080], image: {color: [10, 20, 30, 255]}}
  - name: Level
    rect: [100, 100, 400, 80]
    dropdown: {options: [Low, Medium, High], value: 1}
)");
    scene::OffscreenRenderer renderer(*f.engine, assets());
    // The list starts at the dropdown's lower edge, y 180, with rows as high as the dropdown, 80.
    // The sample lies 10 in from a row's top left corner, clear of the option's text: row 1 is
    // read at y 270.
    auto rowInside = [&](int row) { return renderer.pixel(110, 180 + 80 * row + 10); };
    renderer.draw();
    EXPECT_EQ(rowInside(0).b, 30) << "closed, no list";
    scene::tapToggleOrDropdown(f.node("Level"));
    // Pixels come from the last drawn frame, so each change of state needs a draw before it is
    // sampled.
    renderer.draw();
    EXPECT_EQ(rowInside(0).b, 44) << "an option row";
    EXPECT_EQ(rowInside(1).b, 130) << "the chosen option's row";
    EXPECT_EQ(rowInside(2).b, 44);
    EXPECT_EQ(rowInside(3).b, 30) << "three options, three rows";
    // Counts light pixels in the middle 40 lines of a row, for row 0 from y 200 to 239. A count
    // above a low bound shows that text is there without tying the test to exact glyph shapes.
    auto lightIn = [&](int row) {
        int n = 0;
        for (int x = 200; x < 400; ++x)
            for (int y = 180 + 80 * row + 20; y < 180 + 80 * row + 60; ++y) n += renderer.pixel(x, y).r > 200;
        return n;
    };
    EXPECT_GT(lightIn(0), 20) << "the option's name is written in its row";
    ASSERT_TRUE(scene::chooseOption(f.node("Level"), 2));
    renderer.draw();
    EXPECT_EQ(rowInside(0).b, 30) << "choosing closes the list";

    // A list left open when its dropdown is hidden is closed by the next press, and does not come back.
    scene::tapToggleOrDropdown(f.node("Level"));
    f.node("Level").setActive(false);
    scene::Interaction pointer(*f.engine);
    // A press on the ground, far from the dropdown, while the list is still marked open on a
    // hidden node.
    pointer.pointerDown(1500, 900);
    pointer.pointerUp(1500, 900);
    EXPECT_FALSE(f.node("Level").dropdown->open);
    f.node("Level").setActive(true);
    // The tap toggles, so it opens the list here just because the press above has closed it.
    scene::tapToggleOrDropdown(f.node("Level"));
    EXPECT_TRUE(pointer.keyDown(scene::Key::Escape)) << "Escape closes an open list";
    EXPECT_FALSE(f.node("Level").dropdown->open);
    // Neither way of closing the list changes the choice made earlier.
    EXPECT_EQ(f.node("Level").dropdown->value, 2);
}

TEST(Anchors, AnAnchoredWidgetKeepsItsPlaceAsItsParentIsResized) {
    // A child laid out in a 1000x500 parent; the parent grows to 1600x800 from the same top-left corner.
    struct Case {
        const char* anchors;
        // The parent gains 600 in width and 300 in height. Rects count y downwards while anchors
        // count it upwards, so an anchor y of 1 is the top. Pinned bottom left, the child moves
        // down by 300, from 20 to 320; pinned to the centre, it moves by half of each gain, to
        // 1200 and 170; stretched, it takes the gain into its own size, 80 + 600 = 680.
        scene::Rect after;
    } cases[] = {
        {"{anchorMin: [1, 1], anchorMax: [1, 1]}", {1500, 20, 80, 60}},           // pinned top right
        {"{anchorMin: [0, 0], anchorMax: [0, 0]}", {900, 320, 80, 60}},           // pinned bottom left
        {"{anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5]}", {1200, 170, 80, 60}},  // pinned to the centre
        {"{anchorMin: [0, 1], anchorMax: [1, 1]}", {900, 20, 680, 60}},           // stretched along the top
        {"{anchorMin: [0, 0], anchorMax: [1, 1]}", {900, 20, 680, 360}},          // stretched both ways
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchors);
        Fixture f;
        // The scene text ends right after "anchors: ", so that the row's braces complete that
        // line.
        f.load(std::string(R"(
nodes:
  - name: Parent
    rect: [0, 0, 1000, 500]
    children:
      - name: Child
        rect: [900, 20, 80, 60]
        anchors: )") +
               c.anchors + "\n");
        scene::Node& child = f.node("Parent/Child");
        // The file gives anchors but no offsets, so the rect in the file has to remain the
        // starting layout.
        EXPECT_FLOAT_EQ(child.rect().x, 900) << "anchoring alone moves nothing";
        EXPECT_FLOAT_EQ(child.rect().y, 20);
        f.node("Parent").setRect({0, 0, 1600, 800});
        // The new parent size reaches the child when a frame runs, so the rects are read after it.
        f.frames();
        EXPECT_FLOAT_EQ(child.rect().x, c.after.x);
        EXPECT_FLOAT_EQ(child.rect().y, c.after.y);
        EXPECT_FLOAT_EQ(child.rect().w, c.after.w);
        EXPECT_FLOAT_EQ(child.rect().h, c.after.h);
    }
}

TEST(Anchors, OffsetsFromTheFileAndAnchorsSetByAScriptPlaceTheWidget) {
    Fixture f;
    f.load(R"(
nodes:
  - name: Bar
    rect: [0, 0, 10, 10]
    anchors: {anchorMin: [0, 1], anchorMax: [1, 1], offsetMin: [20, -100], offsetMax: [-20, -10]}
)");
    // A top-level node is anchored to the 1920x1080 canvas: 20 in from the sides, 10 to 100 below the top.
    scene::Node& bar = f.node("Bar");
    // The offsets win over the 10x10 rect in the file. The width is 1920 - 20 - 20 = 1880, and the
    // height is the distance between 100 and 10 below the top, 90.
    EXPECT_FLOAT_EQ(bar.rect().x, 20);
    EXPECT_FLOAT_EQ(bar.rect().y, 10);
    EXPECT_FLOAT_EQ(bar.rect().w, 1880);
    EXPECT_FLOAT_EQ(bar.rect().h, 90);
    scene::Anchors* anchors = bar.component<scene::Anchors>();
    ASSERT_NE(anchors, nullptr);
    // With both anchors at the bottom edge, the offsets are measured upwards from it: the bar
    // reaches from 10 to 100 above it, so its top is at 1080 - 100 = 980. The change takes effect
    // in the next frame.
    anchors->anchorMin = {0, 0};
    anchors->anchorMax = {1, 0};  // the same bar along the bottom
    anchors->offsetMin = {20, 10};
    anchors->offsetMax = {-20, 100};
    f.frames();
    EXPECT_FLOAT_EQ(bar.rect().y, 980);
    EXPECT_FLOAT_EQ(bar.rect().h, 90);

    expectLoadError(f, "nodes:\n  - name: A\n    anchors: {anchorMin: [0]}\n",
                    "anchorMin must be a list of 2");
    // A key that anchors do not know must be refused by name, not ignored.
    expectLoadError(f, "nodes:\n  - name: A\n    anchors: {pivot: [0, 0]}\n", "pivot");
}

using LessonScroll = testing_support::MainSceneDriver;

TEST_F(LessonScroll, TheScrollLessonsScrollTheirLevelsByTheBar) {
    run("tap Canvas/FirstLaunchChooser/English");
    // Selecting the topic and then calling its jump leads to the lesson without going through the
    // tree by hand.
    run("call indexSetET.setEt 68");
    run("call PassiveTreeMultiLanguage.atanacakFonksiyon 68");
    // A fatal check, because the paths below contain the panel number 144 and would point at the
    // wrong lesson otherwise.
    ASSERT_EQ(aktifSahneIndexi, 144);
    const std::string demo = "Canvas/Tutorial/144/Demo/Levels";
    // Copied as a number before the slide, since the node's rect changes as the level list
    // scrolls.
    float start = node(demo + "/Content/Level8").rect().x;
    EXPECT_EQ(run("slide " + demo + "/Bar 1"), R"({"ok": true})");
    run("frame 1");
    scene::Node& last = node(demo + "/Content/Level8");
    EXPECT_LT(last.rect().x, start);
    const scene::Rect view = node(demo).rect();
    // Compares right edges: at value 1 the last level may end at the view's edge but not beyond
    // it.
    EXPECT_LE(last.rect().x + last.rect().w, view.x + view.w) << "at the end the last level is in view";
    EXPECT_NE(run("dump " + demo + "/Bar 0").find(R"("scrollbar": {"value": 1,)"), std::string::npos);
    EXPECT_NE(run("dump " + demo + " 0").find(R"("scroll": [)"), std::string::npos);
    // Demo has neither widget itself, though a bar lies below it. The command must report this and
    // not search the children.
    EXPECT_EQ(run("slide Canvas/Tutorial/144/Demo 1"),
              R"({"error": "Canvas/Tutorial/144/Demo has no slider or scrollbar"})");
}

using LessonAnchors = testing_support::MainSceneDriver;

TEST_F(LessonAnchors, TheAnchorsLessonKeepsThePauseButtonInItsCornerAsTheScreenWidens) {
    run("tap Canvas/FirstLaunchChooser/English");
    run("call indexSetET.setEt 58");
    run("call PassiveTreeMultiLanguage.atanacakFonksiyon 58");
    ASSERT_EQ(aktifSahneIndexi, 118);
    const std::string phone = "Canvas/Tutorial/118/Demo/Phone";
    // The distance from the child's right edge to the phone's. It is compared instead of the
    // child's x, because x has to change as the phone widens while this gap must not.
    auto rightGap = [&](const char* child) {
        return node(phone).rect().x + node(phone).rect().w -
               (node(phone + "/" + child).rect().x + node(phone + "/" + child).rect().w);
    };
    float pauseGap = rightGap("Pause");
    // The Width slider's value becomes the phone's width, so 1400 is the figure the checks below
    // are based on.
    EXPECT_EQ(run("slide Canvas/Tutorial/118/Demo/Width 1400"), R"({"ok": true})");
    run("frame 1");
    EXPECT_FLOAT_EQ(node(phone).rect().w, 1400);
    EXPECT_FLOAT_EQ(rightGap("Pause"), pauseGap);
    EXPECT_FLOAT_EQ(node(phone + "/TopBar").rect().w, 1400) << "the top bar stretches with the screen";
    scene::Node& play = node(phone + "/Play");
    // Compares centres: half of 1400 is 700 from the phone's left edge. The width check after it
    // shows that the button was moved and not stretched.
    EXPECT_FLOAT_EQ(play.rect().x + play.rect().w / 2, node(phone).rect().x + 700)
        << "the play button stays centred";
    EXPECT_FLOAT_EQ(play.rect().w, 200);
}

}  // namespace
