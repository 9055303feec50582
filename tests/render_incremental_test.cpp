// Painting only what changed: every such frame matches a full repaint, still screens paint nothing, and
// the screens ahead are ready before they show.
#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <variant>

#include "dialogue/script.h"
#include "platform/render_internal.h"
#include "progress/progress.h"
#include "render_support.h"
#include "scene/interaction.h"
#include "scene/sanitizers.h"
#include "scene/scroll.h"

namespace {

using namespace testing_support;

TEST_F(Render, OnlyWhatChangedIsPaintedAgainAndTheResultMatchesAFullRepaint) {
    load(R"(
      - {name: Mover, rect: [200, 300, 120, 120], sprite: {sprite: topic-marker, color: [255, 200, 0, 255]}}
      - {name: Spinner, rect: [900, 500, 200, 40], image: {color: [0, 0, 255, 255]}}
      - {name: Note, rect: [1300, 700, 500, 100], label: {text: "Still", maxSize: 40}}
      - {name: Backdrop, rect: [0, 0, 1920, 1080], image: {color: [0, 0, 0, 170]}}
      - {name: Title, rect: [600, 80, 700, 120], label: {text: "Menu <b>over</b> a demo", maxSize: 60}}
)");
    scene::OffscreenRenderer full(*f.engine, assets());
    auto sameAsFull = [&] {
        full.repaint();
        return sameScreenAs(full);
    };
    renderer->draw();
    const long long screen = 1920 * 1080;
    EXPECT_EQ(renderer->stats().pixels, screen) << "the first frame paints everything";
    for (int i = 1; i <= 30; ++i) {
        long long before = renderer->stats().pixels;
        node("Mover").transform().translate({0.09f, -0.04f, 0});  // 9 pixels right, 4 down
        node("Spinner").rotation = scene::Quaternion::fromEuler(0, 0, static_cast<float>(12 * i));
        renderer->draw();
        // The mover's old and new place and the spinner's circle: a few percent of the screen.
        EXPECT_LT(renderer->stats().pixels - before, screen / 20) << "frame " << i;
        if (i % 10 == 0) {
            EXPECT_TRUE(sameAsFull()) << "frame " << i;
        }
    }
    EXPECT_EQ(renderer->stats().frames, 31);
    long long before = renderer->stats().pixels;
    renderer->draw();
    EXPECT_EQ(renderer->stats().pixels, before) << "nothing moved, nothing painted";
    // Two changes far apart are painted apart: far fewer pixels than the box around both.
    const scene::Rect note = node("Note").rect(), mover = node("Mover").rect();
    const float boxW = std::max(note.x + note.w, mover.x + mover.w) - std::min(note.x, mover.x);
    const float boxH = std::max(note.y + note.h, mover.y + mover.h) - std::min(note.y, mover.y);
    before = renderer->stats().pixels;
    node("Note").label->setText("Changed");
    node("Mover").setActive(false);
    renderer->draw();
    EXPECT_LT(renderer->stats().pixels - before, static_cast<long long>(boxW * boxH / 3));
    EXPECT_TRUE(sameAsFull());
    before = renderer->stats().pixels;
    node("Backdrop").setActive(false);
    renderer->draw();
    EXPECT_EQ(renderer->stats().pixels - before, screen) << "closing the backdrop repaints the screen";
    EXPECT_TRUE(sameAsFull());

    // A change over a backdrop that stays repaints what lies beneath it too.
    node("Backdrop").setActive(true);
    renderer->draw();
    renderer->draw();
    node("Title").label->setText("Menu");
    renderer->draw();
    scene::OffscreenRenderer fresh(*f.engine, assets());
    fresh.draw();
    EXPECT_TRUE(sameScreenAs(fresh));
    node("Spinner").rotation = scene::Quaternion::fromEuler(0, 0, 5);
    renderer->draw();
    EXPECT_TRUE(sameAsFull()) << "a change under the backdrop";
}

TEST_F(Render, ChangesOverASeeThroughBackdropAndAnOpaqueCardOnItPaintAsAFreshScreen) {
    load(R"(
      - {name: Below, rect: [200, 200, 600, 300], image: {color: [0, 200, 0, 255]}}
      - {name: Backdrop, rect: [0, 0, 1920, 1080], image: {color: [0, 0, 0, 170]}}
      - {name: Card, rect: [300, 250, 400, 120], image: {sprite: button}}
      - {name: Note, rect: [320, 270, 360, 80], label: {text: "One", maxSize: 40}}
      - {name: Aside, rect: [1000, 600, 300, 100], label: {text: "Two", maxSize: 40}}
)");
    for (int i = 0; i < 3; ++i) renderer->draw();
    auto sameAsFresh = [&] {
        scene::OffscreenRenderer fresh(*f.engine, assets());
        fresh.draw();
        return sameScreenAs(fresh);
    };
    // Changes over the layer: one over the card and one beside it.
    const std::string texts[] = {"Three", "Four", "Five"};
    for (const std::string& t : texts) {
        node("Note").label->setText(t);
        node("Aside").label->setText(t + "!");
        renderer->draw();
        EXPECT_TRUE(sameAsFresh()) << t;
    }
    node("Card").setRect({1200, 150, 400, 120});
    renderer->draw();
    EXPECT_TRUE(sameAsFresh()) << "a card that moved hides nothing where it was";
}

TEST_F(Render, TextsOffTheCanvasAreNotLaidOutAndAnOpaqueBackdropStillShowsWhatIsOverIt) {
    load(R"(
      - {name: Far, rect: [4000, 100, 400, 100], label: {text: "Off to the right", maxSize: 40}}
      - {name: Above, rect: [100, -900, 400, 100], label: {text: "Scrolled up", maxSize: 40}}
      - {name: Under, rect: [100, 100, 400, 100], label: {text: "Hidden", maxSize: 40}}
      - {name: Backdrop, rect: [0, 0, 1920, 1080], image: {sprite: tree-backdrop, color: [14, 20, 34, 255]}}
      - {name: Over, rect: [600, 500, 120, 120], image: {color: [255, 0, 0, 255]}}
)");
    renderer->draw();
    // A text laid out needlessly draws nothing more: only the count of layouts shows the work saved.
    EXPECT_EQ(renderer->stats().layouts, 1) << "only the label on the canvas";
    node("Above").setRect({100, 100, 400, 100});  // scrolled into view
    renderer->draw();
    EXPECT_EQ(renderer->stats().layouts, 2);
    EXPECT_TRUE(where(*renderer, {100, 100, 500, 200}, bright).empty()) << "both lie under the backdrop";

    scene::OffscreenRenderer full(*f.engine, assets());
    for (int i = 0; i < 4; ++i) {
        node("Over").transform().translate({0.5f, 0, 0});
        node("Under").label->setText("Hidden " + std::to_string(i));
        renderer->draw();
        full.repaint();
        ASSERT_TRUE(sameScreenAs(full)) << "frame " << i;
    }
    EXPECT_TRUE(near(at(860, 560), {255, 0, 0, 255})) << show(at(860, 560));
}

TEST_F(Render, EveryEditAndCaretMoveInTheCodeEditorRepaintsItAsAFullRepaintWould) {
    load(R"(
      - {name: Editor, rect: [200, 200, 900, 320], image: {color: [28, 36, 56, 255]}, input: {text: "", multiLine: true}}
      - {name: Note, rect: [1200, 200, 500, 100], label: {text: "Beside", maxSize: 40}}
)");
    scene::Interaction ui(*f.engine);
    ui.pointerDown(400, 300);
    ui.pointerUp(400, 300);
    ASSERT_TRUE(ui.typing());
    scene::OffscreenRenderer full(*f.engine, assets());
    renderer->draw(ui.state());
    // Typing, the caret moved within and between lines, the view scrolled down past the field's height and
    // back, and sideways along a line longer than the field.
    using K = scene::Key;
    std::vector<std::variant<K, std::string>> steps = {std::string("void f() {"),
                                                       K::Enter,
                                                       std::string("    hp -= 1;"),
                                                       K::Left,
                                                       K::Left,
                                                       K::Up,
                                                       K::End,
                                                       K::Down,
                                                       K::Home,
                                                       K::Right};
    for (int i = 0; i < 8; ++i)
        steps.insert(steps.end(), {K::End, K::Enter, "x = " + std::to_string(i) + ";"});
    for (int i = 0; i < 9; ++i) steps.push_back(K::Up);
    steps.insert(steps.end(), {K::End, std::string(" // " + std::string(60, 'm')), K::Home, K::End});
    const scene::InputField& in = *node("Editor").input;
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string text = in.text;
        const size_t caret = in.caretAt();
        if (const K* key = std::get_if<K>(&steps[i]))
            ui.keyDown(*key);
        else
            ui.textInput(std::get<std::string>(steps[i]));
        const bool moved = in.text != text || in.caretAt() != caret;  // End at a line's end moves nothing
        const long long before = renderer->stats().pixels;
        renderer->draw(ui.state());
        EXPECT_EQ(renderer->stats().pixels > before, moved) << "step " << i;
        full.repaint(ui.state());
        ASSERT_TRUE(sameScreenAs(full)) << "step " << i;
    }
    EXPECT_EQ(in.caretLine(), 0u) << "the steps end on the first line";
    EXPECT_GT(in.caretColumn(), 40u) << "past the field's width";
    EXPECT_EQ(std::count(in.text.begin(), in.text.end(), '\n'), 9) << "ten lines: more than the field shows";
}

