// Texts on the offscreen surface: markup, styles, sizes that fit, fades, and the course's own rows.
#include <SDL_ttf.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/render_internal.h"
#include "render_support.h"

namespace {

using namespace testing_support;

TEST_F(Render, AButtonsCaptionIsCentredLineByLine) {
    load(R"(
      - {name: Short, rect: [100, 100, 800, 120], button: {}, label: {text: "Go", maxSize: 48}}
      - {name: Two, rect: [100, 400, 800, 240], button: {}, label: {text: "A much longer first line\nshort", maxSize: 48}}
)");
    renderer->draw();
    // The ink of each line, left and right, in rows y0..y1: its middle is the rect's (x 100..900).
    auto middle = [&](int y0, int y1) {
        auto ink = where(*renderer, {100, y0, 900, y1}, bright);
        EXPECT_FALSE(ink.empty()) << y0;
        int left = 9999, right = 0;
        for (auto [x, y] : ink) left = std::min(left, x), right = std::max(right, x);
        return (left + right) / 2;
    };
    EXPECT_NEAR(middle(100, 220), 500, 3);
    EXPECT_NEAR(middle(400, 520), 500, 3) << "the long line";
    EXPECT_NEAR(middle(520, 640), 500, 3) << "the short line";
}

TEST_F(Render, MarkupColoursItsSpanAndTheLabelColourTintsTheRest) {
    load(R"(
      - name: Label
        rect: [100, 400, 1200, 120]
        label: {text: "<color=#ff0000>RRRR</color> wwww <color=#00ff00>GG</color>", color: [255, 255, 255, 255], maxSize: 80}
)");
    renderer->draw();
    Region r{100, 400, 1300, 520};
    auto red = where(*renderer, r, [](Color c) { return c.r > 200 && c.g < 60 && c.b < 60; });
    auto white = where(*renderer, r, bright);
    auto green = where(*renderer, r, [](Color c) { return c.g > 200 && c.r < 60 && c.b < 60; });
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(white.empty());
    ASSERT_FALSE(green.empty());
    int lastRed = 0, firstWhite = 9999, lastWhite = 0, firstGreen = 9999;
    for (auto [x, y] : red) lastRed = std::max(lastRed, x);
    for (auto [x, y] : white) firstWhite = std::min(firstWhite, x), lastWhite = std::max(lastWhite, x);
    for (auto [x, y] : green) firstGreen = std::min(firstGreen, x);
    EXPECT_LT(lastRed, firstWhite) << "the red span comes first";
    EXPECT_LT(lastWhite, firstGreen);

    node("Label").label->setColor({255, 255, 0, 255});  // the label's colour tints the plain text only
    renderer->draw();
    EXPECT_TRUE(where(*renderer, r, bright).empty());
    EXPECT_FALSE(where(*renderer, r, [](Color c) { return c.r > 200 && c.g > 200 && c.b < 60; }).empty());
    EXPECT_FALSE(where(*renderer, r, [](Color c) { return c.r > 200 && c.g < 60 && c.b < 60; }).empty());

    node("Label").label->setColor({255, 255, 255, 0});  // a transparent label hides its coloured spans too
    renderer->draw();
    EXPECT_TRUE(where(*renderer, r, [&](Color c) { return !near(c, ground, 2); }).empty());
}

TEST_F(Render, BoldItalicUnderlineAndStrikethroughChangeTheGlyphs) {
    const char* texts[] = {"mmmm", "<b>mmmm</b>", "<i>mmmm</i>", "<u>mmmm</u>", "<s>mmmm</s>"};
    std::string nodes;
    for (int i = 0; i < 5; ++i)
        nodes += "      - {name: L" + std::to_string(i) + ", rect: [100, " + std::to_string(100 + i * 150) +
                 ", 600, 140], label: {text: \"" + texts[i] + "\", maxSize: 80}}\n";
    load(nodes);
    renderer->draw();
    struct Ink {
        size_t count = 0;
        int rowsAcross = 0;  // rows lit over most of the text's width: a line drawn through or under it
        int top = 9999, bottom = 0;
        double slant = 0;  // mean x of the top third minus mean x of the bottom third
    };
    auto ink = [&](int i) {
        int top = 100 + i * 150;  // each label's own rows, measured from its rect's top
        Region g{100, top, 700, top + 140};
        auto lit = where(*renderer, g, bright);
        Ink k;
        k.count = lit.size();
        int left = 9999, right = 0;
        for (auto [x, y] : lit)
            left = std::min(left, x), right = std::max(right, x), k.top = std::min(k.top, y - top),
            k.bottom = std::max(k.bottom, y - top);
        for (int y = g.y0; y < g.y1; ++y) {
            int run = 0, best = 0;
            for (int x = g.x0; x < g.x1; ++x)
                run = bright(at(x, y)) ? run + 1 : 0, best = std::max(best, run);
            if (best > (right - left) * 7 / 10) ++k.rowsAcross;
        }
        double topX = 0, botX = 0;
        int nt = 0, nb = 0, third = (k.bottom - k.top) / 3;
        for (auto [x, y] : lit) {
            if (y - top < k.top + third) topX += x, ++nt;
            if (y - top > k.bottom - third) botX += x, ++nb;
        }
        k.slant = nt && nb ? topX / nt - botX / nb : 0;
        return k;
    };
    Ink plain = ink(0), bold = ink(1), italic = ink(2), under = ink(3), strike = ink(4);
    ASSERT_GT(plain.count, 500u);
    EXPECT_EQ(plain.rowsAcross, 0);
    EXPECT_GT(bold.count, plain.count * 115 / 100);
    EXPECT_GT(italic.slant, plain.slant + 4);
    EXPECT_GT(under.rowsAcross, 0);
    EXPECT_GT(under.bottom, plain.bottom) << "the underline runs below the letters";
    EXPECT_GT(strike.rowsAcross, 0);
    EXPECT_EQ(strike.bottom, plain.bottom) << "the strikethrough runs through them";
}

TEST_F(Render, LabelsTakeTheLargestSizeThatFitsAndWrapInTheirRect) {
    const std::string sentence =
        "The quick brown fox jumps over the lazy dog while the cat watches from the fence.";
    struct Case {
        const char* what;
        std::string text;
        float maxSize, w, h;
        bool shrinks;  // the size is below maxSize
        int lines;     // -1: any number above 1
        bool fits;
    };
    const std::vector<Case> cases = {
        {"a short text at full size", "short", 40, 1000, 100, false, 1, true},
        {"line feeds break lines", "a\nb\nc", 40, 1000, 400, false, 3, true},
        {"a closing line feed takes no room", "a\n", 40, 1000, 60, false, 1, true},
        {"words wrap at full size when there is room below", sentence, 40, 300, 800, false, -1, true},
        {"a text too long for its rect shrinks", sentence, 40, 300, 100, true, -1, true},
        {"a word wider than the rect shrinks rather than breaks", "Supercalifragilisticexpialidocious", 40,
         300, 300, true, 1, true},
        {"markup takes no room of its own", "<b>bold</b> and <color=red>red</color>", 40, 1000, 60, false, 1,
         true},
        {"nothing fits a tiny rect: the smallest size, reported", sentence, 40, 40, 20, true, -1, false},
        {"blanks only", "   ", 40, 100, 100, false, 0, true},
    };
    std::string nodes;
    for (size_t i = 0; i < cases.size(); ++i) nodes += "      - {name: L" + std::to_string(i) + "}\n";
    load(nodes);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        scene::Node& n = node("L" + std::to_string(i));
        n.setRect({0, 0, c.w, c.h});
        n.label.emplace();
        n.label->setText(c.text);
        n.label->setMaxSize(c.maxSize);
        scene::LabelLayoutInfo got = renderer->layoutOf(n);
        EXPECT_EQ(got.fits, c.fits) << c.what;
        EXPECT_EQ(got.fontSize < c.maxSize, c.shrinks) << c.what << ": " << got.fontSize;
        if (c.lines >= 0) {
            EXPECT_EQ(got.lines, c.lines) << c.what;
        } else {
            EXPECT_GT(got.lines, 1) << c.what;
        }
        EXPECT_GE(got.fontSize, 12) << c.what;
        if (c.shrinks && c.fits) {
            // The size taken is the largest that fits: one pixel more does not.
            n.label->setMaxSize(got.fontSize + 1);
            EXPECT_EQ(renderer->layoutOf(n).fontSize, got.fontSize) << c.what;
        }
    }
    // A plain text label keeps its size.
    scene::Node& plain = node("L0");
    plain.label.reset();
    plain.text.emplace();
    plain.text->text = sentence;
    plain.text->size = 30;
    plain.setRect({0, 0, 200, 50});
    EXPECT_EQ(renderer->layoutOf(plain).fontSize, 30);
    EXPECT_FALSE(renderer->layoutOf(plain).fits);
}

