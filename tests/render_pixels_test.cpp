// The renderer, checked by pixels on the offscreen surface: nodes, sprites, pictures and widgets.
#include <SDL_image.h>

#include <filesystem>

#include "platform/render_internal.h"
#include "render_support.h"

namespace {

namespace fs = std::filesystem;

using namespace testing_support;

TEST_F(Render, DrawsNodesInHierarchyOrderAndHiddenNodesNotAtAll) {
    load(R"(
      - {name: Red, rect: [100, 100, 200, 200], image: {color: [255, 0, 0, 255]}}
      - {name: Blue, rect: [200, 200, 200, 200], image: {color: [0, 0, 255, 255]}}
      - {name: Hidden, active: false, rect: [600, 100, 100, 100], image: {color: [0, 255, 0, 255]}}
      - name: HiddenParent
        active: false
        children: [{name: Child, rect: [800, 100, 100, 100], image: {color: [0, 255, 0, 255]}}]
      - name: White
        rect: [1000, 100, 200, 200]
        image: {color: [255, 255, 255, 255]}
        children: [{name: Black, rect: [1050, 150, 100, 100], image: {color: [0, 0, 0, 255]}}]
      - {name: HalfSeen, rect: [1400, 100, 100, 100], image: {color: [255, 255, 255, 128]}}
)");
    renderer->draw();
    EXPECT_TRUE(near(at(150, 150), {255, 0, 0, 255})) << show(at(150, 150));
    EXPECT_TRUE(near(at(250, 250), {0, 0, 255, 255})) << "a later sibling draws over an earlier one";
    EXPECT_TRUE(near(at(650, 150), ground)) << "a hidden node draws nothing";
    EXPECT_TRUE(near(at(850, 150), ground)) << "nor does the child of a hidden node";
    EXPECT_TRUE(near(at(1100, 200), {0, 0, 0, 255})) << "a child draws over its parent";
    EXPECT_TRUE(near(at(1010, 110), {255, 255, 255, 255}));
    EXPECT_TRUE(near(at(1450, 150), {132, 137, 142, 255})) << show(at(1450, 150));
    node("Hidden").setActive(true);
    node("Red").setActive(false);
    renderer->draw();
    EXPECT_TRUE(near(at(650, 150), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(150, 150), ground));
}

TEST_F(Render, ConnectorsDrawUnderTheChildrenWhileBothEndsAreShown) {
    load(R"(
      - name: Holder
        children:
          - {name: A, rect: [100, 480, 120, 120], image: {color: [255, 0, 0, 255]}}
          - {name: B, rect: [900, 480, 120, 120], image: {color: [0, 0, 255, 255]}}
)");
    scene::Node& holder = node("Holder");
    holder.connectors.push_back(
        {node("Holder/A").handle(), node("Holder/B").handle(), 8, {255, 255, 0, 255}});
    renderer->draw();
    EXPECT_TRUE(near(at(560, 540), {255, 255, 0, 255})) << show(at(560, 540));
    EXPECT_TRUE(near(at(560, 560), ground)) << "the line keeps its width";
    EXPECT_TRUE(near(at(200, 540), {255, 0, 0, 255})) << "the ends draw over the line";
    node("Holder/B").setActive(false);
    renderer->draw();
    EXPECT_TRUE(near(at(560, 540), ground)) << "no line to a hidden node";
    node("Holder/B").setActive(true);
    f.engine->scene().remove(node("Holder/A"));
    f.frames();
    renderer->draw();
    EXPECT_TRUE(near(at(560, 540), ground)) << "nor to a removed one";
}

TEST_F(Render, SpritesAreTintedAndAnUnknownOneIsARectangleLoggedOnce) {
    load(R"(
      - {name: Marker, rect: [100, 100, 72, 72], image: {sprite: topic-marker, color: [0, 255, 0, 255]}}
      - {name: Plain, rect: [300, 100, 72, 72], image: {sprite: topic-marker}}
      - {name: Missing, rect: [500, 100, 100, 100], image: {sprite: no-such-sprite, color: [200, 100, 50, 255]}}
      - {name: Outside, rect: [700, 100, 100, 100], image: {sprite: ../scenes/main, color: [50, 100, 200, 255]}}
)");
    renderer->draw();
    renderer->draw();
    EXPECT_TRUE(near(at(136, 110), {0, 255, 0, 255})) << show(at(136, 110));
    EXPECT_TRUE(near(at(336, 110), {255, 255, 255, 255})) << "an untinted sprite keeps its colours";
    EXPECT_TRUE(near(at(136, 136), ground, 40)) << "the cut-out check mark shows what lies below";
    EXPECT_TRUE(near(at(550, 150), {200, 100, 50, 255}));
    EXPECT_TRUE(near(at(750, 150), {50, 100, 200, 255})) << "a name that leaves the art folder is not read";
    int lines = 0;
    for (const auto& l : f.log.all()) lines += l.find("no-such-sprite") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(Render, ASpriteIsMirroredByItsFlipsAndSizedByItsScale) {
    // The check mark is lopsided both ways, so a mirrored copy differs from the original.
    load(R"(
      - {name: Normal, rect: [100, 100, 72, 72], sprite: {sprite: topic-marker, color: [255, 200, 0, 255]}}
      - {name: Sideways, rect: [300, 100, 72, 72], sprite: {sprite: topic-marker, color: [255, 200, 0, 255], flipX: true}}
      - {name: Upside, rect: [500, 100, 72, 72], sprite: {sprite: topic-marker, color: [255, 200, 0, 255], flipY: true}}
      - {name: Spun, rect: [700, 100, 72, 72], sprite: {sprite: topic-marker, color: [255, 200, 0, 255], flipX: true, flipY: true}}
      - {name: Big, rect: [800, 400, 100, 100], sprite: {sprite: no-such-sprite, color: [0, 255, 0, 255]}}
      - {name: Small, rect: [1200, 400, 100, 100], sprite: {sprite: no-such-sprite, color: [0, 0, 255, 255]}}
)");
    // Half a turn mirrors both ways, so a turned picture mirrored both ways looks unturned.
    node("Spun").rotation = scene::Quaternion::fromEuler(0, 0, 180);
    node("Big").scale = {2, 2, 1};
    node("Small").scale = {-0.5f, 0.5f, 1};  // a negative scale sizes like a positive one
    renderer->draw();
    int lopsidedX = 0, lopsidedY = 0;
    for (int y = 0; y < 72; y += 3)
        for (int x = 0; x < 72; x += 3) {
            Color original = at(100 + x, 100 + y);
            ASSERT_TRUE(near(at(300 + 71 - x, 100 + y), original, 8)) << x << "," << y;
            ASSERT_TRUE(near(at(500 + x, 100 + 71 - y), original, 8)) << x << "," << y;
            ASSERT_TRUE(near(at(700 + x, 100 + y), original, 8)) << x << "," << y;
            lopsidedX += !near(at(100 + 71 - x, 100 + y), original, 8);
            lopsidedY += !near(at(100 + x, 100 + 71 - y), original, 8);
        }
    EXPECT_GT(lopsidedX, 0);
    EXPECT_GT(lopsidedY, 0);
    EXPECT_TRUE(near(at(760, 360), {0, 255, 0, 255})) << "twice the size about the centre";
    EXPECT_TRUE(near(at(740, 340), ground));
    EXPECT_TRUE(near(at(1250, 450), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(1210, 410), ground)) << "half the size about the centre";

    // Growing a sprite repaints the area it grows into.
    node("Small").scale = {1, 1, 1};
    renderer->draw();
    EXPECT_TRUE(near(at(1210, 410), {0, 0, 255, 255}));
}

TEST_F(Render, AButtonBrightensWhileHoveredAndDarkensWhilePressed) {
    load(
        "      - {name: Button, rect: [100, 100, 300, 120], image: {color: [100, 100, 100, 255]}, button: "
        "{}}\n"
        "      - {name: Bare, rect: [500, 100, 300, 120], button: {}}\n");
    renderer->draw();
    Color rest = at(250, 160);
    EXPECT_TRUE(near(rest, {100, 100, 100, 255}));
    EXPECT_FALSE(near(at(650, 160), ground)) << "a button without an image still shows a plate";
    scene::UiState ui;
    ui.hovered = node("Button").handle();
    renderer->draw(ui);
    EXPECT_GT(at(250, 160).r, rest.r + 20);
    ui.pressed = node("Button").handle();
    renderer->draw(ui);
    EXPECT_LT(at(250, 160).r, rest.r - 20);
}

TEST_F(Render, ASpriteReadAgainAfterItsPixelsWereLetGoDrawsTheSame) {
    // Every sprite of the art, small, after the flag (which has a top layer): far more decoded pixels than
    // the painter keeps, so the flag's are let go.
    std::string nodes =
        "      - {name: Flag, rect: [100, 600, 200, 100], image: {sprite: flag-english}}\n"
        "      - {name: Turned, rect: [500, 600, 200, 100], image: {sprite: flag-english, color: [255, 255, "
        "255, 255]}}\n";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(assets().artDir)) {
        std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".png" || name.find('+') != std::string::npos) continue;
        nodes += "      - {name: S" + std::to_string(count) + ", rect: [" + std::to_string(count % 40 * 45) +
                 ", " + std::to_string(count / 40 * 45) + ", 40, 40], image: {sprite: " + name + "}}\n";
        ++count;
    }
    ASSERT_GT(count, 50);
    load(nodes);
    renderer->draw();
    // A new size and a tint need the flag's pixels again, and so does drawing it turned.
    node("Flag").setRect({100, 600, 300, 150});
    node("Flag").image->color = {255, 128, 128, 255};
    node("Turned").rotation = scene::Quaternion::fromEuler(0, 0, 30);
    renderer->draw();
    scene::OffscreenRenderer fresh(*f.engine, assets());
    fresh.draw();
    EXPECT_TRUE(sameScreenAs(fresh));
    EXPECT_FALSE(near(at(250, 675), ground)) << "the flag is drawn";
}

