// The learner's screens: interface texts in the learner's language, the tree's layout on a phone, the
// milestone board, the lesson line, and what may overlap the dialogue text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <tuple>

#include "app/window.h"
#include "fixture.h"
#include "scene/interaction.h"
#include "scene/json.h"
#include "scene/render.h"
#include "scene/richtext.h"
#include "scene/speech.h"
#include "scene/yaml.h"
#include "shell/accessibility.h"
#include "shell/interface_texts.h"

namespace {

using testing_support::MainSceneDriver;

TEST(InterfaceTexts, BrokenFilesAreRefusedNamingTheKeyAndFillInReplacesEverySlot) {
    const std::pair<const char*, const char*> broken[] = {
        {"a: {en: x}", "a: no tr text"},
        {"a: {en: x, tr: \"\"}", "a: empty tr"},
        {"a: {en: x, tr: y, de: z}", "unknown a key 'de'"},
        {"a: {en: <b>x, tr: y}", "a: unbalanced markup in en"},
        {"- a", "must be a mapping"},
    };
    for (const auto& [text, fault] : broken) {
        try {
            shell::parseInterfaceTexts(text, "t.yaml");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const scene::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << e.what();
        }
    }
    auto texts = shell::parseInterfaceTexts("a: {en: one, tr: bir}", "t.yaml");
    EXPECT_EQ(*texts->find("a", 1), "bir");
    EXPECT_EQ(texts->find("a", 2), nullptr) << "another language code finds nothing";
    EXPECT_EQ(shell::fillIn("{0} of {1}, {0}", {"3", "7"}), "3 of 7, 3");
}

// On a node with a dropdown, the text gives the options, in the learner's language; a text with another
// count of options than the scene's leaves them and says so, since the choice is an index into them.
TEST(InterfaceTexts, ADropdownTakesItsOptionsFromTheTextOnlyWhenItGivesAsMany) {
    testing_support::Fixture f;
    f.engine->provide<const shell::InterfaceTexts>(
        shell::parseInterfaceTexts("two: {en: \"Yes|No\", tr: \"Evet|Hayır\"}\n"
                                   "three: {en: \"a|b|c\", tr: \"d|e|f\"}",
                                   "t.yaml"));
    const char* scene = R"(
nodes:
  - {name: Two, text: {text: ""}, dropdown: {options: [y, n], value: 1}, components: [{type: InterfaceText, key: two}]}
  - {name: Three, dropdown: {options: [y, n]}, components: [{type: InterfaceText, key: three}]}
)";
    f.load(scene);
    EXPECT_EQ(f.node("Two").dropdown->options, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(f.node("Two").text->text, "No");
    EXPECT_EQ(f.node("Three").dropdown->options, (std::vector<std::string>{"y", "n"}));
    ASSERT_FALSE(f.log.all().empty());
    EXPECT_NE(f.log.all().back().find("'three' gives 3 options, the dropdown has 2"), std::string::npos)
        << f.log.all().back();
    f.store.setInt("Language", 1);
    f.load(scene);
    EXPECT_EQ(f.node("Two").text->text, "Hayır");
}

class Screens : public MainSceneDriver {
protected:
    void ok(const std::string& line) { ASSERT_EQ(run(line), R"({"ok": true})") << line; }
};

TEST_F(Screens, EveryInterfaceKeyTheScenesNameExistsInBothLanguages) {
    const auto& texts = *testing_support::interfaceTexts();
    std::set<std::string> named;
    app_->engine().scene().forEachNode([&](scene::Node& n) {
        for (const auto& c : n.components()) {
            auto* t = dynamic_cast<shell::InterfaceText*>(c.get());
            if (!t) continue;
            for (const std::string& key : {t->key, t->name})
                if (!key.empty()) named.insert(key);
        }
    });
    EXPECT_GE(named.size(), 15u) << "the walk found the scenes' texts";
    for (const std::string& key : named) {
        EXPECT_NE(texts.find(key, 0), nullptr) << key;
        EXPECT_NE(texts.find(key, 1), nullptr) << key;
    }
}

}  // namespace