TEST(LruCache, KeepsTheMostRecentlyUsedWithinItsBytesAndEveryPinnedEntry) {
    scene::LruCache<int> cache(100);
    cache.insert("a", 1, 40);
    cache.insert("b", 2, 40);
    ASSERT_NE(cache.find("a"), nullptr);  // "b" is now the least recently used
    cache.insert("c", 3, 40);
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_EQ(*cache.find("a"), 1);
    EXPECT_EQ(cache.bytes(), 80u);

    cache.pin("a", true);
    cache.insert("d", 4, 40);
    cache.insert("e", 5, 40);
    cache.insert("f", 6, 40);
    EXPECT_NE(cache.find("a"), nullptr) << "a pinned entry outlives newer ones";
    EXPECT_EQ(cache.find("c"), nullptr);
    EXPECT_EQ(cache.find("d"), nullptr);
    EXPECT_EQ(cache.bytes(), 120u) << "and comes on top of the budget";
    cache.pin("a", false);
    EXPECT_EQ(cache.find("e"), nullptr) << "unpinned, it counts again";
    EXPECT_EQ(cache.bytes(), 80u);

    cache.pin("f", true);
    cache.insert("f", 7, 10);
    EXPECT_EQ(*cache.find("f"), 7) << "inserting a key again replaces its entry, unpinned";
    EXPECT_EQ(cache.pinnedBytes(), 0u);
    EXPECT_EQ(cache.bytes(), 50u);

    cache.insert("big", 8, 500);
    EXPECT_EQ(*cache.find("big"), 8) << "an entry over the whole budget is kept until the next one";
    EXPECT_EQ(cache.size(), 1u);
    cache.insert("g", 9, 10);
    EXPECT_EQ(cache.find("big"), nullptr);
    EXPECT_EQ(cache.bytes(), 10u);
}

