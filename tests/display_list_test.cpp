// The display list on its own: comparing two frames' lists, the content key, and what the looks write for a
// small scene, without any pixels.
#include "scene/display_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "scene/render.h"

namespace {

using scene::DisplayList;
using scene::DrawCommand;
using scene::Rect;

// Bounds equal the rect and the content key is computed last, because contentKeyOf reads the
// fields set above it. A caller that alters the command afterwards, as the backdrop test does with
// kind and sprite, keeps the key of the earlier state.
DrawCommand fill(uint64_t key, Rect r, scene::Color c = {}) {
    DrawCommand d;
    d.key = key;
    d.rect = d.bounds = r;
    d.colour = c;
    d.content = scene::contentKeyOf(d);
    return d;
}

// Compares without tolerance, so expected rects must be values that the computation reaches
// exactly; the tests here use whole numbers for that reason.
bool sameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string show(const std::vector<Rect>& rs) {
    std::string s;
    for (const Rect& r : rs)
        s += "[" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
             std::to_string(r.h) + "]";
    return s;
}

TEST(DisplayListDiff, FindsWhatWasAddedRemovedMovedChangedOrReordered) {
    const Rect a{0, 0, 10, 10}, b{100, 0, 10, 10}, c{200, 0, 10, 10}, moved{300, 0, 10, 10};
    // The three squares lie 90 apart, so no area in the expected lists can be mistaken for a
    // neighbour's. The keys 1, 2 and 3 let a command be matched between the two lists even when
    // its rect or its place in the order differs.
    const DisplayList before{{fill(1, a), fill(2, b), fill(3, c)}};
    struct Case {
        const char* what;
        DisplayList now;
        std::vector<Rect> changed;  // in the order found
    };
    // A command present in both lists but different gives two areas, where it was and then where
    // it is: a recolour yields b twice, a move yields b and then the new rect. One found in a
    // single list gives one area, and an empty rect gives none.
    const Case cases[] = {
        {"the same list", before, {}},
        {"one recoloured", {{fill(1, a), fill(2, b, {1, 2, 3, 255}), fill(3, c)}}, {b, b}},
        {"one moved", {{fill(1, a), fill(2, moved), fill(3, c)}}, {b, moved}},
        {"one added", {{fill(1, a), fill(2, b), fill(3, c), fill(4, moved)}}, {moved}},
        {"one removed", {{fill(1, a), fill(3, c)}}, {b}},
        // 3 now drawn before 2: whichever is drawn last over their overlap changed, so 2 (now after 3) is.
        {"two swapped", {{fill(1, a), fill(3, c), fill(2, b)}}, {b, b}},
        {"one with nothing to draw added", {{fill(1, a), fill(2, b), fill(3, c), fill(5, {0, 0, 0, 0})}}, {}},
    };
    for (const Case& k : cases) {
        std::vector<Rect> got = scene::changedAreas(before, k.now);
        // Has to be an ASSERT: the loop below indexes k.changed with got's size, and would run
        // past its end if more areas came back than expected.
        ASSERT_EQ(got.size(), k.changed.size()) << k.what << ": " << show(got);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(sameRect(got[i], k.changed[i])) << k.what << ": " << show(got);
    }
}

TEST(DisplayListDiff, NearAreasAreJoinedAndTooManyBecomeTheirBoundingBox) {
    // The first two squares are 5 apart (10 to 15), within the distance of 8, so they join into x
    // 0 to 25. The third is hundreds of units away and stays on its own, and two areas are under
    // the limit of 8.
    std::vector<Rect> joined = scene::mergeAreas({{0, 0, 10, 10}, {15, 0, 10, 10}, {500, 500, 10, 10}}, 8, 8);
    ASSERT_EQ(joined.size(), 2u) << show(joined);
    EXPECT_TRUE(sameRect(joined[0], {0, 0, 25, 10})) << show(joined);
    EXPECT_TRUE(sameRect(joined[1], {500, 500, 10, 10})) << show(joined);
    std::vector<Rect> many;
    // Squares at x 0, 100, 200, 300 and 400 have gaps of 90, so nearness joins none of them. Five
    // areas exceed the limit of 4 passed below, which leaves the one box from 0 to 410.
    for (int i = 0; i < 5; ++i) many.push_back({i * 100.f, 0, 10, 10});
    std::vector<Rect> one = scene::mergeAreas(many, 8, 4);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(sameRect(one[0], {0, 0, 410, 10})) << show(one);
}

// Every field that decides a command's pixels changes its content key: a field left out would let a change
// go unpainted.
TEST(DisplayListContent, EveryDrawingFieldChangesTheContentKey) {
    // Each entry has to set its field to something other than the default, or the key stays the
    // same and the check fails. A new field that affects drawing needs an entry here, since
    // nothing else in this test would notice that the key ignores it.
    const std::vector<std::pair<const char*, std::function<void(DrawCommand&)>>> changes = {
        {"kind", [](DrawCommand& c) { c.kind = DrawCommand::Disc; }},
        {"rect", [](DrawCommand& c) { c.rect.w += 1; }},
        {"colour", [](DrawCommand& c) { c.colour.a = 7; }},
        {"sprite", [](DrawCommand& c) { c.sprite = "button"; }},
        {"crop", [](DrawCommand& c) { c.crop = 0.5f; }},
        {"flipX", [](DrawCommand& c) { c.flipX = true; }},
        {"flipY", [](DrawCommand& c) { c.flipY = true; }},
        {"turn", [](DrawCommand& c) { c.turn = scene::Quaternion::fromEuler(0, 0, 10); }},
        {"topShade", [](DrawCommand& c) { c.topShade = 200; }},
        {"text", [](DrawCommand& c) { c.text = "a"; }},
        {"rich", [](DrawCommand& c) { c.rich = true; }},
        {"maxSize", [](DrawCommand& c) { c.maxSize = 40; }},
        {"minSize", [](DrawCommand& c) { c.minSize = 12; }},
        {"hAlign", [](DrawCommand& c) { c.hAlign = scene::HAlign::Centre; }},
        {"vAlign", [](DrawCommand& c) { c.vAlign = scene::VAlign::Middle; }},
        {"breakLongWords", [](DrawCommand& c) { c.breakLongWords = true; }},
        {"oneLine", [](DrawCommand& c) { c.oneLine = true; }},
        {"endRoom", [](DrawCommand& c) { c.endRoom = 4; }},
        {"caret", [](DrawCommand& c) { c.caret = true; }},
        {"width", [](DrawCommand& c) { c.width = 3; }},
    };
    const DrawCommand plain;
    const uint64_t key = scene::contentKeyOf(plain);
    for (const auto& [what, change] : changes) {
        // Starts from a fresh copy each time. If changes piled up on one command, the first would
        // already make the key differ, and a later field missing from the key would go unnoticed.
        DrawCommand c = plain;
        change(c);
        EXPECT_NE(scene::contentKeyOf(c), key) << what;
    }
    // The opposite check: fields that must stay out of the key. If bounds counted as content, the
    // same picture would get another key merely for being cut differently by a clip.
    DrawCommand placed = plain;
    placed.key = 42;
    placed.bounds = {1, 2, 3, 4};
    EXPECT_EQ(scene::contentKeyOf(placed), key) << "which command it is and where it reaches are not content";
}

// Nothing drawn before the last opaque, unclipped, upright picture over the whole canvas shows.
TEST(DisplayListBackdrop, OnlyAnOpaqueUprightUnclippedPictureOverTheCanvasHidesWhatIsBefore) {
    // Takes rect, bounds and colour from fill and then turns the command into a picture. Alpha
    // defaults to 255, so a case is see-through by tint only where it passes another value.
    auto picture = [](const char* sprite, Rect r, uint8_t alpha = 255) {
        DrawCommand c = fill(0, r, {10, 20, 30, alpha});
        c.kind = DrawCommand::Picture;
        c.sprite = sprite;
        return c;
    };
    const Rect canvas{0, 0, scene::kCanvasWidth, scene::kCanvasHeight};
    // All three begin as whole-canvas commands, so that each differs from a hiding picture by its
    // turn or its kind and not by its size.
    DrawCommand turned = picture("wall", canvas), clip = fill(0, canvas), unclip = fill(0, canvas);
    turned.turn = scene::Quaternion::fromEuler(0, 0, 5);
    clip.kind = DrawCommand::ClipPush;
    unclip.kind = DrawCommand::ClipPop;
    struct Case {
        const char* what;
        std::vector<DrawCommand> commands;
        // Index of the picture that hides what comes before it, which is also the number of
        // commands that can be skipped; SIZE_MAX when there is none.
        size_t hidden;
    };
    // In the first case the wall at index 1 hides the fill at 0, while the small glass after it
    // changes nothing. The rect from -5 with width 1930 still covers the canvas, but one starting
    // at x 1 leaves a strip uncovered. After a clip has been closed again a picture counts, hence
    // index 2 in the last case.
    const Case cases[] = {
        {"an opaque sprite", {fill(1, canvas), picture("wall", canvas), picture("glass", {0, 0, 10, 10})}, 1},
        {"the later of two", {picture("wall", canvas), picture("wall", {-5, -5, 1930, 1090})}, 1},
        {"no sprite: a fill", {fill(1, canvas), picture("", canvas)}, 1},
        {"a see-through sprite", {picture("glass", canvas)}, SIZE_MAX},
        {"a see-through tint", {picture("wall", canvas, 200)}, SIZE_MAX},
        {"short of the canvas", {picture("wall", {1, 0, 1919, 1080})}, SIZE_MAX},
        {"turned", {turned}, SIZE_MAX},
        {"inside a clip", {clip, picture("wall", canvas), unclip}, SIZE_MAX},
        {"after a clip", {clip, unclip, picture("wall", canvas)}, 2},
    };
    for (const Case& k : cases) {
        const DisplayList list{k.commands};
        // The callback decides which sprites are opaque: here only "wall" is, so "glass" fails
        // even at full size and full alpha.
        EXPECT_EQ(scene::hidingBackdrop(list, list.commands.size(),
                                        [](const std::string& name) { return name == "wall"; }),
                  k.hidden)
            << k.what;
    }
    const DisplayList gui{{fill(1, canvas), picture("wall", canvas)}};
    // With an end of 1 only index 0 is looked at. The wall at index 1 would otherwise be the
    // answer, since this callback accepts every sprite.
    EXPECT_EQ(scene::hidingBackdrop(gui, 1, [](const std::string&) { return true; }), SIZE_MAX)
        << "the immediate-mode draws past `end` hide nothing";
}

class Looks : public ::testing::Test {
protected:
    // Builds the list for the scene loaded in f, so f.load has to come first. The root's children
    // are added rather than the root itself, and focus and tooltip go last so that they are drawn
    // over every tree. The measure is declared before the builder that uses it and therefore
    // outlives it.
    DisplayList listOf(const scene::UiState& ui = {}) {
        scene::RectMeasure measure;  // the looks' own geometry is what these checks see
        scene::DisplayListBuilder out(measure);
        scene::Scene::ReadingPlacements reading(f.engine->scene());
        for (const auto& child : f.engine->scene().root().children()) out.addTree(*child, ui);
        out.addFocusAndTooltip(ui);
        return out.take();
    }
    testing_support::Fixture f;
};

TEST_F(Looks, AWidgetsStateIsInItsCommandsAndNothingElseChanges) {
    f.load(R"(nodes:
  - name: Canvas
    rect: [0, 0, 1920, 1080]
    children:
      - {name: Play, rect: [100, 100, 300, 100], image: {sprite: button}, button: {}, label: {text: Go}}
      - name: Volume
        rect: [100, 400, 600, 40]
        slider: {value: 0.25}
        children:
          - {name: Fill, rect: [100, 400, 600, 40], image: {color: [0, 200, 0, 255]}}
      - {name: Note, rect: [100, 600, 600, 80], label: {text: Hello}}
)");
    f.node("Canvas/Play").button->name = "Play";
    DisplayList idle = listOf();
    scene::UiState hovered;
    hovered.hovered = f.node("Canvas/Play").handle();
    DisplayList pointed = listOf(hovered);
    // The button lightens, and its name shows below it; no other command changes.
    std::vector<Rect> changed = scene::changedAreas(idle, pointed);
    // Without this, an empty result would pass the loop below without a single check.
    ASSERT_FALSE(changed.empty());
    const Rect play = f.node("Canvas/Play").rect();
    // The button spans y 100 to 200, and 80 more leaves room for the name below it. The slider at
    // 400 and the note at 600 lie outside that band, so a change to either would fail.
    for (const Rect& r : changed) EXPECT_TRUE(r.y >= play.y && r.y < play.y + play.h + 80) << show(changed);

    // The slider's fill child is cut to the value, and the slider draws no fill of its own then.
    auto fillOf = [&](const DisplayList& l) {
        // Finds the slider's fill by its green of 200, the value given to the Fill child in the
        // scene above.
        for (const DrawCommand& c : l.commands)
            if (c.kind == DrawCommand::Picture && c.colour.g == 200) return c;
        return DrawCommand{};
    };
    // The fill is 600 wide and the slider stands at 0.25: 600 * 0.25 = 150. The crop carries the
    // same share, so the picture is cut rather than squeezed.
    EXPECT_FLOAT_EQ(fillOf(idle).rect.w, 150);
    EXPECT_FLOAT_EQ(fillOf(idle).crop, 0.25f);
    f.node("Canvas/Volume").slider->value = 0.5f;
    DisplayList later = listOf();
    EXPECT_FLOAT_EQ(fillOf(later).rect.w, 300);
    changed = scene::changedAreas(idle, later);
    for (const Rect& r : changed) EXPECT_TRUE(r.y > 300 && r.y < 500) << "only the slider: " << show(changed);

    f.node("Canvas/Note").label->setText("Bye");
    // Compared with `later`, not `idle`: the slider's new value is already in `later`, so only the
    // note can differ. Its text changes in place, which gives the same area twice.
    changed = scene::changedAreas(later, listOf());
    ASSERT_EQ(changed.size(), 2u) << show(changed);
    EXPECT_TRUE(sameRect(changed[0], f.node("Canvas/Note").rect()));
}

TEST_F(Looks, AScrollViewsContentIsClippedAndAnInputFieldKeepsItsTextInside) {
    f.load(R"(nodes:
  - name: Canvas
    rect: [0, 0, 1920, 1080]
    children:
      - name: View
        rect: [100, 100, 400, 300]
        scrollView: {content: Content}
        children:
          - name: Content
            rect: [100, 100, 400, 900]
            children:
              - {name: Low, rect: [100, 350, 400, 200], image: {color: [9, 9, 9, 255]}}
      - {name: Field, rect: [600, 100, 400, 80], input: {text: typed}}
)");
    DisplayList l = listOf();
    // Number of clips open at the current command. It is kept in draw order, so the checks below
    // see the nesting that the command is drawn under.
    int depth = 0;
    bool sawLow = false, sawText = false;
    for (const DrawCommand& c : l.commands) {
        if (c.kind == DrawCommand::ClipPush) ++depth;
        if (c.kind == DrawCommand::ClipPop) --depth;
        if (c.kind == DrawCommand::Picture && c.colour.r == 9) {
            sawLow = true;
            EXPECT_EQ(depth, 1);
            // Low reaches from y 350 to 550, but the view ends at 100 + 300 = 400, so its bounds
            // have to stop there.
            EXPECT_FLOAT_EQ(c.bounds.y + c.bounds.h, 400) << "cut at the view's lower edge";
        }
        if (c.kind == DrawCommand::Text && c.text == "typed") {
            sawText = true;
            EXPECT_EQ(depth, 1) << "a field's text within a clip of its own";
            EXPECT_TRUE(c.oneLine);
            EXPECT_FALSE(c.caret) << "no caret without focus";
        }
    }
    EXPECT_EQ(depth, 0);
    // The checks inside the loop run only for commands that were found; these flags make a missing
    // command fail too.
    EXPECT_TRUE(sawLow && sawText);
    scene::UiState typing;
    typing.focused = f.node("Canvas/Field").handle();
    typing.caretOn = true;
    bool caret = false;
    // The range binds to a data member of the returned list, which keeps the whole temporary alive
    // for the loop. Going through a function that returns a reference would not, before C++23.
    for (const DrawCommand& c : listOf(typing).commands)
        caret = caret || (c.kind == DrawCommand::Text && c.caret);
    EXPECT_TRUE(caret);
}

// What is prepared ahead: the closed screens the scene marks, the panels shown next and the texts a label
// takes next, as they will be drawn.
TEST_F(Looks, TheListsAheadHoldTheMarkedScreensThePanelsShownNextAndTheTextsToCome) {
    f.load(R"(nodes:
  - name: Canvas
    rect: [0, 0, 1920, 1080]
    children:
      - {name: Note, rect: [100, 600, 600, 80], label: {text: Now}}
      - name: Detail
        active: false
        prepare: true
        rect: [0, 0, 1920, 1080]
        children:
          - {name: Title, rect: [100, 100, 600, 80], label: {text: Closed}}
      - {name: Next, active: false, rect: [0, 0, 1920, 1080], label: {text: Soon}}
)");
    // Joins the texts in draw order, each ended by a semicolon, so one comparison checks wording,
    // order and number together.
    auto texts = [](const DisplayList& l) {
        std::string all;
        for (const DrawCommand& c : l.commands)
            if (c.kind == DrawCommand::Text) all += c.text + ";";
        return all;
    };
    scene::ListsAhead ahead;
    scene::ListsAhead::Lists lists = ahead.of(*f.engine, {});
    // Both Detail and Next are inactive, but only Detail is marked with prepare, so Next must not
    // be counted here.
    ASSERT_EQ(lists.closed.size(), 1u);
    EXPECT_EQ(texts(lists.closed[0]), "Closed;") << "drawn as if open";
    EXPECT_TRUE(lists.next.empty());

    f.engine->setShownNext({f.node("Canvas/Next").handle()});
    f.engine->setTextAhead(f.node("Canvas/Note"), "Later");
    lists = ahead.of(*f.engine, {});
    // Panels shown next come first and labels with a coming text after them, so index 0 is the
    // panel and index 1 the note.
    ASSERT_EQ(lists.next.size(), 2u);
    EXPECT_EQ(texts(lists.next[0]), "Soon;");
    EXPECT_EQ(texts(lists.next[1]), "Later;") << "the label's look with the text it takes next";
    // Building the list ahead must leave the label itself as it was, or the coming text would show
    // too early.
    EXPECT_EQ(f.node("Canvas/Note").label->text(), "Now");
}

}  // namespace