// A text laid out again draws the very same pixels, only later: the counts of layouts and recolours are all
// that can show the work saved (frame times belong to the benchmarks); the painted frames are the figures.
TEST_F(Render, ALabelIsLaidOutAgainOnlyWhenItsTextOrSizeChanges) {
    load("      - {name: Label, rect: [100, 100, 800, 200], label: {text: \"Hello\", maxSize: 40}}\n");
    scene::RichLabel& l = *node("Label").label;
    for (int i = 0; i < 5; ++i) {
        l.setText("Hello");  // what the dialogue display does every frame
        renderer->draw();
    }
    EXPECT_EQ(renderer->stats().layouts, 1);
    EXPECT_EQ(renderer->stats().frames, 1) << "a frame that changes nothing drawn is not painted again";
    EXPECT_EQ(renderer->stats().unchanged, 4);
    EXPECT_FALSE(where(*renderer, {100, 100, 900, 300}, bright).empty())
        << "and the last one stays on the surface";
    for (int a = 0; a <= 250; a += 50) {
        l.setColor({255, 255, 255, static_cast<uint8_t>(a)});  // the fade
        renderer->draw();
    }
    EXPECT_EQ(renderer->stats().layouts, 1);
    EXPECT_EQ(renderer->stats().recolours, 6);
    l.setText("Hello again");
    renderer->draw();
    l.setMaxSize(30);
    renderer->draw();
    EXPECT_EQ(renderer->stats().layouts, 3);
}