TEST_F(Render, APictureWithSeeThroughEdgesIsTheSourceOverWhatLiesBelowEveryPixel) {
    // The crate's rounded edges and the card's rim over the ground, every pixel the source over what
    // lies below, and mirrored whole when flipped.
    load(R"(
      - {name: Crate, rect: [100, 100, 140, 140], image: {sprite: crate}}
      - {name: Mirrored, rect: [700, 100, 140, 140], sprite: {sprite: crate, flipX: true, flipY: true}}
      - {name: Card, rect: [100, 300, 660, 460], image: {sprite: detail-card}}
      - {name: MirroredCard, rect: [900, 300, 660, 460], sprite: {sprite: detail-card, flipX: true, flipY: true}}
)");
    renderer->draw();
    struct Picture {
        const char* sprite;
        int x, y, mirroredX;
    };
    for (const Picture& pic : {Picture{"crate", 100, 100, 700}, Picture{"detail-card", 100, 300, 900}}) {
        scene::Pixels loaded(IMG_Load((assets().artDir + "/" + pic.sprite + ".png").c_str()));
        ASSERT_TRUE(loaded);
        scene::Pixels src(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        int wrong = 0, edge = 0;
        for (int y = 0; y < src->h; ++y)
            for (int x = 0; x < src->w; ++x) {
                uint32_t p = static_cast<const uint32_t*>(src->pixels)[y * src->pitch / 4 + x];
                int a = static_cast<int>(p >> 24);
                edge += a > 0 && a < 255;
                auto over = [a](int s, int d) { return (s * a + d * (255 - a)) / 255; };
                Color expected{static_cast<uint8_t>(over((p >> 16) & 0xFF, ground.r)),
                               static_cast<uint8_t>(over((p >> 8) & 0xFF, ground.g)),
                               static_cast<uint8_t>(over(p & 0xFF, ground.b)), 255};
                wrong += !near(at(pic.x + x, pic.y + y), expected, 3);
                wrong += !near(at(pic.mirroredX + src->w - 1 - x, pic.y + src->h - 1 - y), expected, 3);
            }
        EXPECT_GT(edge, 20) << pic.sprite << " has soft edges";
        EXPECT_EQ(wrong, 0) << pic.sprite;
    }
}

TEST_F(Render, ASeeThroughFillCoversExactlyItsRectInTheBlendedColour) {
    // Larger than the tile it is copied from, and not a multiple of it, at a fractional place.
    load(R"(
      - {name: Veil, rect: [100.6, 200.4, 700.5, 301.2], image: {color: [200, 100, 50, 128]}}
)");
    renderer->draw();
    auto over = [](int s, int d) { return static_cast<uint8_t>((s * 128 + d * 127) / 255); };
    const Color veiled{over(200, ground.r), over(100, ground.g), over(50, ground.b), 255};
    // The renderer takes a fill's corner and size cut to whole pixels: x 100..799, y 200..500.
    EXPECT_TRUE(where(*renderer, {100, 200, 800, 501}, [&](Color c) { return !near(c, veiled, 2); }).empty());
    EXPECT_TRUE(where(*renderer, {99, 199, 801, 502}, [&](Color c) { return near(c, veiled, 2); }).size() ==
                700u * 301u)
        << "nothing around it is veiled";
}

TEST_F(Render, AStretchedPictureKeepsItsSpritesPixelsInPlace) {
    load("      - {name: Picture, rect: [0, 0, 480, 270], image: {sprite: tree-backdrop}}\n");
    renderer->draw();  // at the sprite's own size
    std::vector<Color> own;
    for (int y = 0; y < 270; y += 9)
        for (int x = 0; x < 480; x += 9) own.push_back(at(x, y));
    node("Picture").setRect({0, 0, 1920, 1080});
    renderer->repaint();
    // Four times the size: output pixel 4x+1 samples just beside source pixel x, so a smooth picture shows
    // the same colour there; a shift, a swapped channel or a seam would not.
    size_t k = 0;
    for (int y = 0; y < 270; y += 9)
        for (int x = 0; x < 480; x += 9, ++k)
            ASSERT_TRUE(near(at(4 * x + 1, 4 * y + 1), own[k], 3))
                << x << "," << y << ": " << show(at(4 * x + 1, 4 * y + 1)) << " vs " << show(own[k]);
}

TEST_F(Render, ImmediateModeDrawsGoOnTopScaledFromTheScreenToTheCanvas) {
    load("      - {name: Cover, rect: [0, 0, 1920, 1080], image: {color: [0, 0, 90, 255]}}\n");
    f.engine->gui().screenWidth = 960;
    f.engine->gui().screenHeight = 540;
    auto style = f.engine->gui().style("label");
    style.fontSize = 40;
    f.engine->gui().label({50, 50, 400, 100}, "GUI", style);
    renderer->draw();
    auto lit = where(*renderer, {0, 0, 1000, 400}, bright);
    ASSERT_FALSE(lit.empty());
    for (auto [x, y] : lit) {
        ASSERT_GE(x, 100);
        ASSERT_GE(y, 100);
        ASSERT_LT(y, 300);
    }
}

TEST_F(Render, ASliderShowsItsValueAndCutsItsFillToIt) {
    load(R"(
      - name: Slider
        rect: [100, 600, 800, 40]
        slider: {value: 25, min: 0, max: 100}
        children: [{name: Fill, rect: [100, 600, 800, 40], image: {color: [255, 0, 0, 255]}}]
      - {name: Bare, rect: [100, 800, 800, 40], slider: {value: 0.75}}
)");
    renderer->draw();
    EXPECT_TRUE(near(at(180, 603), {255, 0, 0, 255})) << show(at(180, 603));
    EXPECT_FALSE(near(at(580, 603), {255, 0, 0, 255}, 60)) << "past the value the fill is cut";
    EXPECT_TRUE(near(at(300, 820), {86, 196, 132, 255})) << show(at(300, 820));
    EXPECT_FALSE(near(at(800, 820), {86, 196, 132, 255}, 30));
}

TEST_F(Render, ATurnedNodeIsDrawnTurned) {
    load("      - {name: Bar, rect: [900, 500, 200, 40], image: {color: [0, 0, 255, 255]}}\n");
    node("Bar").rotation = scene::Quaternion::fromEuler(0, 0, 90);
    renderer->draw();
    EXPECT_TRUE(near(at(1000, 450), {0, 0, 255, 255})) << "a quarter turn stands the bar upright";
    EXPECT_TRUE(near(at(1080, 520), ground));
}

TEST_F(Render, AnInputFieldShowsItsTextAndItsFocus) {
    load(
        "      - {name: Field, rect: [100, 100, 600, 96], image: {color: [40, 52, 80, 255]}, input: {text: "
        "\"Ada\"}}\n");
    renderer->draw();
    EXPECT_FALSE(where(*renderer, {110, 110, 690, 186}, bright).empty()) << "light text on a dark field";
    scene::UiState ui;
    ui.focused = node("Field").handle();
    renderer->draw(ui);
    EXPECT_TRUE(near(at(101, 148), {64, 156, 255, 255})) << show(at(101, 148));
}

// A multi-line field is a code editor: its lines on rows of their own in the monospace face, the caret a
// bar at its line and column, and the view scrolled to keep the caret in it, cut to the field.
TEST_F(Render, AMultiLineFieldIsACodeEditorWhoseViewFollowsItsCaret) {
    load(
        "      - {name: Editor, rect: [100, 100, 800, 300], image: {color: [28, 36, 56, 255]}, input: {text: "
        "\"\", multiLine: true}}\n");
    scene::InputField& in = *node("Editor").input;
    // The text's rows start 8 below the field's top, one every 44; 6 whole rows fit.
    constexpr int top = 108, line = 44, left = 116, right = 884;
    struct Ink {
        int left = 9999, right = -1;
        bool any() const { return right >= 0; }
    };
    // Where the caret is drawn: what differs from the same frame with the caret off.
    scene::UiState on, off;
    on.focused = off.focused = node("Editor").handle();
    on.caretOn = true;
    scene::OffscreenRenderer caretless(*f.engine, assets());
    auto caretAt = [&](size_t caret) {
        in.caret = caret;
        caretless.draw(off);
        renderer->draw(on);
        return differ(*renderer, caretless);
    };
    // The letters' ink on a row, the caret left out.
    auto rowInk = [&](int row) {
        Ink k;
        for (auto [x, y] : where(caretless, {100, top + row * line, 900, top + (row + 1) * line}, bright))
            k.left = std::min(k.left, x), k.right = std::max(k.right, x);
        return k;
    };
    auto nothingOutside = [&] {
        for (Region g : {Region{0, 0, 1920, 100}, Region{0, 400, 1920, 1080}, Region{0, 100, 100, 400},
                         Region{900, 100, 1920, 400}})
            if (!where(*renderer, g, bright).empty()) return false;
        return true;
    };

    in.text = "iiiiii\nmmm mm\n\nmm";
    Difference endOfNarrow = caretAt(6), start = caretAt(7), middle = caretAt(11), end = caretAt(13);
    EXPECT_TRUE(rowInk(0).any() && rowInk(1).any() && rowInk(3).any());
    EXPECT_FALSE(rowInk(2).any()) << "an empty line keeps its row";
    for (const Difference& d : {start, middle, end}) {
        EXPECT_GT(d.pixels, 0);
        EXPECT_EQ(d.y0, top + line) << "the caret is the second line's height";
        EXPECT_EQ(d.y1, top + 2 * line - 1);
        EXPECT_LE(d.x1 - d.x0, 3) << "a thin bar";
    }
    EXPECT_EQ(endOfNarrow.y0, top);
    EXPECT_NEAR(endOfNarrow.x0, end.x0, 1) << "six narrow letters are as wide as six wide ones or a space";
    EXPECT_NEAR(start.x0, left - 2, 1);
    EXPECT_LE(start.x1, rowInk(1).left);
    EXPECT_GE(end.x0, rowInk(1).right - 2);
    const float advance = static_cast<float>(end.x0 - start.x0) / 6;
    EXPECT_NEAR(middle.x0 - start.x0, 4 * advance, 1) << "four columns in, the space counted";
    EXPECT_EQ(caretAt(14).y0, top + 2 * line) << "on the empty line";
    EXPECT_NEAR(caretAt(14).x0, start.x0, 1);
    EXPECT_TRUE(nothingOutside());

    // Twelve lines, the k-th of k + 1 letters, the caret on the tenth: it stands on the last whole row, the
    // rows above showing the five lines before it, and the row cut below shows the line after it.
    std::string lines;
    for (int k = 0; k < 12; ++k) lines += std::string(static_cast<size_t>(k + 1), 'm') + (k < 11 ? "\n" : "");
    in.text = lines;
    size_t tenth = 0;
    for (int k = 0; k < 9; ++k) tenth = in.text.find('\n', tenth) + 1;
    EXPECT_EQ(caretAt(tenth).y0, top + 5 * line);
    for (int row = 0; row < 6; ++row) {
        Ink k = rowInk(row);
        EXPECT_NEAR((k.right - k.left + 3) / advance, 5 + row, 0.3) << "row " << row;
    }
    EXPECT_TRUE(rowInk(6).any()) << "a row partly in view";
    EXPECT_TRUE(nothingOutside());
    EXPECT_EQ(caretAt(0).y0, top) << "back to the first line";
    EXPECT_NEAR((rowInk(0).right - rowInk(0).left + 3) / advance, 1, 0.3);

    // A line longer than the view: with the caret at its end the view shows the end, and the short line
    // under it is out of view to the left; at its start the view is back at the lines' start.
    in.text = std::string(60, 'm') + "\nm";
    Difference far = caretAt(60);
    EXPECT_LT(far.x1, right);
    EXPECT_GE(far.x1, right - 4) << "the caret at the view's right edge";
    EXPECT_LE(rowInk(0).right, far.x0);
    EXPECT_LE(rowInk(0).left, 110) << "the line runs in from the left";
    EXPECT_FALSE(rowInk(1).any());
    EXPECT_TRUE(nothingOutside());
    EXPECT_NEAR(caretAt(0).x0, start.x0, 1);
    EXPECT_TRUE(rowInk(1).any());

    // The ink is the one-line field's, also on a line that reads as code: white on this dark field, dark on a
    // light one.
    auto inkOfFirstRow = [&](bool darkest) {
        Color best = at(left, top);
        for (int y = top; y < top + line; ++y)
            for (int x = left; x < left + 200; ++x) {
                Color c = at(x, y);
                if ((c.r + c.g + c.b < best.r + best.g + best.b) == darkest) best = c;
            }
        return best;
    };
    in.text = "mm = m;";
    renderer->draw();
    EXPECT_TRUE(near(inkOfFirstRow(false), {255, 255, 255, 255}, 2)) << show(inkOfFirstRow(false));
    node("Editor").image.reset();
    renderer->draw();
    EXPECT_TRUE(near(inkOfFirstRow(true), {20, 24, 34, 255}, 8)) << show(inkOfFirstRow(true));
}

TEST(Viewport, TheCanvasIsLetterboxedWithItsAspectKept) {
    auto v = scene::Viewport::letterbox(1280, 720);
    EXPECT_FLOAT_EQ(v.scale, 2.0f / 3);
    EXPECT_EQ(v.offsetX, 0);
    EXPECT_EQ(v.offsetY, 0);
    v = scene::Viewport::letterbox(1000, 1000);  // a square window: bars above and below
    EXPECT_FLOAT_EQ(v.scale, 1000.0f / 1920);
    EXPECT_EQ(v.offsetX, 0);
    EXPECT_EQ(v.offsetY, 218);
    v = scene::Viewport::letterbox(3000, 1080);  // a wide one: bars left and right
    EXPECT_FLOAT_EQ(v.scale, 1);
    EXPECT_EQ(v.offsetX, 540);
}

}  // namespace
