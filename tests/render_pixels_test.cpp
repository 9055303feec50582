// The renderer, checked by pixels on the offscreen surface; the learner's input on the canvas; the keys of
// the window; and the driver's screenshot.
#include "scene/render.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/driver.h"
#include "app/window.h"
#include "fixture.h"
#include "platform/render_internal.h"
#include "scene/gui.h"
#include "scene/interaction.h"
#include "scene/scroll.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using scene::Color;
using testing_support::Fixture;

scene::RenderAssets assets() {
    return testing_support::renderAssets();
}

// Counts its calls; stands in for the component a button's listener belongs to.
class Probe : public scene::Component {};

struct Clicks {
    std::map<std::string, int> count;
    void watch(scene::Node& n) {
        if (!n.component<Probe>()) n.attach(std::make_unique<Probe>());
        std::string name = n.name();
        n.button->onClick.attach(
            {n.component<Probe>()->handle(), "count", [this, name](const scene::Arg&) { ++count[name]; }});
    }
};

bool near(Color a, Color b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string show(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Pixels of a region that pass a test.
struct Region {
    int x0, y0, x1, y1;
};
std::vector<std::pair<int, int>> where(const scene::OffscreenRenderer& r, Region g,
                                       const std::function<bool(Color)>& test) {
    std::vector<std::pair<int, int>> out;
    for (int y = g.y0; y < g.y1; ++y)
        for (int x = g.x0; x < g.x1; ++x)
            if (test(r.pixel(x, y))) out.push_back({x, y});
    return out;
}
bool bright(Color c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

class Render : public ::testing::Test {
protected:
    void load(const std::string& nodes) {
        f.load(
            "nodes:\n  - name: Canvas\n    rect: [0, 0, 1920, 1080]\n    children:\n"
            "      - name: Ground\n        rect: [0, 0, 1920, 1080]\n        image: {color: [10, 20, 30, "
            "255]}\n" +
            nodes);
        renderer = std::make_unique<scene::OffscreenRenderer>(*f.engine, assets());
    }
    scene::Node& node(const std::string& name) { return f.node("Canvas/" + name); }
    Color at(int x, int y) { return renderer->pixel(x, y); }
    // Whether every other pixel of the screen is the same as `other`'s.
    ::testing::AssertionResult sameScreenAs(const scene::OffscreenRenderer& other) {
        for (int y = 0; y < 1080; y += 2)
            for (int x = 0; x < 1920; x += 2)
                if (!near(at(x, y), other.pixel(x, y), 0))
                    return ::testing::AssertionFailure() << x << "," << y;
        return ::testing::AssertionSuccess();
    }
    Fixture f;
    std::unique_ptr<scene::OffscreenRenderer> renderer;
    const Color ground{10, 20, 30, 255};
};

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
    EXPECT_EQ(renderer->stats().layouts, 1);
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
    long regions = renderer->stats().regions;
    node("Note").label->setText("Changed");
    node("Mover").setActive(false);
    renderer->draw();
    EXPECT_EQ(renderer->stats().regions - regions, 2) << "two changes far apart are two regions";
    EXPECT_TRUE(sameAsFull());
    before = renderer->stats().pixels;
    node("Backdrop").setActive(false);
    renderer->draw();
    EXPECT_EQ(renderer->stats().pixels - before, screen) << "closing the backdrop repaints the screen";
    EXPECT_TRUE(sameAsFull());

    // Under a backdrop that stays, what lies beneath is composed once; changes over it paint on that.
    long layers = renderer->stats().layers;
    node("Backdrop").setActive(true);
    renderer->draw();
    EXPECT_EQ(renderer->stats().layers, layers) << "not while it has just changed";
    renderer->draw();
    EXPECT_EQ(renderer->stats().layers, layers + 1);
    node("Title").label->setText("Menu");
    renderer->draw();
    EXPECT_EQ(renderer->stats().fromLayer, 1);
    scene::OffscreenRenderer fresh(*f.engine, assets());
    fresh.draw();
    EXPECT_TRUE(sameScreenAs(fresh));
    node("Spinner").rotation = scene::Quaternion::fromEuler(0, 0, 5);
    renderer->draw();
    EXPECT_EQ(renderer->stats().fromLayer, 1) << "a change under the backdrop is painted from the scene";
    EXPECT_TRUE(sameAsFull());
}

TEST_F(Render, APictureWithSeeThroughEdgesIsTheSourceOverWhatLiesBelowEveryPixel) {
    // The crate's middle is copied and only its rounded edges are blended; the card's middle, a gradient
    // from top to bottom inside a rim, is filled row band by row band. The sum must be the picture,
    // mirrored piece by piece when flipped.
    load(R"(
      - {name: Crate, rect: [100, 100, 140, 140], image: {sprite: crate}}
      - {name: Mirrored, rect: [700, 100, 140, 140], sprite: {sprite: crate, flipX: true, flipY: true}}
      - {name: Card, rect: [100, 300, 660, 460], image: {sprite: detail-card}}
      - {name: MirroredCard, rect: [900, 300, 660, 460], sprite: {sprite: detail-card, flipX: true, flipY: true}}
)");
    renderer->draw();
    EXPECT_EQ(renderer->stats().interiors, 2) << "one picture each, shared by both nodes";
    EXPECT_EQ(renderer->stats().fills, 1) << "the card";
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

TEST_F(Render, WhatAnOpaquePictureOverABackdropHidesIsNotCopiedFromTheLayerAndTheScreenStaysRight) {
    load(R"(
      - {name: Below, rect: [200, 200, 600, 300], image: {color: [0, 200, 0, 255]}}
      - {name: Backdrop, rect: [0, 0, 1920, 1080], image: {color: [0, 0, 0, 170]}}
      - {name: Card, rect: [300, 250, 400, 120], image: {sprite: button}}
      - {name: Note, rect: [320, 270, 360, 80], label: {text: "One", maxSize: 40}}
      - {name: Aside, rect: [1000, 600, 300, 100], label: {text: "Two", maxSize: 40}}
)");
    for (int i = 0; i < 3; ++i) renderer->draw();  // the layer under the backdrop is composed
    ASSERT_GE(renderer->stats().layers, 1);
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
    EXPECT_GT(renderer->stats().underOpaque, 0) << "the card's middle was not copied from the layer";
    node("Card").setRect({1200, 150, 400, 120});
    renderer->draw();
    EXPECT_TRUE(sameAsFresh()) << "a card that moved hides nothing where it was";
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

TEST(OpaqueInterior, IsAllOpaqueAndTakesMostOfTheOpaqueMiddle) {
    struct Shape {
        const char* what;
        std::vector<std::string> rows;  // '#' opaque, '+' half, '.' clear
        int minArea;                    // 0: no interior
    };
    const Shape shapes[] = {
        {"solid", {"####", "####", "####"}, 12},
        {"rounded", {".####.", "######", "######", "######", ".####."}, 18},
        {"soft rim", {"++++++", "+####+", "+####+", "++++++"}, 8},
        {"clear middle", {"#####", "##.##", "#####"}, 0},
        {"plus", {"..#..", "..#..", "#####", "..#..", "..#.."}, 5},
    };
    for (const Shape& shape : shapes) {
        int h = static_cast<int>(shape.rows.size()), w = static_cast<int>(shape.rows[0].size());
        scene::Pixels s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        auto* px = static_cast<uint32_t*>(s->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                char c = shape.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                px[y * s->pitch / 4 + x] = (c == '#' ? 0xFF336699u : c == '+' ? 0x80336699u : 0u);
            }
        SDL_Rect r = scene::opaqueInterior(s.get());
        EXPECT_GE(r.w * r.h, shape.minArea) << shape.what;
        if (shape.minArea == 0) {
            EXPECT_EQ(r.w * r.h, 0) << shape.what;
        }
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                EXPECT_EQ(shape.rows[static_cast<size_t>(y)][static_cast<size_t>(x)], '#')
                    << shape.what << " at " << x << "," << y;
    }
}

TEST(TintText, PutsTheColouredLayerOverThePlainOneInTheLabelColour) {
    // Plain ink alpha, then the coloured layer's pixel: every way the two layers can meet.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0},
        {255, 0},
        {90, 0},
        {0, 0xFF204060u},
        {0, 0x80FF8000u},
        {255, 0xFF204060u},
        {255, 0x80FF8000u},
        {120, 0x40FF8000u},
        {200, 0xC000FF00u},
    };
    const int n = static_cast<int>(std::size(cases));
    auto layer = [&] {
        return scene::Pixels(SDL_CreateRGBSurfaceWithFormat(0, n, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    };
    scene::TextImage image{layer(), layer()};
    for (int i = 0; i < n; ++i) {
        static_cast<uint32_t*>(image.plain->pixels)[i] = cases[i].first << 24 | 0xFFFFFFu;
        static_cast<uint32_t*>(image.coloured->pixels)[i] = cases[i].second;
    }
    for (uint8_t alpha : {uint8_t{255}, uint8_t{128}}) {
        const Color tint{10, 200, 100, alpha};
        std::vector<uint32_t> out(static_cast<size_t>(n));
        scene::tintText(image, tint, out.data(), n * 4);
        for (int i = 0; i < n; ++i) {
            // Source over, in floating point: the coloured ink over the tinted plain ink.
            double pa = cases[i].first / 255.0 * alpha / 255.0,
                   sa = (cases[i].second >> 24) / 255.0 * alpha / 255.0;
            double oa = sa + pa * (1 - sa);
            auto channel = [&](int shift, uint8_t plain) {
                double s = (cases[i].second >> shift & 0xFF);
                return oa > 0 ? (s * sa + plain * pa * (1 - sa)) / oa : 0.0;
            };
            uint32_t got = out[static_cast<size_t>(i)];
            EXPECT_NEAR(got >> 24, oa * 255, 1.5) << "case " << i << " at alpha " << int{alpha};
            if (oa == 0) continue;
            EXPECT_NEAR(got >> 16 & 0xFF, channel(16, tint.r), 1.5)
                << "case " << i << " at alpha " << int{alpha};
            EXPECT_NEAR(got >> 8 & 0xFF, channel(8, tint.g), 1.5)
                << "case " << i << " at alpha " << int{alpha};
            EXPECT_NEAR(got & 0xFF, channel(0, tint.b), 1.5) << "case " << i << " at alpha " << int{alpha};
        }
    }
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
        for (int y = 0; y < 1080; y += 3)
            for (int x = 0; x < 1920; x += 3)
                ASSERT_TRUE(near(at(x, y), full.pixel(x, y), 0)) << x << "," << y << " frame " << i;
    }
    EXPECT_TRUE(near(at(860, 560), {255, 0, 0, 255})) << show(at(860, 560));
    EXPECT_GT(renderer->stats().straight, 0) << "the backdrop is stretched straight into the output";
    EXPECT_EQ(renderer->stats().stretches, 0);
    // Frames that paint nothing prepare it as a picture, which is copied from then on, to the same pixels.
    renderer->draw();
    renderer->draw();
    EXPECT_EQ(renderer->stats().stretches, 1) << "the backdrop is stretched from its sprite-sized copy";
    long straight = renderer->stats().straight;
    node("Over").transform().translate({0.5f, 0, 0});
    renderer->draw();
    full.repaint();
    EXPECT_EQ(renderer->stats().straight, straight);
    for (int y = 0; y < 1080; y += 3)
        for (int x = 0; x < 1920; x += 3) ASSERT_TRUE(near(at(x, y), full.pixel(x, y), 0)) << x << "," << y;
}

TEST_F(Render, AStretchedPictureKeepsItsSpritesPixelsInPlace) {
    load("      - {name: Picture, rect: [0, 0, 480, 270], image: {sprite: tree-backdrop}}\n");
    renderer->draw();  // at the sprite's own size
    std::vector<Color> own;
    for (int y = 0; y < 270; y += 9)
        for (int x = 0; x < 480; x += 9) own.push_back(at(x, y));
    node("Picture").setRect({0, 0, 1920, 1080});
    // Stretched straight into the output, then (after two frames that paint nothing) copied as a picture.
    for (const char* how : {"straight", "prepared"}) {
        renderer->repaint();
        EXPECT_GT(how[0] == 's' ? renderer->stats().straight : renderer->stats().stretches, 0) << how;
        // Four times the size: output pixel 4x+1 samples just beside source pixel x, so a smooth picture
        // shows the same colour there; a shift, a swapped channel or a seam would not.
        size_t k = 0;
        for (int y = 0; y < 270; y += 9)
            for (int x = 0; x < 480; x += 9, ++k)
                ASSERT_TRUE(near(at(4 * x + 1, 4 * y + 1), own[k], 3))
                    << how << " " << x << "," << y << ": " << show(at(4 * x + 1, 4 * y + 1)) << " vs "
                    << show(own[k]);
        renderer->draw();
        renderer->draw();
    }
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

TEST(LruCache, NeverPushesOutWhatTheCurrentFrameUses) {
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
    EXPECT_EQ(cache.find("text"), nullptr) << "in a later frame the least recently used goes as before";
    EXPECT_NE(cache.find("line"), nullptr);
    EXPECT_EQ(cache.bytes(), 40u);
}

TEST(TextSteps, ATextLaidOutAndDrawnStepByStepIsTheLargestThatFitsAndTheSameAsAtOnce) {
    scene::FontSet fonts(scene::defaultFontDir());
    const auto spans = scene::parseRichText(
                           "A node is a thing in the scene: it has a <b>name</b>, a place and components "
                           "that give it <color=#ff8000>looks</color> and behaviour. <i>Scripts</i> are "
                           "components too, and the engine calls their hooks every frame, in order.\n"
                           "void onFrame(float dt) override;")
                           .spans;
    auto same = [](const scene::TextLayout& a, const scene::TextLayout& b) {
        if (a.px != b.px || a.runs.size() != b.runs.size() || a.boxW != b.boxW || a.boxH != b.boxH)
            return false;
        for (size_t i = 0; i < a.runs.size(); ++i)
            if (a.runs[i].text != b.runs[i].text || a.runs[i].x != b.runs[i].x ||
                a.runs[i].y != b.runs[i].y || a.runs[i].w != b.runs[i].w)
                return false;
        return true;
    };
    auto samePixels = [](const scene::Pixels& a, const scene::Pixels& b) {
        if (!a || !b) return !a && !b;
        for (int y = 0; y < a->h; ++y)
            if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                            static_cast<const uint8_t*>(b->pixels) + y * b->pitch,
                            static_cast<size_t>(a->w) * 4))
                return false;
        return true;
    };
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
        scene::LayoutSearch search(spans, req);
        int attempts = 0;
        while (!search.done()) {
            search.step(fonts);
            ++attempts;
        }
        EXPECT_TRUE(same(search.take(), whole)) << height;
        if (height <= 300) {
            EXPECT_GT(attempts, 1) << height;
        }

        scene::TextImage once = scene::renderLayout(fonts, whole);
        scene::TextRaster job;
        int steps = 1;
        while (!scene::renderLayoutStep(fonts, whole, job, 20000)) ++steps;
        EXPECT_GT(steps, 1) << height;
        EXPECT_TRUE(samePixels(job.image.plain, once.plain)) << height;
        EXPECT_TRUE(samePixels(job.image.coloured, once.coloured)) << height;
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

// ----------------------------------------------------------------------------------------------- input

class Input : public ::testing::Test {
protected:
    void load(const std::string& nodes) {
        f.load("nodes:\n  - name: Canvas\n    rect: [0, 0, 1920, 1080]\n    children:\n" + nodes);
        ui = std::make_unique<scene::Interaction>(*f.engine);
    }
    void tap(float x, float y) {
        ui->pointerDown(x, y);
        ui->pointerUp(x, y);
    }
    scene::Node& node(const std::string& path) { return f.node("Canvas/" + path); }
    Fixture f;
    std::unique_ptr<scene::Interaction> ui;
    Clicks clicks;
};

TEST_F(Input, ATapPressesTheTopmostShownButtonUnderIt) {
    load(R"(
      - {name: Under, rect: [0, 0, 400, 400], button: {}}
      - {name: Over, rect: [100, 100, 100, 100], button: {}}
      - {name: Shield, rect: [300, 300, 100, 100], image: {color: [0, 0, 0, 200]}}
      - {name: Clear, rect: [0, 300, 100, 100], image: {color: [0, 0, 0, 0]}}
      - name: WithIcon
        rect: [600, 0, 200, 200]
        button: {}
        children: [{name: Icon, rect: [650, 50, 100, 100], image: {color: [255, 255, 255, 255]}}]
      - {name: Hidden, active: false, rect: [900, 0, 200, 200], button: {}}
      - {name: Small, rect: [1500, 500, 40, 40], button: {}}
)");
    for (const char* n : {"Under", "Over", "WithIcon", "Hidden", "Small"}) clicks.watch(node(n));
    tap(150, 150);
    tap(50, 50);
    tap(350, 350);  // under an image: the image takes the tap
    tap(50, 350);   // under a transparent one: the button below gets it
    tap(700, 100);  // on the icon of a button: that button
    tap(1000, 100);
    tap(1485, 520);  // beside a small button, within the touch target around it
    EXPECT_EQ(clicks.count,
              (std::map<std::string, int>{{"Over", 1}, {"Under", 2}, {"WithIcon", 1}, {"Small", 1}}));

    ui->pointerDown(150, 150);  // pressed on one button and let go on another: no tap
    ui->pointerMove(50, 50);
    EXPECT_EQ(ui->state().pressed.get(), &node("Over"));
    EXPECT_EQ(ui->state().hovered.get(), &node("Under"));
    ui->pointerUp(50, 50);
    EXPECT_EQ(clicks.count["Over"], 1);
    EXPECT_EQ(clicks.count["Under"], 2);
    EXPECT_EQ(ui->state().pressed.get(), nullptr);
}

TEST_F(Input, DraggingASliderFollowsThePointer) {
    load("      - {name: Slider, rect: [100, 500, 800, 40], slider: {value: 0, min: 0, max: 100}}\n");
    scene::Slider& s = *node("Slider").slider;
    ui->pointerDown(300, 520);
    EXPECT_FLOAT_EQ(s.value, 25);
    ui->pointerMove(700, 600);  // off the track vertically still drags
    EXPECT_FLOAT_EQ(s.value, 75);
    ui->pointerMove(2000, 600);
    EXPECT_FLOAT_EQ(s.value, 100);
    ui->pointerUp(2000, 600);
    ui->pointerMove(100, 520);
    EXPECT_FLOAT_EQ(s.value, 100) << "the drag ends with the release";
}

TEST_F(Input, TheCaretBlinksOnlyWhileAFieldHasFocus) {
    load("      - {name: Field, rect: [100, 100, 600, 96], input: {text: \"\"}}\n");
    auto caretChanges = [&](int frames) {
        int changes = 0;
        bool last = ui->state().caretOn;
        for (int i = 0; i < frames; ++i) {
            ui->update(1.0 / 60);
            changes += ui->state().caretOn != last;
            last = ui->state().caretOn;
        }
        return changes;
    };
    EXPECT_EQ(caretChanges(240), 0) << "with no focus nothing blinks, so a still screen stays unpainted";
    EXPECT_FALSE(ui->state().caretOn);
    tap(300, 150);
    ASSERT_TRUE(ui->typing());
    EXPECT_TRUE(ui->state().caretOn) << "focus shows the caret at once";
    EXPECT_EQ(caretChanges(230), 7) << "nearly four seconds of blinking, on and off each second";
}

TEST_F(Input, AFocusedFieldTakesTypingBackspaceAndEnter) {
    load(
        "      - {name: Field, rect: [100, 100, 600, 96], input: {text: \"\"}}\n"
        "      - {name: Elsewhere, rect: [100, 600, 600, 96], button: {}}\n");
    scene::Node& field = node("Field");
    std::vector<std::string> submitted;
    field.attach(std::make_unique<Probe>());
    field.input->onSubmit.attach({field.component<Probe>()->handle(), "submit", [&](const scene::Arg& a) {
                                      submitted.push_back(std::get<std::string>(a));
                                  }});
    ui->textInput("x");
    EXPECT_EQ(field.input->text, "") << "no field has focus yet";
    EXPECT_FALSE(ui->keyDown(scene::Key::Space));
    tap(300, 150);
    ASSERT_TRUE(ui->typing());
    ui->textInput("Ay");
    ui->textInput("şe");
    EXPECT_EQ(field.input->text, "Ayşe");
    EXPECT_TRUE(ui->keyDown(scene::Key::Backspace));
    EXPECT_EQ(field.input->text, "Ayş");
    EXPECT_TRUE(ui->keyDown(scene::Key::Backspace));  // a two-byte letter goes as one
    EXPECT_EQ(field.input->text, "Ay");
    EXPECT_TRUE(ui->keyDown(scene::Key::Right)) << "keys go to the field while it has focus";
    EXPECT_TRUE(ui->keyDown(scene::Key::Enter));
    EXPECT_EQ(submitted, std::vector<std::string>{"Ay"});
    EXPECT_FALSE(ui->typing());

    tap(300, 150);
    tap(300, 650);  // a tap elsewhere leaves the field
    EXPECT_FALSE(ui->typing());
    tap(300, 150);
    field.setActive(false);  // a field that is hidden loses focus
    ui->update(0.016);
    EXPECT_FALSE(ui->typing());
    EXPECT_EQ(submitted.size(), 1u);
}

TEST_F(Input, HeldKeysRampTheAxesUpAndBackToRest) {
    load("      - {name: Empty}\n");
    auto h = [&] { return f.engine->axis("Horizontal"); };
    auto v = [&] { return f.engine->axis("Vertical"); };
    ui->keyDown(scene::Key::Right);
    ui->update(0.05);
    EXPECT_NEAR(h(), 0.3, 1e-5);
    ui->update(0.2);
    EXPECT_FLOAT_EQ(h(), 1);
    ui->keyDown(scene::Key::A);  // left and right together cancel out
    ui->update(0.05);
    EXPECT_NEAR(h(), 0.7, 1e-5);
    ui->keyUp(scene::Key::Right);  // now left alone: a reversal starts from rest
    ui->update(0.05);
    EXPECT_NEAR(h(), -0.3, 1e-5);
    ui->keyUp(scene::Key::A);
    ui->update(1);
    EXPECT_FLOAT_EQ(h(), 0);
    ui->keyDown(scene::Key::W);
    ui->keyDown(scene::Key::Up);
    ui->update(1);
    ui->keyUp(scene::Key::W);  // Up is still held
    ui->update(0.1);
    EXPECT_FLOAT_EQ(v(), 1);
    ui->keyDown(scene::Key::S);
    ui->keyUp(scene::Key::Up);
    ui->update(1);
    EXPECT_FLOAT_EQ(v(), -1);
}

TEST_F(Input, KeysTapTheShownPanelsButtonsAndEscapeTheMenuButton) {
    f.load(R"(
templates:
  panel:
    name: "{i}"
    active: false
    rect: [0, 0, 1920, 1080]
    children:
      - name: Back
        rect: [440, 956, 240, 104]
        button: {onClick: [{call: newPanelController.solaGec, target: Canvas/Tutorial}]}
      - name: Forward
        rect: [1640, 956, 240, 104]
        button: {onClick: [{call: newPanelController.sagaGec, target: Canvas/Tutorial}]}
nodes:
  - name: Canvas
    rect: [0, 0, 1920, 1080]
    children:
      - name: Tutorial
        components: [{type: newPanelController}]
        children: [{instances: {template: panel, count: 393}}]
      - name: TopBar
        children:
          - name: MenuButton
            rect: [24, 24, 120, 120]
            components: [{type: OpenOrCloseButtons, panel: Canvas/Menu}]
            button: {onClick: [{call: OpenOrCloseButtons.panelbool}]}
      - name: Menu
        active: false
        rect: [0, 0, 1920, 1080]
        image: {color: [0, 0, 0, 240]}
)");
    f.frames(1);
    scene::Interaction ui(*f.engine);
    auto press = [&](scene::Key k) { return app::pressKey(*f.engine, ui, k); };
    using scene::Key;
    EXPECT_TRUE(press(Key::Space));
    EXPECT_EQ(aktifSahneIndexi, 1);
    for (Key k : {Key::Right, Key::Up, Key::Down, Key::Enter}) press(k);
    EXPECT_EQ(aktifSahneIndexi, 5);
    press(Key::Left);
    press(Key::Backspace);
    EXPECT_EQ(aktifSahneIndexi, 3);
    EXPECT_FALSE(press(Key::W)) << "letters only steer the axes";
    scene::Node& demo = f.node("Canvas/Tutorial/3").addChild(f.engine->scene().makeNode("Demo"));
    demo.body.emplace();  // a demo body on the panel: the arrows are the learner's controls now
    EXPECT_FALSE(press(Key::Right));
    EXPECT_FALSE(press(Key::Left));
    EXPECT_EQ(aktifSahneIndexi, 3);
    EXPECT_TRUE(press(Key::Space));
    EXPECT_TRUE(press(Key::Left)) << "the next panel has no body";
    EXPECT_EQ(aktifSahneIndexi, 3);

    EXPECT_TRUE(press(Key::Escape));
    EXPECT_TRUE(f.node("Canvas/Menu").activeSelf());
    EXPECT_FALSE(press(Key::Space)) << "the open menu covers the panel: a tap would not reach Forward";
    EXPECT_EQ(aktifSahneIndexi, 3);
    EXPECT_TRUE(press(Key::Escape)) << "Escape closes the menu again";
    EXPECT_FALSE(f.node("Canvas/Menu").activeSelf());
    f.node("Canvas/Tutorial/3/Forward").setActive(false);
    EXPECT_FALSE(press(Key::Space)) << "a hidden Forward button is not tapped";
    f.node("Canvas/TopBar/MenuButton").setActive(false);
    EXPECT_FALSE(press(Key::Escape));
    EXPECT_FALSE(f.node("Canvas/Menu").activeSelf());
}

// ------------------------------------------------------------------------------ the main scene and the
// driver

class MainSceneShots : public testing_support::MainSceneDriver {
protected:
    scene::OffscreenRenderer& renderer() {
        if (!renderer_)
            renderer_ = std::make_unique<scene::OffscreenRenderer>(app_->engine(), app::renderAssets(*app_));
        renderer_->draw();
        return *renderer_;
    }
    void tap(const std::string& path) { ASSERT_EQ(run("tap " + path), R"({"ok": true})") << path; }
    Color centreTop(const scene::Node& n) {
        return renderer().pixel(static_cast<int>(n.rect().x + n.rect().w / 2),
                                static_cast<int>(n.rect().y + 3));
    }
    std::unique_ptr<scene::OffscreenRenderer> renderer_;
};

TEST_F(MainSceneShots, TheDialogueFadesInToWhite) {
    ASSERT_EQ(run("tap Canvas/FirstLaunchChooser/English"), R"({"ok": true})");
    run("frame");
    const scene::Node& text = node("Canvas/Tutorial/0/Text");
    Region r{static_cast<int>(text.rect().x), static_cast<int>(text.rect().y),
             static_cast<int>(text.rect().x + text.rect().w),
             static_cast<int>(text.rect().y + text.rect().h)};
    EXPECT_TRUE(where(renderer(), r, [](Color c) { return c.r > 120 || c.g > 120 || c.b > 120; }).empty())
        << "the text starts transparent";
    run("wait 3");
    auto lit = where(renderer(), r, bright);
    ASSERT_GT(lit.size(), 1000u);
    for (auto [x, y] : lit) {
        Color c = renderer_->pixel(x, y);
        ASSERT_LE(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 12) << "white, not tinted";
    }
}

TEST_F(MainSceneShots, ALearnedTopicsMarkerIsGreenAndALockedTopicIsNotDrawn) {
    ASSERT_EQ(run("tap Canvas/FirstLaunchChooser/English"), R"({"ok": true})");
    run("frame");
    const auto& topics = testing_support::courseCatalogue()->topics;
    app_->store().setInt(topics[3].key + "HasLearned", 1);
    app_->store().setInt(topics[4].key, 1);
    ASSERT_EQ(run("call indexSetET.acveyakapa 1"), R"({"ok": true})");
    ASSERT_EQ(run("call indexSetET.agaciDuzenle"), R"({"ok": true})");
    ASSERT_EQ(run("hide Canvas/TreePanel/Detail"), R"({"ok": true})");  // as the menu's tree button leaves it
    scene::Node& tree = node("Canvas/TreePanel/Tree");
    ASSERT_TRUE(scene::scrollBy(tree, 400 - tree.child(3)->rect().x, 0)) << "topic 3's column on screen";
    run("frame");
    const scene::Node& learned = *tree.child(3)->child(2);
    const scene::Node& unlocked = *tree.child(4)->child(2);
    Color green = centreTop(learned);
    EXPECT_TRUE(green.g > 200 && green.r < 60 && green.b < 60) << show(green);
    Color grey = centreTop(unlocked);
    EXPECT_FALSE(grey.g > 200 && grey.r < 60) << show(grey);
    ASSERT_FALSE(tree.child(5)->activeSelf());
    Color locked = centreTop(*tree.child(5)->child(2));
    EXPECT_TRUE(near(locked,
                     renderer().pixel(static_cast<int>(tree.child(5)->rect().x) - 2,
                                      static_cast<int>(tree.child(5)->rect().y) + 3),
                     8))
        << "a locked topic shows only the backdrop: " << show(locked);
}

// The learner's screens on the main scene, frame by frame as the window runs them.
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
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ui.update(1.0 / 60);
            app_->frame();
            renderer_->draw(ui.state());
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

TEST_F(MainSceneFrames, ReopeningTheMenuTreeOrDetailLaysOutAndBakesNothing) {
    frames(60);
    auto misses = [&] {
        return renderer_->stats().layouts + renderer_->stats().bakes + renderer_->stats().rasters;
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

TEST_F(MainSceneShots, TheDriverWritesTheFrameAsAPngOfTheReferenceSize) {
    fs::path dir = fs::temp_directory_path() / ("mentorel-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string file = (dir / "first.png").string();
    EXPECT_EQ(run("shot " + file), R"({"ok": true})");
    std::ifstream in(file, std::ios::binary);
    std::string head(24, '\0');
    in.read(head.data(), 24);
    ASSERT_EQ(head.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(head[at]) << 24) |
               (static_cast<unsigned char>(head[at + 1]) << 16) |
               (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(be32(16), 1920u);
    EXPECT_EQ(be32(20), 1080u);
    EXPECT_EQ(run("shot " + file), R"({"ok": true})") << "a second shot reuses the renderer";
    EXPECT_EQ(run("shot"), R"({"error": "usage: shot FILE"})");
    EXPECT_NE(run("shot " + (dir / "missing" / "x.png").string())
                  .find((dir / "missing" / "x.png").string() + ": cannot make a file in"),
              std::string::npos);
    fs::remove_all(dir);
}

}  // namespace

namespace {

std::vector<std::string> readLines(const fs::path& p) {
    std::vector<std::string> lines;
    std::ifstream f(p);
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    return lines;
}

TEST(WindowFrontEnd, WithNoDisplayTheAppSaysSoInOneLineAndRunsHeadless) {
    fs::path dir = fs::temp_directory_path() / ("mentorel-nodisplay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    { std::ofstream(dir / "in") << "state\nquit\n"; }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, (dir / "in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string binary = MENTOREL_BINARY, data = (dir / "data").string();
    std::vector<char*> argv = {binary.data(), const_cast<char*>("--data-dir"), data.data(), nullptr};
    std::vector<std::string> env;  // the environment without any display
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            v.rfind("SDL_VIDEODRIVER=", 0) != 0)
            env.push_back(v);
    }
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto out = readLines(dir / "out"), err = readLines(dir / "err");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].rfind(R"({"dialogue": 0)", 0), 0u) << out[0];
    int notes = 0;
    for (const auto& l : err) {
        if (l.rfind("mentorel: no display", 0) == 0) {
            ++notes;
            EXPECT_NE(l.find("; starting headless"), std::string::npos) << l;
        }
    }
    EXPECT_EQ(notes, 1);
    fs::remove_all(dir);
}

// Runs the program with `env` added to this process's environment; returns its exit status and stderr.
std::pair<int, std::vector<std::string>> runApp(const fs::path& dir, const std::vector<std::string>& args,
                                                const std::vector<std::string>& extraEnv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string binary = MENTOREL_BINARY;
    std::vector<std::string> argStore = args;
    std::vector<char*> argv = {binary.data()};
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readLines(dir / "err")};
}

TEST(WindowFrontEnd, OpensAWindowOnAVirtualDisplayAndShowsTheFirstFrame) {
    const char* xvfb = "/usr/bin/Xvfb";
    if (access(xvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    fs::path dir = fs::temp_directory_path() / ("mentorel-window-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Xvfb picks a free display itself and writes its number on the pipe once it accepts clients.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::string fd = std::to_string(ready[1]);
    std::vector<char*> xargv = {
        const_cast<char*>(xvfb),        const_cast<char*>("-displayfd"), fd.data(),
        const_cast<char*>("-screen"),   const_cast<char*>("0"),          const_cast<char*>("1280x720x24"),
        const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addclose(&quiet, ready[0]);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t server = 0;
    ASSERT_EQ(posix_spawn(&server, xvfb, &quiet, nullptr, xargv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    close(ready[1]);
    std::string number;
    char ch = 0;
    while (read(ready[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(ready[0]);
    if (number.empty()) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        FAIL() << "Xvfb reported no display";
    }
    std::string display = ":" + number;
    auto [code, err] = runApp(dir, {"--data-dir", (dir / "data").string()},
                              {"DISPLAY=" + display, "MENTOREL_FIRST_FRAME=exit"});
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    EXPECT_EQ(code, 0);
    EXPECT_NE(std::find(err.begin(), err.end(), "mentorel: first frame shown"), err.end());
    for (const auto& l : err) EXPECT_EQ(l.find("starting headless"), std::string::npos) << l;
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