TEST_F(Render, AFadingTextLooksAsIfDrawnInEachColourFromTheStart) {
    load(R"(
      - name: Label
        rect: [100, 100, 1200, 200]
        label: {text: "Fading <color=#ff8000>in</color> <b>slowly</b>", color: [255, 255, 255, 0], maxSize: 80}
)");
    scene::RichLabel& l = *node("Label").label;
    // A renderer made now draws the label in its present colour straight away.
    auto sameAsFresh = [&] {
        scene::OffscreenRenderer fresh(*f.engine, assets());
        fresh.draw();
        for (int y = 100; y < 300; ++y)
            for (int x = 100; x < 1300; ++x)
                if (!near(at(x, y), fresh.pixel(x, y), 2))
                    return ::testing::AssertionFailure() << x << "," << y << " " << show(at(x, y))
                                                         << " against " << show(fresh.pixel(x, y));
        return ::testing::AssertionSuccess();
    };
    renderer->draw();
    for (int a = 40; a <= 160; a += 40) {
        l.setColor({255, 255, 255, static_cast<uint8_t>(a)});
        renderer->draw();
    }
    ASSERT_FALSE(
        where(*renderer, {100, 100, 1300, 300}, [&](Color c) { return !near(c, ground, 2); }).empty());
    // At alpha 160 the whitest ink lies 160/255 of the way from the ground to white.
    int brightest = 0;
    where(*renderer, {100, 100, 1300, 300}, [&](Color c) {
        brightest = std::max<int>(brightest, c.r);
        return false;
    });
    EXPECT_NEAR(brightest, ground.r + (255 - ground.r) * 160 / 255, 3);
    EXPECT_TRUE(sameAsFresh()) << "halfway through the fade";
    for (int i = 0; i < 60; ++i) renderer->draw();  // the colour stays: the text is drawn in it once more
    renderer->repaint();
    EXPECT_TRUE(sameAsFresh()) << "once the fade has stopped";
    l.setColor({255, 255, 255, 255});
    renderer->draw();
    EXPECT_TRUE(sameAsFresh()) << "fully shown";
    l.setColor({0, 255, 0, 200});
    renderer->draw();
    EXPECT_TRUE(sameAsFresh()) << "in another colour";
}