TEST(LruCache, NeverPushesOutWhatTheLastTwoFramesUsed) {
    // A frame that draws more than the budget (a panel's long text and its lesson line) keeps both, where
    // each would push the other out and both be built again in every frame.
    scene::LruCache<int> cache(100);
    for (int frame = 0; frame < 3; ++frame) {
        cache.nextFrame();
        if (!cache.find("text")) cache.insert("text", 1, 90);
        if (!cache.find("line")) cache.insert("line", 2, 20);
        EXPECT_EQ(cache.size(), 2u) << "frame " << frame;
    }
    cache.nextFrame();
    cache.insert("next", 3, 20);
    EXPECT_EQ(cache.size(), 3u) << "what the frame before used stays a frame longer";
    cache.nextFrame();
    cache.insert("later", 4, 20);
    EXPECT_EQ(cache.find("text"), nullptr) << "two frames later the least recently used goes as before";
    EXPECT_NE(cache.find("line"), nullptr);
    EXPECT_EQ(cache.bytes(), 60u);

    // What a frame found ready for a screen ahead outlasts what it asked to be made, taken in at the start
    // of the next frame: checked again there, the two never push each other out.
    scene::LruCache<int> ahead(100);
    ahead.nextFrame();
    ahead.insert("shown", 1, 60);
    for (int frame = 0; frame < 4; ++frame) {
        ahead.nextFrame();
        if (frame == 1) ahead.insert("made", 2, 60);  // asked for in frame 0
        EXPECT_NE(ahead.find("shown"), nullptr) << "frame " << frame;
        if (frame >= 1) {
            EXPECT_NE(ahead.find("made"), nullptr) << "frame " << frame;
        }
    }
}

