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
    std::vector<float> heard;
    void changed(float v) { heard.push_back(v); }
};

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
        float x, y;
        const char* bar;
        float value;
    } cases[] = {{500, 25, "Across", 0.5f},  {900, 25, "Across", 1}, {100, 25, "Across", 0},
                 {300, 25, "Across", 0.25f}, {1225, 150, "Down", 0}, {1225, 300, "Down", 0.5f},
                 {1225, 590, "Down", 1}};
    for (const Case& c : cases) {
        pointer.pointerDown(c.x, c.y);
        pointer.pointerUp(c.x, c.y);
        EXPECT_FLOAT_EQ(f.node(c.bar).component<scene::Scrollbar>()->value, c.value) << c.x << "," << c.y;
    }
    // A press on the bar drags it all the way, even off its end.
    pointer.pointerDown(500, 25);
    pointer.pointerMove(2000, 300);
    pointer.pointerUp(2000, 300);
    EXPECT_FLOAT_EQ(f.node("Across").scrollbar->value, 1);
    EXPECT_EQ(f.component<ValueNotes>("Across").heard, (std::vector<float>{0.5f, 1, 0, 0.25f, 0.5f, 1}));

    expectLoadError(f, "nodes:\n  - name: B\n    scrollbar: {size: 1.5}\n", "size must lie from 0 to 1");
}

// A scroll view 400 wide onto a row 1000 wide: four tiles, a bar along the bottom.
const char* kRow = R"(
nodes:
  - name: View
    rect: [100, 100, 400, 300]
    scrollView: {content: Row, scrollbar: Bar}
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
    EXPECT_FLOAT_EQ(bar.scrollbar->size, 0.4f) << "the handle is the share of the content in view";
    EXPECT_FLOAT_EQ(f.node("View").scroll->limitX, -600);
    scene::Interaction pointer(*f.engine);
    // Dragging the content left by 300 shows the middle of the row; the bar follows.
    pointer.pointerDown(400, 200);
    pointer.pointerMove(250, 200);
    pointer.pointerMove(100, 200);
    pointer.pointerUp(100, 200);
    EXPECT_FLOAT_EQ(row.rect.x, -200);
    EXPECT_FLOAT_EQ(f.node("View/Row/T2").rect.x, 300) << "the tiles move with their row";
    EXPECT_FLOAT_EQ(bar.scrollbar->value, 0.5f);
    // A wheel turn goes on to the end and stops there.
    pointer.wheel(300, 200, 0, -5);  // turned towards the learner: onwards
    EXPECT_FLOAT_EQ(row.rect.x, -500);
    EXPECT_FLOAT_EQ(bar.scrollbar->value, 1);
    // The bar sets the place: the driver's slide and a drag on it alike.
    scene::setScrollbar(bar, 0.25f);
    EXPECT_FLOAT_EQ(row.rect.x, -50);
    scene::setScrollbar(bar, -3);
    EXPECT_FLOAT_EQ(row.rect.x, 100);
    EXPECT_FLOAT_EQ(bar.rect.x, 100) << "the bar itself stays put";
}

TEST(ScrollView, TheContentOutsideItsRectIsNotReachedAndNotDrawn) {
    Fixture f;
    f.load(kRow);
    scene::Interaction pointer(*f.engine);
    EXPECT_EQ(pointer.targetAt(200, 200), &f.node("View/Row/T0"));
    // T3 runs under Beside, out of the view: the tap goes to Beside.
    EXPECT_EQ(pointer.targetAt(870, 200), &f.node("Beside"));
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
    f.engine->loadScene(0);
    scene::OffscreenRenderer renderer(*f.engine, assets());
    renderer.draw();
    EXPECT_EQ(renderer.pixel(300, 200).r, 255) << "inside the view the content shows";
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
    expectLoadError(
        f, "nodes:\n  - name: V\n    scrollView: {content: C, scrollbar: C}\n    children: [{name: C}]\n",
        "has no scrollbar");
}

using LessonScroll = testing_support::MainSceneDriver;

TEST_F(LessonScroll, TheScrollLessonsScrollTheirLevelsByTheBar) {
    run("tap Canvas/FirstLaunchChooser/English");
    run("call indexSetET.setEt 68");
    run("call PassiveTreeMultiLanguage.atanacakFonksiyon 68");
    ASSERT_EQ(aktifSahneIndexi, 144);
    const std::string demo = "Canvas/Tutorial/144/Demo/Levels";
    float start = node(demo + "/Content/Level8").rect.x;
    EXPECT_EQ(run("slide " + demo + "/Bar 1"), R"({"ok": true})");
    run("frame 1");
    scene::Node& last = node(demo + "/Content/Level8");
    EXPECT_LT(last.rect.x, start);
    const scene::Rect view = node(demo).rect;
    EXPECT_LE(last.rect.x + last.rect.w, view.x + view.w) << "at the end the last level is in view";
    EXPECT_NE(run("dump " + demo + "/Bar 0").find(R"("scrollbar": {"value": 1,)"), std::string::npos);
    EXPECT_NE(run("dump " + demo + " 0").find(R"("scroll": [)"), std::string::npos);
    EXPECT_EQ(run("slide Canvas/Tutorial/144/Demo 1"),
              R"({"error": "Canvas/Tutorial/144/Demo has no slider or scrollbar"})");
}

}  // namespace