// A word of code too long for its line shrinks the text to fit, unless the request breaks long words: then
// the size stays and the word wraps after a "." or "(" near the line's end, or before a "->".
TEST(TextSteps, ALongWordOfCodeWrapsAtItsJoinsInsteadOfShrinkingWhereAsked) {
    scene::FontSet fonts(scene::defaultFontDir());
    const std::vector<scene::TextSpan> spans = scene::parseRichText(
                                                   "  node().transform().translate(Vec3{0.1f,\n"
                                                   "  node().child(current)->setActive(false);")
                                                   .spans;
    scene::LayoutRequest req;
    req.maxPx = 40;
    req.minPx = 8;
    req.width = 560;
    req.height = 400;
    scene::TextLayout shrunk = scene::layoutText(fonts, spans, req);
    EXPECT_LT(shrunk.px, 40);
    EXPECT_EQ(shrunk.lines, 2);
    req.breakLongWords = true;
    scene::TextLayout wrapped = scene::layoutText(fonts, spans, req);
    EXPECT_EQ(wrapped.px, 40);
    EXPECT_TRUE(wrapped.fits);
    ASSERT_GT(wrapped.lines, 2);
    std::vector<std::string> lines(static_cast<size_t>(wrapped.lines));
    const int skip = wrapped.runs.back().y / (wrapped.lines - 1);
    for (const auto& r : wrapped.runs) lines[static_cast<size_t>(r.y / skip)] += r.text;
    EXPECT_EQ(lines, (std::vector<std::string>{"node().transform().", "translate(Vec3{0.1f,",
                                               "node().child(current)", "->setActive(false);"}));
}

TEST(TextSteps, ATextIsLaidOutAtTheLargestSizeThatFits) {
    scene::FontSet fonts(scene::defaultFontDir());
    const auto spans = scene::parseRichText(
                           "A node is a thing in the scene: it has a <b>name</b>, a place and components "
                           "that give it <color=#ff8000>looks</color> and behaviour. <i>Scripts</i> are "
                           "components too, and the engine calls their hooks every frame, in order.\n"
                           "void onFrame(float dt) override;")
                           .spans;
    // Rects from roomy to cramped: the size that should fit is tried first, then its neighbours.
    for (int height : {900, 420, 300, 220, 160, 90}) {
        scene::LayoutRequest req;
        req.maxPx = 64;
        req.minPx = 16;
        req.width = 900;
        req.height = height;
        scene::TextLayout whole = scene::layoutText(fonts, spans, req);
        if (height > 90) {
            EXPECT_TRUE(whole.fits) << height;
        }
        if (whole.fits && whole.px < req.maxPx) {
            scene::LayoutRequest larger = req;
            larger.maxPx = larger.minPx = whole.px + 1;
            EXPECT_FALSE(scene::layoutText(fonts, spans, larger).fits) << "a larger size fits in " << height;
        }
    }
}