// The learner's screens on the main scene, frame by frame as the window runs them. A screen found unprepared
// draws the same pixels as a prepared one, only a frame's time later, and frame times come from the
// benchmarks: so the tests of preparing ahead count cache misses and held bytes, the only things that
// show it; a still screen is held to the frame figure itself, no frame painted.
class MainSceneFrames : public MainSceneShots {
protected:
    void SetUp() override {
        ASSERT_EQ(run("tap Canvas/FirstLaunchChooser/English"), R"({"ok": true})");
        renderer();
        walk(12);  // past the introduction, where the menu button shows
        const auto& topics = testing_support::courseCatalogue()->topics;
        for (int k = 0; k < 12; ++k)
            app_->store().setInt(topics[static_cast<size_t>(k)].key + "HasLearned", 1);
    }
    void walk(int panels) {
        for (int i = 0; i < panels; ++i) {
            tap("Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward");
            frames(20);
        }
    }
    // Frames a sixtieth of a second apart: what is being prepared on the side is done between them, as it
    // would be in that time (and the checks do not hang on how busy the machine is).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ui.update(1.0 / 60);
            app_->frame();
            renderer_->draw(ui.state());
            renderer_->finishPreparing();
        }
    }
    void tapNode(scene::Node& n) { n.button->onClick.fire(); }
    scene::Node& firstShownTopic() {
        for (const auto& t : node("Canvas/TreePanel/Tree").children())
            if (t->activeInHierarchy() && t->button) return *t;
        throw std::runtime_error("no topic shown");
    }
    scene::Interaction ui{app_->engine()};
};

TEST_F(MainSceneFrames, ASteadyScreenPaintsNothingOverManyFrames) {
    struct Screen {
        const char* what;
        std::function<void()> open;
    };
    const Screen screens[] = {
        {"panel", [] {}},
        {"menu", [&] { tap("Canvas/TopBar/MenuButton"); }},
        {"tree", [&] { tap("Canvas/Menu/TreeButton"); }},
        {"detail", [&] { tapNode(firstShownTopic()); }},
    };
    for (const Screen& screen : screens) {
        screen.open();
        frames(240);  // past any fade
        long painted = renderer_->stats().frames;
        frames(300);
        EXPECT_EQ(renderer_->stats().frames, painted) << screen.what << " was painted again";
    }
}

// As the window runs its frames: what the worker made meanwhile is taken in at the start of the next frame's
// preparing ahead, before that frame has looked for what it found ready in the last one. On panel 15 its
// text, the next panel's and the board's labels (laid out ahead once the menu has shown) are more than the
// texts' budget: the two must not push each other out, made again in every frame of a screen standing still.
TEST_F(MainSceneFrames, AStillScreenStopsPreparingOnceItsTextsAheadAreMade) {
    walk(3);
    ASSERT_EQ(aktifSahneIndexi, 15);
    auto windowFrame = [&] {
        ui.update(1.0 / 60);
        app_->frame();
        renderer_->draw(ui.state());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the worker's time between frames
    };
    for (const char* button : {"Canvas/TopBar/MenuButton", "Canvas/Menu/CloseButton"}) {
        tap(button);
        // Until nothing has been made for a second's frames, or for long past what making it all takes.
        int quiet = 0, frame = 0;
        for (long made = renderer_->stats().warmed; quiet < 60 && frame < 1200; ++frame) {
            windowFrame();
            quiet = renderer_->stats().warmed == made ? quiet + 1 : 0;
            made = renderer_->stats().warmed;
        }
        EXPECT_EQ(quiet, 60) << "still preparing " << frame << " frames after the tap on " << button;
    }
}