namespace {

// Within a thousandth of a pixel: places are kept in units, and pixels come back from them rounded.
bool touches(const scene::Rect& a, const scene::Rect& b) {
    constexpr float e = 1e-3f;
    return a.x <= b.x + b.w + e && b.x <= a.x + a.w + e && a.y <= b.y + b.h + e && b.y <= a.y + a.h + e;
}

// Every tile's title at 32 canvas pixels or more, no two tiles overlapping, and each tile's connector joined
// to its section (a topic's stem to its section's bar, the bar to the section, the section to the trunk), in
// both languages; the tree scrolls instead of shrinking.
TEST_F(Screens, TheTreeIsReadableOnAPhoneAndEveryTileHangsFromItsSection) {
    const auto& topics = testing_support::courseCatalogue()->topics;
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        app_->store().setInt("Language", language);
        app_->engine().loadScene(0);
        scene::Node& tree = node("Canvas/TreePanel/Tree");
        scene::OffscreenRenderer renderer(app_->engine(), app::renderAssets(*app_));
        ASSERT_TRUE(tree.scroll);
        EXPECT_LT(tree.scroll->limitX, 0) << "wider than the screen: it scrolls";
        for (size_t i = 0; i < topics.size(); ++i) {
            scene::Node& tile = *tree.child(i);
            SCOPED_TRACE(topics[i].key);
            scene::LabelLayoutInfo title = renderer.layoutOf(*tile.child(1));
            EXPECT_GE(title.fontSize, 32);
            EXPECT_TRUE(title.fits);
            for (size_t j = 0; j < i; ++j) {
                const scene::Rect& o = tree.child(j)->rect();
                const scene::Rect& r = tile.rect();
                EXPECT_TRUE(r.x >= o.x + o.w || o.x >= r.x + r.w || r.y >= o.y + o.h || o.y >= r.y + r.h)
                    << "overlaps " << tree.child(j)->name();
            }
            const int branch = topics[i].branch;
            if (branch < 0) continue;
            const scene::Node& parent = *tree.child(static_cast<size_t>(branch));
            const scene::Rect& link = tile.child(0)->rect();
            if (topics[static_cast<size_t>(branch)].branch < 0) {
                EXPECT_TRUE(touches(link, tile.rect())) << "a section's bar lies on the section";
                EXPECT_TRUE(touches(parent.child(0)->rect(), tile.rect())) << "the trunk reaches the section";
                continue;
            }
            const scene::Rect& bar = parent.child(0)->rect();
            ASSERT_EQ(tile.child(3)->name(), "Stub");
            EXPECT_TRUE(touches(link, bar)) << "the stem starts on the section's bar";
            EXPECT_TRUE(touches(link, tile.child(3)->rect())) << "the stem reaches the stub";
            EXPECT_TRUE(touches(tile.child(3)->rect(), tile.rect())) << "the stub reaches the tile";
            EXPECT_GE(link.x + link.w, bar.x);
            EXPECT_LE(link.x, bar.x + bar.w);
        }
    }
}

// A drag moves the tree and taps nothing; the wheel and the arrow keys move it too, never past its ends, and
// not while the detail panel covers it.
TEST_F(Screens, TheTreeScrollsByDragWheelAndKeysWithinItsEnds) {
    ok("tap Canvas/FirstLaunchChooser/English");
    ok("call indexSetET.acveyakapa 1");
    ok("hide Canvas/TreePanel/Detail");
    scene::Node& tree = node("Canvas/TreePanel/Tree");
    scene::Node& tile = *tree.child(1);
    tile.setActive(true);
    const float x0 = tile.rect().x;
    scene::Interaction ui(app_->engine());
    float cx = tile.rect().x + tile.rect().w / 2, cy = tile.rect().y + tile.rect().h / 2;
    ui.pointerDown(cx, cy);
    ui.pointerMove(cx - 100, cy);
    ui.pointerMove(cx - 300, cy);
    ui.pointerUp(cx - 300, cy);
    EXPECT_EQ(tile.rect().x, x0 - 300);
    EXPECT_EQ(tile.child(1)->rect().x, tile.rect().x + 10) << "the title moves with its tile";
    EXPECT_FALSE(node("Canvas/TreePanel/Detail").activeSelf()) << "a drag is no tap";
    ui.wheel(960, 540, 0, 1);
    EXPECT_EQ(tile.rect().x, x0 - 300 + scene::Interaction::kScrollStep)
        << "wheel up: back towards the start";
    EXPECT_TRUE(ui.keyDown(scene::Key::Left));
    EXPECT_EQ(tile.rect().x, x0) << "held at the start";
    EXPECT_EQ(
        run("scroll Canvas/TreePanel/Tree -100000 0"),
        scene::JsonObject().raw("scroll", scene::JsonArray().num(tree.scroll->limitX).num(0).done()).done());
    EXPECT_EQ(tile.rect().x, x0 + tree.scroll->limitX) << "held at the end";
    ok("show Canvas/TreePanel/Detail");
    EXPECT_FALSE(ui.keyDown(scene::Key::Right)) << "the detail panel takes the keys";
    EXPECT_EQ(tile.rect().x, x0 + tree.scroll->limitX);
}

