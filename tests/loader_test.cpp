// Scene files: what they build, and the refusal of bad ones with the file, the line and the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dialogue/newPanelController.h"
#include "fixture.h"

namespace {

using testing_support::Fixture;

// The registered fields show what the loader wrote; heard is not registered, so only the
// operations fill it, each with its own word and the value it got.
struct Probe : scene::Component {
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string word;
    scene::NodeRef target;
    std::vector<scene::NodeRef> list;
    scene::WidgetRef<scene::RichLabel> label;
    std::vector<std::string> heard;
    void hit() { heard.push_back("hit"); }
    void number(int n) { heard.push_back("int " + std::to_string(n)); }
    void value(float v) { heard.push_back("float " + std::to_string(v)); }
    void text(const std::string& s) { heard.push_back("text " + s); }
};

void addProbe(scene::ComponentRegistry& r) {
    r.add<Probe>("Probe")
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("on", &Probe::on)
        .field("word", &Probe::word)
        .field("target", &Probe::target)
        .field("list", &Probe::list)
        .field("label", &Probe::label)
        .op("hit", &Probe::hit)
        .op("number", &Probe::number)
        .op("value", &Probe::value)
        .op("text", &Probe::text);
}

TEST(SceneLoader, BuildsNodesWidgetsFieldsAndBindings) {
    Fixture f;
    addProbe(f.registry);
    // P refers to Button and List, which come later in the text, so its paths can only be resolved
    // once those nodes exist. In the template {i} becomes the instance number from 0, giving row 0
    // to row 2 with tags t0 to t2 before the override for "1" applies.
    f.load(R"(
templates:
  row:
    name: "row {i}"
    tag: "t{i}"
    label: {text: "Row {i}"}
nodes:
  - name: UI
    rect: [10, 20, 300, 400]
    children:
      - name: P
        components:
          - {type: Probe, count: 3, speed: 1.5, on: true, word: "hi", target: "UI/List/#1", list: [UI/Button, null],
             label: "UI/List/row 2"}
      - name: Button
        button: {onClick: [{call: Probe.hit, target: UI/P}, {call: Probe.number, target: UI/P, arg: 7}]}
      - name: Slider
        slider: {min: 0, max: 10, onChange: [{call: Probe.value, target: UI/P}, {call: Probe.number, target: UI/P}]}
      - name: Field
        input: {onSubmit: [{call: Probe.text, target: UI/P}]}
      - name: List
        children:
          - instances: {template: row, count: 3}
            overrides: {"1": {tag: special, active: false}}
      - name: "a/b"
        label: {text: slash}
)");
    auto& p = f.component<Probe>("UI/P");
    EXPECT_EQ(p.count, 3);
    EXPECT_FLOAT_EQ(p.speed, 1.5f);
    EXPECT_TRUE(p.on);
    EXPECT_EQ(p.word, "hi");
    // "#1" picks a child by its position counted from 0, so it finds the second row.
    EXPECT_EQ(p.target->name(), "row 1");
    ASSERT_EQ(p.list.size(), 2u);
    EXPECT_EQ(p.list[0]->name(), "Button");
    // A null in the list keeps its place as an empty reference instead of being skipped.
    EXPECT_FALSE(p.list[1]);
    EXPECT_EQ(p.label->text(), "Row 2");
    EXPECT_EQ(f.node("UI").rect().w, 300);
    EXPECT_EQ(f.node("UI/List/row 1").tag(), "special");
    EXPECT_FALSE(f.node("UI/List/row 1").activeSelf());
    EXPECT_EQ(f.node("UI/List/row 0").tag(), "t0");
    // A slash inside a node's name is escaped with a backslash in a path, and path() writes it the
    // same way; unescaped, it would separate a parent from its child.
    EXPECT_EQ(f.node("UI/a\\/b").label->text(), "slash");
    EXPECT_EQ(f.node("UI/a\\/b").path(), "UI/a\\/b");

    f.tap("UI/Button");
    f.node("UI/Slider").slider->set(2.5f);
    f.node("UI/Slider").slider->set(2.5f);  // no change, no event
    f.node("UI/Field").input->onSubmit.fire(std::string("Ada"));
    // The tap fires both bindings in the order of the file, the second with its fixed arg 7. The
    // slider's 2.5 reaches the int operation as 3, rounded and not cut off.
    EXPECT_EQ(p.heard, (std::vector<std::string>{"hit", "int 7", "float 2.500000", "int 3", "text Ada"}));
}

TEST(SceneLoader, IncludesAndOverrideFilesComeFromBesideTheFile) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    fs::path dir = fs::temp_directory_path() / ("mentorel-loader-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The overrides for c0 come from two places: the tag from the inline mapping, active from
    // extra.yaml. Both must hold afterwards, so list entries add up instead of replacing each
    // other.
    std::ofstream(dir / "main.yaml") << "templates: {cell: {name: \"c{i}\"}}\n"
                                        "nodes:\n  - include: part.yaml\n"
                                        "  - name: Grid\n    children:\n"
                                        "      - instances: {template: cell, count: 2}\n"
                                        "        overrides: [{\"0\": {tag: a}}, {include: extra.yaml}]\n";
    std::ofstream(dir / "part.yaml") << "nodes: [{name: Part}]\n";
    std::ofstream(dir / "extra.yaml") << "\"0\": {active: false}\n\"1\": {tag: b}\n";
    Fixture f;
    // The factory holds dir by reference and reads the file only when it is called; dir is
    // declared before f and so outlives the engine.
    f.engine->setSceneFactory(
        [&](scene::Engine& e, int) { return scene::loadSceneFile(e, (dir / "main.yaml").string()); });
    f.engine->loadScene(0);
    EXPECT_NE(f.engine->scene().find("Part"), nullptr);
    EXPECT_EQ(f.node("Grid/c0").tag(), "a");
    EXPECT_FALSE(f.node("Grid/c0").activeSelf());
    EXPECT_EQ(f.node("Grid/c1").tag(), "b");
    fs::remove_all(dir);
}

TEST(SceneLoader, AnIncludedFileMeetsTheChecksOfATopLevelFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("mentorel-include-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Each pair is the text of part.yaml and the expected error after the path, beginning with the
    // line counted within part.yaml.
    const std::pair<const char*, const char*> parts[] = {
        {"templates: 5\nnodes: []\n", ":1: 'templates' must be a mapping"},
        {"nodes: []\nscene: 1\n", ":2: unknown top-level key 'scene'"},
        {"- name: A\n", ":1: a scene file must be a mapping"},
        {"nodes:\n  - {name: A, tag: \"\xFF\"}\n", ":2: invalid UTF-8"},
    };
    for (const auto& [part, message] : parts) {
        SCOPED_TRACE(part);
        // The temporary streams close at the end of their statements, so both files are written
        // out before the loader opens them.
        std::ofstream(dir / "main.yaml") << "nodes:\n  - include: part.yaml\n";
        std::ofstream(dir / "part.yaml") << part;
        Fixture f;
        try {
            scene::loadSceneFile(*f.engine, (dir / "main.yaml").string());
            ADD_FAILURE() << "loaded";
        } catch (const scene::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find((dir / "part.yaml").string() + message), std::string::npos)
                << e.what();
        }
    }
    fs::remove_all(dir);
}

TEST(SceneLoader, RefusesBadFilesNamingTheLineAndTheFault) {
    struct Case {
        const char* yaml;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"nodes:\n  - name: A\n    components: [{type: Nope}]\n", 3, "unknown component type 'Nope'"},
        {"nodes:\n  - name: A\n    components:\n      - {type: Probe, colour: 1}\n", 4, "no field 'colour'"},
        {"nodes:\n  - name: A\n    components:\n      - {type: Probe, count: many}\n", 4, "whole number"},
        {"nodes:\n  - name: A\n    components:\n      - {type: Probe, on: 1}\n", 4, "true or false"},
        {"nodes:\n  - name: A\n    components:\n      - {type: Probe, target: No/Where}\n", 4,
         "no node at the path 'No/Where'"},
        {"nodes:\n  - name: A\n    components:\n      - {type: Probe, label: A}\n", 4, "no widget"},
        {"nodes:\n  - name: A\n    button: {onClick: [{call: Probe.fly}]}\n    components: [{type: Probe}]\n",
         3, "no operation 'fly'"},
        {"nodes:\n  - name: A\n    button: {onClick: [{call: Probe.hit}]}\n", 3, "has no Probe component"},
        {"nodes:\n  - name: A\n    button: {onClick: [{call: Probe.number, arg: x}]}\n    components: "
         "[{type: Probe}]\n",
         3, "takes an int"},
        {"nodes:\n  - name: A\n    button: {onClick: [{call: Probe.text}]}\n    components: [{type: "
         "Probe}]\n",
         3, "this event gives no argument"},
        {"nodes:\n  - name: A\n    colour: red\n", 3, "unknown node key 'colour'"},
        {"nodes:\n  - name: A\n    rect: [1, 2, 3]\n", 3, "list of 4 numbers"},
        {"nodes:\n  - name: A\n    label: {text: [1]}\n", 3, "must be a text"},
        {"nodes:\n  - instances: {template: missing, count: 2}\n", 2, "no template named 'missing'"},
        {"templates: {t: {name: x}}\nnodes:\n  - instances: {template: t, count: 2}\n    overrides: {\"5\": "
         "{}}\n",
         4, "override '5' names no instance"},
        {"nodes:\n  - include: ../../etc/passwd\n", 2, "beside or below"},
        {"nodes:\n  - name: A\n    import: nowhere\n", 3, "unknown import step"},
        {"nodes: [\n", 2, ""},
        {"nodes:\n  - name: A\n    name: B\n", 3, "duplicate key 'name'"},
        {"nodes:\n  - &x {name: A}\n  - *x\n", 3, "aliases"},
        {"scene: 1\nnodes: []\n", 1, "unknown top-level key 'scene'"},
        // Bounded loading: cycles, template explosions and bad bytes, each at its own line.
        {"templates:\n  loop: {name: a, children: [{instances: {template: loop, count: 1}}]}\n"
         "nodes:\n  - instances: {template: loop, count: 1}\n",
         2, "the template 'loop' instances itself (loop -> loop)"},
        {"templates:\n  a: {children: [{instances: {template: b, count: 2}}]}\n"
         "  b: {children: [{instances: {template: a, count: 2}}]}\nnodes:\n  - instances: {template: a, "
         "count: 1}\n",
         3, "(a -> b -> a)"},
        {"templates:\n  leaf: {name: x}\n  row: {children: [{instances: {template: leaf, count: 10000}}]}\n"
         "nodes:\n  - instances: {template: row, count: 10000}\n",
         3, "more than 50000 nodes"},
        {"nodes:\n  - name: A\n  - name: B\n    tag: \"\xC3\x28\"\n", 4, "invalid UTF-8 (byte 0xC3)"},
        {"nodes:\n  - name: A\n    tag: \"\xED\xA0\x80\"\n", 3, "invalid UTF-8 (byte 0xED)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        // A new engine for each case, so that hasScene() below cannot be answered by an earlier
        // case's scene.
        Fixture f;
        addProbe(f.registry);
        try {
            f.load(c.yaml);
            ADD_FAILURE() << "loaded";
        } catch (const scene::LoadError& e) {
            EXPECT_EQ(e.file(), "fixture.yaml");
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Reached after the exception too: a refused load must leave the engine without a scene,
        // even when the fault comes after nodes that were fine.
        EXPECT_FALSE(f.engine->hasScene()) << "no half-built scene";
    }
}

TEST(SceneLoader, MainSceneImportFillsTheNavigatorAndLogsIt) {
    Fixture f;
    f.engine->setSceneFactory([](scene::Engine& e, int) {
        return scene::loadSceneFile(e, app::defaultContentDir() + "/scenes/main.yaml");
    });
    f.engine->loadScene(0);
    auto& nav = f.component<dialogue::newPanelController>("Canvas/Tutorial");
    ASSERT_EQ(nav.diyalogScenes.size(), 393u);
    size_t nodes = 0;
    f.engine->scene().forEachNode([&](scene::Node&) { ++nodes; });
    // Multiplying the count instead of dividing the bound avoids integer rounding; the scene must
    // use less than a tenth of the bound.
    EXPECT_LT(nodes * 10, scene::kMaxSceneNodes) << "the course stays far below the loader's node bound";
    for (int k : {0, 1, 260, 392})
        EXPECT_EQ(nav.diyalogScenes[static_cast<size_t>(k)]->name(), std::to_string(k));
    // After the import arrayPath still holds the path of the last entry, index 392 of 0 to 392.
    EXPECT_EQ(nav.arrayPath, "Canvas/Tutorial/392");
    auto lines = f.log.all();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Array Dolduruldu"), 1);
}

TEST(SceneLoader, NavigatorValidationFillsOnlyWhenBothEndsAreEmpty) {
    // A filled first entry (set in the scene) keeps the list as it is, with "Array Dolu".
    Fixture f;
    std::string yaml = "nodes:\n  - name: Canvas\n    children:\n      - name: Tutorial\n        children:\n";
    // Children named 0 to 392 give every entry of the list a node to find. They are inactive,
    // which does not stop a path from reaching them.
    for (int k = 0; k < 393; ++k)
        yaml += "          - {name: \"" + std::to_string(k) + "\", active: false}\n";
    yaml +=
        "  - name: Nav\n    components: [{type: newPanelController, diyalogScenes: [Canvas/Tutorial/5]}]\n";
    f.load(yaml);
    auto& nav = f.component<dialogue::newPanelController>("Nav");
    // The single entry is both the first and the last, so import finds the ends filled and adds
    // nothing.
    EXPECT_EQ(nav.diyalogScenes.size(), 1u);
    EXPECT_EQ(f.log.all(), std::vector<std::string>{"Array Dolu"});
    // Both ends empty: "Array Dolduruldu" is written before every entry k is filled from its path.
    nav.diyalogScenes.assign(393, {});
    // Discards the "Array Dolu" line, which all() above left unread; the next drain then shows
    // only what onImport writes.
    f.log.drain();
    nav.onImport();
    EXPECT_EQ(f.log.drain(), std::vector<std::string>{"Array Dolduruldu"});
    EXPECT_EQ(nav.diyalogScenes[392]->name(), "392");
}

}  // namespace