TEST_F(MainSceneFrames, ReopeningTheMenuTreeOrDetailLaysOutAndBakesNothing) {
    frames(60);
    // The frame's own misses: what was prepared ahead is not one.
    auto misses = [&] {
        const scene::RenderStats& s = renderer_->stats();
        return s.layouts + s.bakes + s.rasters - s.warmed;
    };
    // The menu shows the learned count stored when it last opened: open it twice to see the new one.
    tap("Canvas/TopBar/MenuButton");
    frames(60);
    tap("Canvas/Menu/CloseButton");
    tap("Canvas/TopBar/MenuButton");
    frames(60);
    tap("Canvas/Menu/TreeButton");
    frames(60);
    tapNode(firstShownTopic());
    frames(60);
    tap("Canvas/TreePanel/Detail/CloseButton");
    tap("Canvas/TreePanel/CloseButton");
    frames(60);
    walk(12);  // new texts on every panel push older ones out of the caches

    long before = misses();
    tap("Canvas/TopBar/MenuButton");
    frames(1);
    EXPECT_EQ(misses(), before) << "the menu";
    tap("Canvas/Menu/TreeButton");
    frames(1);
    EXPECT_EQ(misses(), before) << "the tree";
    tapNode(firstShownTopic());
    frames(1);
    EXPECT_EQ(misses(), before) << "the detail";
}

TEST_F(MainSceneFrames, TheFirstOpeningOfTheMenuFindsItsTextsAndPicturesReady) {
    frames(600);  // idle frames, in which the closed screens are prepared
    const scene::RenderStats& s = renderer_->stats();
    // Misses of the frame's own drawing; what the warm pass prepares for the other screens is not one.
    auto misses = [&] { return s.layouts + s.bakes + s.rasters - s.warmed; };
    long before = misses();
    tap("Canvas/TopBar/MenuButton");
    frames(1);
    EXPECT_EQ(misses(), before) << "the captions carry their interface texts before the menu first shows";
    EXPECT_EQ(node("Canvas/Menu/TreeButton").label->text(), "Topic Tree");
    // What was made on the side looks as what a renderer makes for itself when it first draws the menu.
    scene::OffscreenRenderer fresh(app_->engine(), app::renderAssets(*app_));
    fresh.draw(ui.state());
    EXPECT_TRUE(sameScreens(*renderer_, fresh));
}

// The board writes its labels as it opens; while the menu is open they are laid out ahead with those texts.
TEST_F(MainSceneFrames, TheFirstOpeningOfTheBoardFromTheMenuFindsItsLabelsReady) {
    frames(600);
    const scene::RenderStats& s = renderer_->stats();
    auto misses = [&] { return s.layouts + s.bakes + s.rasters - s.warmed; };
    tap("Canvas/TopBar/MenuButton");
    frames(60);
    long before = misses();
    tap("Canvas/Menu/ProgressButton");
    frames(1);
    ASSERT_TRUE(node("Canvas/Progress").activeInHierarchy());
    EXPECT_NE(node("Canvas/Progress/Label0").label->text().find("</b>"), std::string::npos)
        << "the board wrote its labels";
    EXPECT_EQ(misses(), before) << "its labels were laid out ahead";
    scene::OffscreenRenderer fresh(app_->engine(), app::renderAssets(*app_));
    fresh.draw(ui.state());
    EXPECT_TRUE(sameScreens(*renderer_, fresh));
}

// A topic's detail panel writes its texts as it opens; pressing the topic's tile, or pointing at it with a
// mouse, has them laid out ahead, in the frames before the release.
TEST_F(MainSceneFrames, ATopicPressedOrPointedAtHasItsDetailLaidOutBeforeTheTapOpensIt) {
    const scene::RenderStats& s = renderer_->stats();
    auto misses = [&] { return s.layouts + s.bakes + s.rasters - s.warmed; };
    tap("Canvas/TopBar/MenuButton");
    tap("Canvas/Menu/TreeButton");
    frames(60);
    const auto& tiles = node("Canvas/TreePanel/Tree").children();
    std::set<int> opened{progress::Progress(app_->store()).selectedTopic()};  // its texts are held already
    for (bool pressed : {true, false}) {
        int topic = -1;
        for (size_t k = 0; k < tiles.size(); ++k)
            if (tiles[k]->activeInHierarchy() && tiles[k]->button && !opened.count(static_cast<int>(k)))
                topic = static_cast<int>(k);
        ASSERT_GE(topic, 0);
        opened.insert(topic);
        const scene::Rect r = tiles[static_cast<size_t>(topic)]->rect();
        const float x = r.x + r.w / 2, y = r.y + r.h / 2;
        ASSERT_EQ(ui.targetAt(x, y), tiles[static_cast<size_t>(topic)].get());
        if (pressed) {
            ui.pointerDown(x, y, true);
        } else {
            ui.pointerMove(x, y);
        }
        frames(3);
        long before = misses();
        if (!pressed) ui.pointerDown(x, y);
        ui.pointerUp(x, y, pressed);
        frames(1);
        ASSERT_TRUE(node("Canvas/TreePanel/Detail").activeInHierarchy());
        EXPECT_EQ(node("Canvas/TreePanel/Detail/Name").label->text(),
                  testing_support::courseCatalogue()->topics[static_cast<size_t>(topic)].nameEn);
        EXPECT_EQ(misses(), before) << "the detail panel's texts for topic " << topic << " were laid out "
                                    << (pressed ? "as it was pressed" : "as the mouse pointed at it");
        scene::OffscreenRenderer fresh(app_->engine(), app::renderAssets(*app_));
        fresh.draw(ui.state());
        EXPECT_TRUE(sameScreens(*renderer_, fresh));
        tap("Canvas/TreePanel/Detail/CloseButton");
        frames(3);
    }
}