// The tree opens on the topics unlocked last. At panel 12 the two it just unlocked lie some 3,400 px to the
// right of the tree's start, and it opens with both in view; scrolled away, it brings them back at the next
// opening; scrolled a little with them still in view, it keeps its place.
TEST_F(Screens, TheTreeOpensOnTheTopicsUnlockedLast) {
    ok("tap Canvas/FirstLaunchChooser/English");
    for (int i = 0; i < 12; ++i) ok("tap Canvas/Tutorial/" + std::to_string(i) + "/Forward");
    run("frame 2");
    auto inView = [&](const char* topic) {
        std::string reply = run(std::string("where \"Canvas/TreePanel/Tree/") + topic + "\"");
        float x = 0, y = 0, w = 0, h = 0;
        EXPECT_EQ(std::sscanf(reply.c_str(), R"({"rect": [%f, %f, %f, %f])", &x, &y, &w, &h), 4) << reply;
        return x >= 0 && x + w <= 1920 && y >= 0 && y + h <= 1080;
    };
    auto newestInView = [&] { return inView("Find By Path") && inView("Find By Tag"); };
    auto openTree = [&] {
        ok("tap Canvas/TopBar/MenuButton");
        run("frame 2");
        ok("tap Canvas/Menu/TreeButton");
        run("frame 2");
    };
    const scene::ScrollArea& scroll = *node("Canvas/TreePanel/Tree").scroll;
    openTree();
    EXPECT_TRUE(newestInView());
    EXPECT_LT(scroll.offsetX, -2000) << "scrolled far to the right";
    run("scroll Canvas/TreePanel/Tree 100000 0");
    EXPECT_FALSE(newestInView()) << "back at the start";
    ok("tap Canvas/TreePanel/CloseButton");
    openTree();
    EXPECT_TRUE(newestInView());
    run("scroll Canvas/TreePanel/Tree 150 0");
    const float kept = scroll.offsetX;
    ASSERT_TRUE(newestInView());
    ok("tap Canvas/TreePanel/CloseButton");
    openTree();
    EXPECT_EQ(scroll.offsetX, kept);
}

}  // namespace

namespace {

// The lesson line names the lesson and counts the panel within it, up to the next lesson's first panel.
TEST_F(Screens, TheLessonLineSaysWhichLessonAndWhichPanelOfIt) {
    ok("tap Canvas/FirstLaunchChooser/English");
    const std::pair<int, const char*> cases[] = {
        {0, "Introduction · panel 1 of 9"},       {8, "Introduction · panel 9 of 9"},
        {9, "Topic Tree · panel 1 of 3"},         {14, "Finding by path · panel 2 of 2"},
        {231, "Moving by force · panel 2 of 10"}, {240, "Moving by velocity · panel 1 of 7"},
        {392, "Scene Objects · panel 1 of 1"},
    };
    for (const auto& [panel, text] : cases) {
        aktifSahneIndexi = panel;
        run("frame");
        EXPECT_EQ(node("Canvas/TopBar/LessonLine").label->text(), text) << panel;
    }
    app_->store().setInt("Language", 1);
    app_->engine().loadScene(0);
    aktifSahneIndexi = 13;
    run("frame");
    EXPECT_EQ(node("Canvas/TopBar/LessonLine").label->text(), "Yoluyla bulmak · panel 1/2");
}

// Each milestone's label names it, lists the topics it needs by their tree names and counts the learned
// ones; the profile counts the learned topics of all 109.
TEST_F(Screens, TheBoardSaysWhatEachMilestoneNeedsAndTheProfileCountsTheLearned) {
    app_->store().setInt("ilkAcilis", 1);
    app_->store().setInt("RoutinesHasLearned", 1);
    app_->store().setInt("InvokeHasLearned", 2);  // only 1 counts
    app_->store().setInt("Vector3 60HasLearned", 1);
    app_->engine().loadScene(0);
    ok("show Canvas/Menu");
    EXPECT_EQ(node("Canvas/Menu/Learned").label->text(), "2 of 109 learned") << "counted by the tree at load";
    ok("show Canvas/Progress");
    EXPECT_EQ(
        node("Canvas/Progress/Label1").label->text(),
        "<b>Timing</b>\nNeeds: Suspended routines, Repeating timed calls, Vec3\nTopics learned: 2 of 3");
    EXPECT_EQ(node("Canvas/Progress/Label0").label->text(),
              "<b>Essentials</b>\nNeeds: Essentials\nTopics learned: 0 of 1");
    app_->store().setInt("Language", 1);
    app_->engine().loadScene(0);
    ok("show Canvas/Progress");
    EXPECT_EQ(node("Canvas/Progress/Label1").label->text(),
              "<b>Zamanlama</b>\nGerekenler: Askıya alınan rutinler, Tekrarlanan zamanlı çağrılar, Vec3\n"
              "3 konudan 2 tanesi öğrenildi");
    EXPECT_EQ(node("Canvas/Progress/Label0").label->text(),
              "<b>Olmazsa Olmazlar</b>\nGerekenler: Olmazsa Olmazlar\n1 konudan 0 tanesi öğrenildi")
        << "named as its tile in the tree";
}

}  // namespace

