// The learner's input on the canvas: taps, drags, focus and typing, held keys, and the window's keys.
#include <map>
#include <variant>

#include "app/window.h"
#include "render_support.h"
#include "scene/interaction.h"

namespace {

using namespace testing_support;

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
    ui->textInput("\r\nb\nc");
    EXPECT_EQ(field.input->text, "Ay b c") << "a one-line field takes pasted lines joined by spaces";
    field.input->text = "Ay";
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

// A multi-line field edits at its caret. Each step is a key, or a text typed or pasted, then the text with
// the caret shown as "|", and where the window draws the caret (line, column in characters).
TEST_F(Input, AMultiLineFieldEditsAtItsCaretAndSubmitsOnControlEnter) {
    load("      - {name: Editor, rect: [100, 100, 1000, 600], input: {text: \"\", multiLine: true}}\n");
    scene::Node& editor = node("Editor");
    ASSERT_TRUE(editor.input->multiLine) << "the scene file's key";
    std::vector<std::string> submitted;
    editor.attach(std::make_unique<Probe>());
    editor.input->onSubmit.attach({editor.component<Probe>()->handle(), "submit", [&](const scene::Arg& a) {
                                       submitted.push_back(std::get<std::string>(a));
                                   }});
    editor.input->text = "void f() {\n}";  // set from code: the caret stands at the end
    tap(300, 300);
    ASSERT_TRUE(ui->typing());
    using K = scene::Key;
    struct Step {
        std::variant<K, std::string> input;
        const char* shown;
        size_t line, column;
    };
    const Step steps[] = {
        {K::Up, "v|oid f() {\n}", 0, 1},
        {K::Up, "|void f() {\n}", 0, 0},  // on the first line: to its start
        {K::End, "void f() {|\n}", 0, 10},
        {K::Left, "void f() |{\n}", 0, 9},
        {K::Right, "void f() {|\n}", 0, 10},
        {K::Enter, "void f() {\n|\n}", 1, 0},  // a new line, no submit
        {std::string("    hp -= ş;"), "void f() {\n    hp -= ş;|\n}", 1, 12},
        {K::Left, "void f() {\n    hp -= ş|;\n}", 1, 11},
        {K::Left, "void f() {\n    hp -= |ş;\n}", 1, 10},  // a two-byte letter is one step
        {K::Backspace, "void f() {\n    hp -=|ş;\n}", 1, 9},
        {K::Home, "void f() {\n|    hp -=ş;\n}", 1, 0},
        {K::Backspace, "void f() {|    hp -=ş;\n}", 0, 10},  // at a line's start: joins the line above
        {K::Enter, "void f() {\n|    hp -=ş;\n}", 1, 0},
        {K::Down, "void f() {\n    hp -=ş;\n|}", 2, 0},
        {K::Right, "void f() {\n    hp -=ş;\n}|", 2, 1},
        {K::Right, "void f() {\n    hp -=ş;\n}|", 2, 1},  // held at the end
        {K::Up, "void f() {\n |   hp -=ş;\n}", 1, 1},     // the same column on the line above
        {K::Down, "void f() {\n    hp -=ş;\n}|", 2, 1},
        {K::Up, "void f() {\n |   hp -=ş;\n}", 1, 1},
        {std::string("a\nb"), "void f() {\n a\nb|   hp -=ş;\n}", 2, 1},    // a paste keeps its lines
        {std::string("\r\n"), "void f() {\n a\nb\n|   hp -=ş;\n}", 3, 0},  // CR LF is one line feed
        {K::Backspace, "void f() {\n a\nb|   hp -=ş;\n}", 2, 1},
    };
    for (const Step& step : steps) {
        if (const K* key = std::get_if<K>(&step.input)) {
            EXPECT_TRUE(ui->keyDown(*key));
        } else {
            ui->textInput(std::get<std::string>(step.input));
        }
        std::string shown = editor.input->text;
        shown.insert(editor.input->caretAt(), "|");
        EXPECT_EQ(shown, step.shown);
        EXPECT_EQ(editor.input->caretLine(), step.line) << step.shown;
        EXPECT_EQ(editor.input->caretColumn(), step.column) << step.shown;
    }
    EXPECT_TRUE(submitted.empty());
    EXPECT_TRUE(ui->keyDown(K::CtrlEnter));
    EXPECT_EQ(submitted, std::vector<std::string>{"void f() {\n a\nb   hp -=ş;\n}"});
    EXPECT_TRUE(ui->typing()) << "the editor keeps its focus after a submit";
    // A caret left inside a character by a text changed from code is taken to the character's start.
    editor.input->text = "ş";
    editor.input->caret = 1;
    EXPECT_EQ(editor.input->caretAt(), 0u);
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

// A finger hovers over nothing: its tap presses a named button and leaves neither the pointed-at look nor the
// name's tooltip, which the mouse shows (and which a later tap takes away).
TEST_F(Render, AFingersTapLeavesNoTooltipWhereTheMouseShowsOne) {
    load(
        "      - {name: Next, rect: [800, 400, 240, 104], image: {color: [60, 160, 110, 255]}, button: "
        "{}}\n");
    node("Next").button->name = "Next panel";
    Clicks clicks;
    clicks.watch(node("Next"));
    scene::OffscreenRenderer untouched(*f.engine, assets());
    untouched.draw();
    scene::Interaction ui(*f.engine);
    const Color tooltip{8, 12, 22, 255};
    auto fingerTap = [&] {
        ui.pointerMove(900, 450, true);
        ui.pointerDown(900, 450, true);
        ui.pointerUp(900, 450, true);
        renderer->draw(ui.state());
    };
    fingerTap();
    EXPECT_EQ(clicks.count["Next"], 1);
    EXPECT_EQ(ui.state().hovered.get(), nullptr);
    EXPECT_TRUE(sameScreenAs(untouched));
    ui.pointerMove(900, 450);  // the mouse
    renderer->draw(ui.state());
    EXPECT_TRUE(near(at(816, 522), tooltip)) << show(at(816, 522)) << ": the tooltip under the button";
    fingerTap();
    EXPECT_EQ(clicks.count["Next"], 2);
    EXPECT_TRUE(sameScreenAs(untouched));
}

}  // namespace