TEST_F(MainSceneFrames, ThePanelAheadIsPreparedBeforeItShows) {
    const scene::RenderStats& s = renderer_->stats();
    auto misses = [&] { return s.layouts + s.bakes + s.rasters - s.warmed; };
    // A learner who turns a page every quarter of a second (panel 13 has one of the longest texts), then
    // one who reads each panel until it stands still.
    for (int pace : {15, 240}) {
        for (int step = 0; step < 6; ++step) {
            frames(pace);
            long before = misses();
            int next = aktifSahneIndexi + 1;
            tap("Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward");
            frames(4);  // its text fading in
            ASSERT_EQ(aktifSahneIndexi, next);
            EXPECT_EQ(misses(), before)
                << "panel " << next << " prepared as it showed, at a pace of " << pace;
        }
    }
}

TEST_F(MainSceneFrames, ABriskWalkThroughTheCourseKeepsOnlyWhatTheClosedScreensNeed) {
    // Page after page faster than the panel ahead can be made ready: what was prepared for a panel passed
    // by is left to the caches' budgets; only what the closed screens need is held whatever the budget.
    frames(240);
    const size_t closedScreens = renderer_->stats().pinnedBytes;
    ASSERT_GT(closedScreens, 0u);
    for (int i = 0; i < 200; ++i) {
        tap("Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward");
        frames(2);
        ASSERT_LE(renderer_->stats().pinnedBytes, closedScreens + (256u << 10))
            << "panel " << aktifSahneIndexi;
    }
    EXPECT_LT(renderer_->stats().textBytes, closedScreens + (5u << 20));
}

}  // namespace

// ------------------------------------------------------------------------------- the whole course, walked

// Under a sanitizer every frame costs many times more: there the walk still passes every panel but checks
// only every eighth one (and every screen besides); the plain build checks them all.
constexpr int kCheckEvery = scene::kAddressSanitized || scene::kThreadSanitized ? 8 : 1;

// Frames from a panel's first to a still screen: its text fades in over 2.55 s, and the painter prepares what
// it can in the idle frames after that.
constexpr int kToRest = 170;