namespace {

bool overlaps(const scene::Rect& a, const scene::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The canvas band an immediate-mode label's single line takes: its line height at its alignment.
scene::Rect guiLineBand(const scene::GuiDraw& d, const scene::Gui& gui) {
    float sx = 1920.f / static_cast<float>(gui.screenWidth),
          sy = 1080.f / static_cast<float>(gui.screenHeight);
    scene::Rect r{d.rect.x * sx, d.rect.y * sy, d.rect.w * sx, d.rect.h * sy};
    float line = 1.2f * static_cast<float>(d.style.fontSize > 0 ? d.style.fontSize : 32) * sy;
    switch (d.style.alignment) {
        case scene::TextAlign::MiddleLeft:
        case scene::TextAlign::MiddleCenter:
            return {r.x, r.y + (r.h - line) / 2, r.w, line};
        case scene::TextAlign::LowerCenter:
            return {r.x, r.y + r.h - line, r.w, line};
        default:
            return {r.x, r.y, r.w, line};
    }
}

// On every panel, in both languages, nothing drawn over the panel (its demo's nodes, the top bar, the
// immediate-mode labels) reaches into the rectangle of the dialogue text.
TEST_F(Screens, NothingOverlapsTheDialogueTextOnAnyPanel) {
    const std::set<std::string> panelOwn = {"Guide", "Bubble", "Text", "Back", "Forward"};
    for (int language : {0, 1}) {
        app_->store().setInt("ilkAcilis", 1);
        app_->store().setInt("Language", language);
        app_->store().setInt("savedDialogue", 0);
        app_->engine().loadScene(0);
        for (int k = 0; k < 393; ++k) {
            SCOPED_TRACE("panel " + std::to_string(k) + ", language " + std::to_string(language));
            run("frame 2");
            scene::Node& panel = node("Canvas/Tutorial/" + std::to_string(k));
            ASSERT_TRUE(panel.activeInHierarchy());
            const scene::Rect text = panel.child(2)->rect();
            auto check = [&](scene::Node& n) {
                if (!n.activeInHierarchy() || !(n.image || n.label || n.text || n.slider || n.button)) return;
                EXPECT_FALSE(overlaps(n.rect(), text)) << n.path();
            };
            for (const auto& c : panel.children())
                if (!panelOwn.contains(c->name())) {
                    check(*c);
                    c->scene().forEachNode([&](scene::Node& n) {
                        for (scene::Node* p = n.parent(); p; p = p->parent())
                            if (p == c.get()) return check(n);
                    });
                }
            for (const auto& c : node("Canvas/TopBar").children()) check(*c);
            for (const auto& d : app_->engine().gui().draws())
                EXPECT_FALSE(overlaps(guiLineBand(d, app_->engine().gui()), text)) << d.text;
            if (k < 392) ok("call newPanelController.sagaGec");
        }
    }
}

}  // namespace

namespace {

double channel(int c8) {
    double c = c8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(scene::Color c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(scene::Color a, scene::Color b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
scene::Color over(scene::Color top, scene::Color below) {
    auto mix = [&](uint8_t t, uint8_t b) {
        return static_cast<uint8_t>((t * top.a + b * (255 - top.a)) / 255);
    };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 255};
}

// What a label is drawn on: the images at its centre among itself, its ancestors and whatever is drawn
// before it under them (shown on their own), laid over the canvas colour in drawing order.
scene::Color backgroundOf(scene::Node& label) {
    float cx = label.rect().x + label.rect().w / 2, cy = label.rect().y + label.rect().h / 2;
    std::vector<scene::Node*> chain;
    for (scene::Node* n = &label; n; n = n->parent()) chain.insert(chain.begin(), n);
    scene::Color bg{24, 32, 48, 255};
    std::function<void(scene::Node&)> paint = [&](scene::Node& n) {
        if (n.image && n.rect().contains(cx, cy)) bg = over(n.image->color, bg);
    };
    std::function<void(scene::Node&)> subtree = [&](scene::Node& n) {
        if (!n.activeSelf()) return;
        paint(n);
        for (const auto& c : n.children()) subtree(*c);
    };
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        scene::Node& parent = *chain[i];
        if (i > 0) paint(parent);
        for (const auto& c : parent.children()) {
            if (c.get() == chain[i + 1]) break;
            subtree(*c);
        }
    }
    if (label.image) paint(label);
    return bg;
}

// Every text colour the scenes and the course use reads at 4.5:1 or more against what it is drawn on: the
// labels' own colours, and each markup colour in the rows shown on the speech bubble and the detail card.
TEST_F(Screens, EveryTextColourHasAContrastOfAtLeastFourAndAHalf) {
    int checked = 0;
    app_->engine().scene().forEachNode([&](scene::Node& n) {
        if (!n.label && !n.text) return;
        scene::Color c = n.label ? n.label->color() : n.text->color;
        c.a = 255;  // fading texts are judged at full strength
        scene::Color bg = backgroundOf(n);
        EXPECT_GE(contrast(c, bg), 4.5) << n.path();
        ++checked;
    });
    EXPECT_GT(checked, 400);
    const scene::Color bubble = backgroundOf(node("Canvas/Tutorial/0/Text"));
    const scene::Color card = backgroundOf(node("Canvas/TreePanel/Detail/Info"));
    std::set<std::tuple<int, int, int>> used;
    auto collect = [&](const std::string& row) {
        for (const auto& s : scene::parseRichText(row).spans)
            if (s.color) used.insert({s.color->r, s.color->g, s.color->b});
    };
    const auto& script = *testing_support::courseScript();
    for (size_t i = 0; i < script.en.size(); ++i) collect(script.en[i]), collect(script.tr[i]);
    for (const auto& t : testing_support::courseCatalogue()->topics) collect(t.infoEn), collect(t.infoTr);
    EXPECT_FALSE(used.empty());
    for (const auto& [r, g, b] : used) {
        scene::Color c{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
        EXPECT_GE(contrast(c, bubble), 4.5) << r << "," << g << "," << b << " on the bubble";
        EXPECT_GE(contrast(c, card), 4.5) << r << "," << g << "," << b << " on the detail card";
    }
}

}  // namespace

namespace {

// Lines of program code are told from prose, and only their spans carry the code look, markup and all.
TEST(CodeLines, CodeLinesAreToldFromProseAndMarkedSpanBySpan) {
    const std::pair<const char*, bool> lines[] = {
        {"Node* hp = scene().find(\"Canvas/HP\");", true},
        {"void onFrame() override {", true},
        {"  }", true},
        {"// moves right", true},
        {"PhysicsBody* b = node().component<PhysicsBody>()", true},
        {"Call onFrame() every frame.", false},
        {"Careful: attach it twice and you get two.", false},
        {"   ", false},
    };
    for (const auto& [line, code] : lines) EXPECT_EQ(scene::isCodeLine(line), code) << line;

    auto spans = scene::parseRichText("Use it:\nbody.<b>mass</b> = 2;\nDone.").spans;
    std::string code, prose;
    for (const auto& s : spans) (s.code ? code : prose) += s.text;
    EXPECT_EQ(code, "body.mass = 2;\n");
    EXPECT_EQ(prose, "Use it:\nDone.");
    bool boldCode = false;
    for (const auto& s : spans) boldCode = boldCode || (s.code && s.bold && s.text == "mass");
    EXPECT_TRUE(boldCode) << "markup inside code keeps its look";
    for (const auto& s : scene::parseRichText("<mono>int x = 2;\n}</mono>").spans)
        EXPECT_TRUE(s.mono && !s.code) << "code typed in an editor keeps the text's own look: " << s.text;
}

}  // namespace

namespace {

TEST(SpokenForm, MarkupIsDroppedAndCodeIsReadAsWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"A <b>bold</b> <color=red>word</color>.", "A bold word."},
        {"Like this:\nNode* hp = scene().find(\"Canvas/HP\");",
         "Like this:\nNode hp is scene find Canvas/HP"},
        {"if (hp == 0) return;", "if hp equals 0 return"},
        {"void onFrame() override {\n}", "void onFrame override"},
    };
    for (const auto& [row, spoken] : cases) EXPECT_EQ(shell::spokenForm(row), spoken) << row;
}

// The largest text size scales the dialogue, the detail panel and the board, and every row of both
// languages still fits inside its bubble; the settings go with a reset.
TEST_F(Screens, TheLargestTextStillFitsEveryRowInsideItsBubble) {
    ok("tap Canvas/FirstLaunchChooser/English");
    ok("call AccessibilitySettings.setTextSize 2");
    EXPECT_EQ(run("settings"), R"({"settings": {"textSize": 2, "spokenGuide": false}})");
    EXPECT_EQ(node("Canvas/Tutorial/5/Text").label->maxSize(), 44 * 1.5f);
    EXPECT_EQ(node("Canvas/TreePanel/Detail/Info").label->maxSize(), 34 * 1.5f);
    EXPECT_EQ(node("Canvas/Progress/Label3").label->maxSize(), 34 * 1.5f);
    EXPECT_EQ(node("Canvas/Settings/Size2").image->color, (scene::Color{30, 110, 180, 255}));
    // Every row on its own panel, in both languages: at 42 canvas px or more (16 CSS px on a 915x412 phone)
    // and whole, in its bubble grown where the panel has no demo, under the top bar; beside a demo a row too
    // long for the bubble scrolls, and laid out over the area's full reach it fits, so its end is reachable.
    scene::OffscreenRenderer renderer(app_->engine(), app::renderAssets(*app_));
    int grown = 0;
    std::set<int> scrolled;
    for (int language : {0, 1}) {
        app_->store().setInt("Language", language);
        app_->store().setInt("savedDialogue", 0);
        app_->engine().loadScene(0);
        for (int k = 0; k < 393; ++k) {
            run("frame 2");
            scene::Node& text = node("Canvas/Tutorial/" + std::to_string(k) + "/Text");
            scene::LabelLayoutInfo got = renderer.layoutOf(text);
            const bool demo = node("Canvas/Tutorial/" + std::to_string(k)).childNamed("Demo") != nullptr;
            EXPECT_TRUE(got.fits) << "panel " << k << ", language " << language;
            EXPECT_GE(got.fontSize, 42) << "panel " << k << ", language " << language;
            EXPECT_GE(text.rect().y, 168) << "panel " << k;
            grown += text.rect().y < 562;
            if (text.scroll) {
                EXPECT_TRUE(demo) << "panel " << k << ": a bubble that can grow does not scroll";
                EXPECT_LT(text.scroll->limitY, 0) << "panel " << k;
                EXPECT_EQ(text.scroll->offsetY, 0) << "panel " << k << ": a new row starts at its top";
                scrolled.insert(k);
            }
            if (k < 392) ok("call newPanelController.sagaGec");
        }
    }
    EXPECT_GT(grown, 300) << "most rows need more room at the largest size";
    EXPECT_FALSE(scrolled.empty()) << "the demos' longest rows need more room than the bubble";
    // Choosing the same size again sets the sizes again: a demo's long row keeps its size and its scroll.
    const int demoPanel = *scrolled.begin();
    app_->store().setInt("savedDialogue", demoPanel);
    app_->engine().loadScene(0);
    run("frame 2");
    ok("call AccessibilitySettings.setTextSize 2");
    run("frame 2");
    const scene::Node& text = node("Canvas/Tutorial/" + std::to_string(demoPanel) + "/Text");
    EXPECT_TRUE(text.scroll.has_value());
    EXPECT_TRUE(renderer.layoutOf(text).fits);
    EXPECT_GE(renderer.layoutOf(text).fontSize, 42);
    ok("call AccessibilitySettings.setTextSize 0");
    run("frame 2");
    EXPECT_FALSE(text.scroll.has_value()) << "at the usual size the row fits the bubble";
    ok("call AccessibilitySettings.setTextSize 7");
    EXPECT_EQ(run("settings"), R"({"settings": {"textSize": 2, "spokenGuide": false}})")
        << "held to the steps";
    ok("call AccessibilitySettings.toggleSpeech");
    ok("call ProfileScreen.resetProgress");
    run("frame 2");
    EXPECT_EQ(run("settings"), R"({"settings": {"textSize": 0, "spokenGuide": false}})");
}

// Beside a demo, at the largest size, a long row scrolls inside its bubble by drag, wheel, arrow and Page
// keys, to its end and no further; only the bubble is drawn again, as a full repaint would draw it, and its
// cue shows how far along it is. Keys that move nothing turn the page as before.
TEST_F(Screens, ALongRowBesideADemoScrollsInsideItsBubble) {
    ok("tap Canvas/FirstLaunchChooser/English");
    ok("call AccessibilitySettings.setTextSize 2");
    app_->store().setInt("savedDialogue", 228);
    app_->engine().loadScene(0);
    run("frame 2");
    run("wait 3");
    scene::Node& text = node("Canvas/Tutorial/228/Text");
    ASSERT_TRUE(text.scroll.has_value()) << "the row is longer than the bubble at the largest size";
    const scene::Rect r = text.rect();
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    scene::Interaction ui(app_->engine());
    ASSERT_EQ(ui.scrollAreaAt(cx, cy), &text);
    scene::OffscreenRenderer renderer(app_->engine(), app::renderAssets(*app_));
    renderer.draw();
    auto shot = [&] {
        std::vector<scene::Color> px;
        for (int y = 0; y < renderer.height(); y += 3)
            for (int x = 0; x < renderer.width(); x += 3) px.push_back(renderer.pixel(x, y));
        return px;
    };
    auto changedOutside = [&](const std::vector<scene::Color>& a, const std::vector<scene::Color>& b) {
        const float sx = static_cast<float>(renderer.width()) / 1920,
                    sy = static_cast<float>(renderer.height()) / 1080;
        int outside = 0;
        size_t i = 0;
        for (int y = 0; y < renderer.height(); y += 3)
            for (int x = 0; x < renderer.width(); x += 3, ++i) {
                const float X = static_cast<float>(x) / sx, Y = static_cast<float>(y) / sy;
                bool inBubble = X >= r.x - 2 && X <= r.x + r.w + 16 && Y >= r.y - 2 && Y <= r.y + r.h + 2;
                if (!inBubble && !(a[i] == b[i])) ++outside;
            }
        return outside;
    };
    const auto top = shot();

    ui.pointerDown(cx, cy, true);
    ui.pointerMove(cx, cy - 40, true);
    ui.pointerMove(cx, cy - 80, true);
    ui.pointerUp(cx, cy - 80, true);
    EXPECT_LT(text.scroll->offsetY, 0) << "a finger drags the row up";
    EXPECT_GT(text.scroll->offsetY, text.scroll->limitY) << "by as far as it went";
    renderer.draw();
    const auto dragged = shot();
    EXPECT_TRUE(dragged != top) << "the text moved";
    EXPECT_EQ(changedOutside(top, dragged), 0) << "the text stays inside its bubble";
    renderer.repaint();
    EXPECT_TRUE(shot() == dragged) << "drawing only what changed matches a full repaint";
    ui.wheel(cx, cy, 0, 1);
    EXPECT_EQ(text.scroll->offsetY, 0) << "the wheel away from the learner goes back to the top";

    EXPECT_TRUE(ui.keyDown(scene::Key::PageDown));
    EXPECT_LT(text.scroll->offsetY, -r.h / 2) << "a page is most of what the bubble shows, or the rest";
    EXPECT_TRUE(ui.keyDown(scene::Key::PageUp));
    EXPECT_EQ(text.scroll->offsetY, 0);
    int presses = 0;
    while (ui.keyDown(scene::Key::Down) && presses < 100) ++presses;
    EXPECT_LT(presses, 100);
    EXPECT_EQ(text.scroll->offsetY, text.scroll->limitY) << "down to the row's end and no further";
    EXPECT_FALSE(ui.keyDown(scene::Key::Down)) << "at the end, Down is the app's again";
    EXPECT_FALSE(ui.keyDown(scene::Key::Right)) << "the row scrolls one way only";
    renderer.draw();
    const auto end = shot();
    EXPECT_EQ(changedOutside(top, end), 0);
    renderer.repaint();
    EXPECT_TRUE(shot() == end) << "and at the end";
    EXPECT_TRUE(ui.keyDown(scene::Key::Up)) << "and back up";

    ok("tap Canvas/Tutorial/228/Forward");
    ok("tap Canvas/Tutorial/229/Back");
    run("frame 2");
    EXPECT_EQ(text.scroll->offsetY, 0) << "shown again, the row starts at its top";
}

}  // namespace

namespace {

// Switched on, the guide reads each new row in the learner's language; the speaker button reads it again
// when the guide is off.
TEST_F(Screens, TheSpokenGuideReadsTheRowInTheLearnersLanguage) {
    ok("tap Canvas/FirstLaunchChooser/English");
    run("frame");
    EXPECT_EQ(run("spoken"), R"({"spoken": {"text": "", "voice": "", "samples": 0}})") << "off by default";
    ok("call AccessibilitySettings.toggleSpeech");
    EXPECT_EQ(node("Canvas/Settings/Speech").label->text(), "The guide reads aloud: on");
    ok("tap Canvas/Tutorial/0/Forward");
    run("frame 2");
    const auto& script = *testing_support::courseScript();
    scene::Speech* speech = app_->engine().service<scene::Speech>();
    ASSERT_NE(speech, nullptr);
    EXPECT_EQ(speech->last().text, shell::spokenForm(script.en[1]));
    EXPECT_EQ(speech->last().voice, "en");
    EXPECT_GT(speech->last().samples, 22050 / 2) << "some speech was made";
    ok("call AccessibilitySettings.toggleSpeech");
    app_->store().setInt("Language", 1);
    app_->engine().loadScene(0);
    run("frame");
    ok("tap Canvas/TopBar/SpeakButton");
    EXPECT_EQ(speech->last().voice, "tr");
    EXPECT_EQ(speech->last().text, shell::spokenForm(script.tr[0])) << "resumed at the start";
}

}  // namespace

namespace {

// Tab and Shift-Tab walk the focus over the buttons a tap could reach, round at the ends; Enter presses the
// focused one; every icon button the focus meets has a name in the learner's language.
TEST_F(Screens, TheKeyboardFocusWalksTheReachableButtonsAndEnterPressesOne) {
    ok("tap Canvas/FirstLaunchChooser/English");
    for (int k = 0; k < 11; ++k) ok("tap Canvas/Tutorial/" + std::to_string(k) + "/Forward");
    run("frame");
    std::vector<std::string> ring;
    for (int i = 0; i < 6; ++i) {
        std::string reply = run("focus next");
        ring.push_back(reply);
        EXPECT_EQ(reply.find(R"("name": "")"), std::string::npos) << "every button is named: " << reply;
    }
    EXPECT_NE(ring[0].find("Canvas/Tutorial/11/Back"), std::string::npos) << ring[0];
    EXPECT_EQ(ring[0], ring[5]) << "five buttons, round again";
    for (const auto& r : ring)
        EXPECT_EQ(r.find("Canvas/Tutorial/10/"), std::string::npos) << "a hidden panel";
    EXPECT_EQ(run("focus back"), ring[4]);
    EXPECT_NE(run("focus back").find("Canvas/TopBar/SpeakButton"), std::string::npos);
    EXPECT_NE(run("focus back").find("Canvas/TopBar/MenuButton"), std::string::npos);
    ok("show Canvas/Menu");
    EXPECT_EQ(run("focus"), R"({"focus": null})") << "the menu covers it";
    ok("hide Canvas/Menu");
    EXPECT_NE(run("focus").find("MenuButton"), std::string::npos);
    run("focus press");
    EXPECT_TRUE(node("Canvas/Menu").activeSelf()) << "Enter pressed the menu button";
    EXPECT_EQ(run("dump Canvas/Menu/MailButton 0").find(R"("name": "Write to us")") != std::string::npos,
              true);
}

}  // namespace

namespace {

// A button that shows only a picture says what it does: it carries a name in both languages, which it takes
// when it is first shown (the keyboard focus test reads them live).
TEST_F(Screens, EveryIconButtonHasANameInBothLanguages) {
    const auto& texts = *testing_support::interfaceTexts();
    int icons = 0;
    app_->engine().scene().forEachNode([&](scene::Node& n) {
        if (!n.button || !n.image || n.label) return;
        for (const auto& c : n.children())
            if (c->label || c->text) return;
        ++icons;
        auto* t = n.component<shell::InterfaceText>();
        ASSERT_TRUE(t && !t->name.empty()) << n.path();
        EXPECT_TRUE(texts.find(t->name, 0) && texts.find(t->name, 1)) << n.path();
    });
    EXPECT_GT(icons, 786) << "the panels' arrows and the shell's icons";
}

}  // namespace