TEST(Fonts, EveryTurkishLetterIsInEveryFace) {
    scene::FontSet fonts(scene::defaultFontDir());
    const char32_t letters[] = U"çÇğĞıİöÖşŞüÜâÂîÎûÛ";
    for (int style = 0; style < 8; ++style) {  // the code faces too
        TTF_Font* font = fonts.get(style, 32);
        ASSERT_NE(font, nullptr);
        for (const char32_t* c = letters; *c; ++c)
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, *c)) << style << " " << int(*c);
    }
    EXPECT_THROW(scene::FontSet("/no/such/folder"), std::runtime_error);
}

// Faces that lack a character (here: the monospace face, without 'Ѡ', in every style's place) with the
// regular face as the fallback beside them, as the browser build packs its cut faces.
TEST(Fonts, ATextWithACharacterTheFacesLackIsSetInTheFallbackFace) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("mentorel-fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path system = scene::defaultFontDir();
    for (const char* face : {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSans-Oblique", "DejaVuSans-BoldOblique",
                             "DejaVuSansMono", "DejaVuSansMono-Bold"})
        fs::create_symlink(system / "DejaVuSansMono.ttf", dir / (std::string(face) + ".ttf"));
    fs::create_symlink(system / "DejaVuSans.ttf", dir / scene::FontSet::kFallbackFace);
    {
        scene::FontSet cut(dir.string());
        const struct {
            int style;
            const char* text;
            int face;
        } cases[] = {
            {scene::FontSet::Regular, "plain words", scene::FontSet::Regular},
            {scene::FontSet::Bold, "Ağaç", scene::FontSet::Bold},
            {scene::FontSet::Regular, "a \u0460 b", scene::FontSet::Fallback},
            {scene::FontSet::Bold | scene::FontSet::Mono, "\u0460", scene::FontSet::Fallback},
            {scene::FontSet::Italic, "", scene::FontSet::Italic},
        };
        for (const auto& c : cases) EXPECT_EQ(cut.faceFor(c.style, c.text), c.face) << c.text;
        TTF_Font* fallback = cut.get(scene::FontSet::Fallback, 32);
        ASSERT_NE(fallback, nullptr);
        EXPECT_TRUE(TTF_GlyphIsProvided32(fallback, 0x460));
        // Laid out and drawn, the character has the fallback face's width, not that of a missing glyph's box.
        scene::LayoutRequest request;
        request.maxPx = request.minPx = 32;
        request.width = 1000;
        request.height = 200;
        scene::TextSpan span;
        span.text = "\u0460\u0460\u0460";
        const scene::TextLayout laid = scene::layoutText(cut, {span}, request);
        int w = 0, h = 0;
        TTF_SizeUTF8(fallback, "\u0460\u0460\u0460", &w, &h);
        ASSERT_FALSE(laid.runs.empty());
        EXPECT_EQ(laid.runs[0].w, w);
    }
    // Whole faces with no fallback beside them (the desktop's) set every text in its own style.
    scene::FontSet whole(scene::defaultFontDir());
    EXPECT_EQ(whole.faceFor(scene::FontSet::Bold, "\u0460"), scene::FontSet::Bold);
    fs::remove_all(dir);
}

TEST(DialogueLook, EveryRowFitsThePanelAtThirtyTwoPixelsOrMore) {
    Fixture f;
    f.store.setInt("ilkAcilis", 1);
    f.engine->setSceneFactory([](scene::Engine& e, int) {
        return scene::loadSceneFile(e, app::defaultContentDir() + "/scenes/main.yaml");
    });
    f.engine->loadScene(0);
    scene::OffscreenRenderer renderer(*f.engine, assets());
    scene::Node& text = f.node("Canvas/Tutorial/0/Text");
    const auto& s = *testing_support::courseScript();
    for (const auto* rows : {&s.en, &s.tr}) {
        for (size_t k = 0; k < rows->size(); ++k) {
            text.label->setText((*rows)[k]);
            scene::LabelLayoutInfo got = renderer.layoutOf(text);
            EXPECT_TRUE(got.fits) << k << ": " << (*rows)[k];
            EXPECT_GE(got.fontSize, 32) << k << ": " << (*rows)[k];
        }
    }
}

}  // namespace