// The real course in one language, walked as a learner walks it: forward through every panel, a few steps
// back here and there, and the menu, the milestone board, the topic tree scrolled and a topic's detail on
// the way, the last time leaving by the topic's lesson button. At every step the screen painted frame by
// frame, only where something changed, must be pixel for pixel the screen painted whole from the same state
// (no tolerance: both paint the same scene with the same pictures and texts, so any difference is a region
// left stale or painted from the wrong source).
class CourseWalk : public MainSceneShots, public ::testing::WithParamInterface<const char*> {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ui.update(1.0 / 60);
            app_->frame();
            renderer_->draw(ui.state());
        }
    }
    // The screen against a whole repaint by the renderer kept beside it, or (`fresh`) by one made now,
    // whose caches hold nothing laid out or prepared before.
    ::testing::AssertionResult same(const std::string& step, bool fresh = false) {
        std::unique_ptr<scene::OffscreenRenderer> made;
        scene::OffscreenRenderer* whole = whole_.get();
        if (fresh) {
            made = std::make_unique<scene::OffscreenRenderer>(app_->engine(), app::renderAssets(*app_));
            whole = made.get();
        }
        whole->repaint(ui.state());
        ++checks;
        ::testing::AssertionResult result = sameScreens(*renderer_, *whole);
        if (result) return result;
        return ::testing::AssertionFailure() << step << ": " << result.message();
    }
    std::string panelName() const { return "panel " + std::to_string(aktifSahneIndexi); }
    // A tap with the pointer, as the learner makes it: onto the button, pressed for a frame, let go; the
    // pointer stays there, so the button under it shows hovered until something covers it.
    // With `check`, the frame in which the button shows pressed is compared too.
    ::testing::AssertionResult press(const std::string& path, bool check = false) {
        const scene::Rect& r = node(path).rect();
        const float x = r.x + r.w / 2, y = r.y + r.h / 2;
        ui.pointerMove(x, y);
        ui.pointerDown(x, y);
        frames(1);
        ::testing::AssertionResult pressed = check ? same(path + " pressed") : ::testing::AssertionSuccess();
        ui.pointerUp(x, y);
        return pressed;
    }
    void tapPanel(const char* button) {
        ASSERT_TRUE(press("Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/" + button));
    }
    // A topic tile that lies wholly on the canvas.
    scene::Node* topicOnScreen() {
        for (const auto& t : node("Canvas/TreePanel/Tree").children())
            if (t->activeInHierarchy() && t->button && t->rect().x >= 0 && t->rect().x + t->rect().w <= 1920)
                return t.get();
        return nullptr;
    }
    // The screens over the panels, each as it opens and once it stands still; with `typeName` the learner
    // enters a name on the menu's profile, and with `toLesson` leaves the topic's detail by its lesson button
    // rather than closing it and the tree.
    void screens(bool typeName, bool toLesson) {
        const std::string at = " (from " + panelName() + ")";
        // Taps `path`, after which `screen` is shown or not as `shown` says.
        auto step = [&](const std::string& path, const std::string& what, const std::string& screen,
                        bool shown) {
            ASSERT_TRUE(press(path, true));
            ASSERT_EQ(node(screen).activeInHierarchy(), shown) << what << at;
            frames(2);
            ASSERT_TRUE(same(what + " opening" + at));
            frames(kToRest);
            ASSERT_TRUE(same(what + " at rest" + at, true));
        };
        ASSERT_NO_FATAL_FAILURE(step("Canvas/TopBar/MenuButton", "the menu", "Canvas/Menu", true));
        if (typeName) {  // the learner's name typed into the profile's field, its caret blinking
            ASSERT_NO_FATAL_FAILURE(
                step("Canvas/Menu/EditNameButton", "the name field", "Canvas/Menu/NameInput", true));
            ASSERT_TRUE(press("Canvas/Menu/NameInput", true));
            ASSERT_TRUE(ui.typing()) << at;
            for (const char* typed : {"Ay", "şe"}) {
                ui.textInput(typed);
                frames(2);
                ASSERT_TRUE(same(std::string("the name field after ") + typed + at));
            }
            frames(50);
            ASSERT_TRUE(same("the name field's caret blinking" + at));
            ui.keyDown(scene::Key::Enter);
            frames(2);
            ASSERT_EQ(node("Canvas/Menu/Name").label->text(), "Ayşe") << at;
            ASSERT_TRUE(same("the name entered" + at));
            frames(kToRest);
            ASSERT_TRUE(same("the name entered, at rest" + at, true));
        }
        ASSERT_NO_FATAL_FAILURE(
            step("Canvas/Menu/ProgressButton", "the milestone board", "Canvas/Progress", true));
        ASSERT_NO_FATAL_FAILURE(
            step("Canvas/Progress/CloseButton", "the menu again", "Canvas/Progress", false));
        ASSERT_NO_FATAL_FAILURE(step("Canvas/Menu/TreeButton", "the tree", "Canvas/TreePanel", true));
        scene::Node& tree = node("Canvas/TreePanel/Tree");
        // The tree opens on the topics unlocked last: from its start, then, whichever those are.
        scene::scrollBy(tree, 1e6f, 1e6f);
        frames(2);
        ASSERT_TRUE(same("the tree at its start" + at));
        for (int k = 0; k < 4; ++k) {  // three steps to the right, then back to the start
            ASSERT_TRUE(scene::scrollBy(tree, k < 3 ? -700.0f : 2100.0f, 0)) << "scroll " << k << at;
            frames(2);
            ASSERT_TRUE(same("the tree scrolled " + std::to_string(k + 1) + " times" + at));
        }
        scene::Node* topic = topicOnScreen();
        ASSERT_NE(topic, nullptr) << at;
        ASSERT_NO_FATAL_FAILURE(step("Canvas/TreePanel/Tree/" + topic->name(),
                                     "the detail of " + topic->name(), "Canvas/TreePanel/Detail", true));
        if (toLesson) {  // the detail's lesson button: a jump back to the panel that teaches the topic
            const int from = aktifSahneIndexi;
            ASSERT_NO_FATAL_FAILURE(step("Canvas/TreePanel/Detail/LessonButton",
                                         "the lesson of " + topic->name(), "Canvas/TreePanel", false));
            ASSERT_LT(aktifSahneIndexi, from) << at;
            return;
        }
        ASSERT_NO_FATAL_FAILURE(
            step("Canvas/TreePanel/Detail/CloseButton", "the tree again", "Canvas/TreePanel/Detail", false));
        ASSERT_NO_FATAL_FAILURE(
            step("Canvas/TreePanel/CloseButton", "the panel again", "Canvas/TreePanel", false));
    }
    scene::Interaction ui{app_->engine()};
    std::unique_ptr<scene::OffscreenRenderer> whole_;
    int checks = 0;
};

TEST_P(CourseWalk, EveryStepPaintedIncrementallyIsTheWholeRepaint) {
    renderer();
    whole_ = std::make_unique<scene::OffscreenRenderer>(app_->engine(), app::renderAssets(*app_));
    frames(2);
    ASSERT_TRUE(same("the language chooser", true));
    ASSERT_TRUE(press(std::string("Canvas/FirstLaunchChooser/") + GetParam(), true));
    ASSERT_EQ(aktifSahneIndexi, 0);
    ASSERT_TRUE(node("Canvas/Tutorial/0").activeInHierarchy());
    frames(2);
    const auto& script = *courseScript();
    ASSERT_EQ(node("Canvas/Tutorial/0/Text").label->text(),
              (std::string(GetParam()) == "Turkish" ? script.tr : script.en)[0]);
    ASSERT_TRUE(same("the first panel", true));
    const std::set<int> screensAt = {12, 200, dialogue::kPanelCount - 1};
    const std::set<int> backAt = {40, 150, 300};
    std::set<int> seen = {0};
    while (aktifSahneIndexi < dialogue::kPanelCount - 1) {
        const int panel = aktifSahneIndexi + 1;
        tapPanel("Forward");
        ASSERT_EQ(aktifSahneIndexi, panel);
        seen.insert(panel);
        const bool checked = panel % kCheckEvery == 0 || screensAt.count(panel) || backAt.count(panel);
        frames(3);
        if (checked) {
            ASSERT_TRUE(same(panelName() + " fading in"));
        }
        if (checked && panel % 10 == 0) {
            frames(kToRest);
            ASSERT_TRUE(same(panelName() + " at rest", panel % 50 == 0));
        }
        if (screensAt.count(panel)) {
            const bool last = panel == dialogue::kPanelCount - 1;
            ASSERT_NO_FATAL_FAILURE(screens(panel == 200, last));
            if (last) break;  // the walk ends on the lesson the last visit to the tree jumped back to
        }
        if (backAt.count(panel)) {
            for (int k = 1; k <= 3; ++k) {
                tapPanel("Back");
                ASSERT_EQ(aktifSahneIndexi, panel - k);
                frames(3);
                ASSERT_TRUE(same(panelName() + " stepped back to"));
            }
            for (int k = 0; k < 3; ++k) {
                tapPanel("Forward");
                frames(3);
            }
            ASSERT_EQ(aktifSahneIndexi, panel);
            ASSERT_TRUE(same(panelName() + " after stepping back"));
        }
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(dialogue::kPanelCount)) << "every panel shown";
    RecordProperty("checks", checks);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, CourseWalk, ::testing::Values("English", "Turkish"));
