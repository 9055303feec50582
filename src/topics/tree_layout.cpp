#include "topics/tree_layout.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "progress/progress.h"
#include "scene/engine.h"
#include "topics/TopicTileAhead.h"
#include "topics/catalogue.h"

namespace topics {
namespace {

// Tiles are laid out at a size a phone shows legibly; the tree scrolls sideways when it is wider than the
// screen.
constexpr float kCellWidth = 400;
constexpr float kCellHeight = 140;
constexpr float kGap = 20;         // between tiles; the stems run in the gaps
constexpr float kBranchDrop = 32;  // between the section row and the first row of topics
constexpr float kMargin = 16;
constexpr float kLine = 4;
constexpr float kMarker = 28;
constexpr float kTitleSize = 36;
constexpr float kSectionTitleSize = 40;
constexpr scene::Color kLineColor{120, 140, 180, 255};
constexpr scene::Color kMarkerUnlearned{80, 84, 96, 255};

struct Call {
    std::string type, op;
};

// The root row, the sections that hang from it, and the topics of each section in catalogue order.
struct Groups {
    int root = -1;
    std::vector<int> sections;
    std::map<int, std::vector<int>> members;
};

// Where each tile goes and how its connector runs.
struct Layout {
    std::vector<scene::Rect> cells;
    std::vector<scene::Rect> links;  // child 0: the trunk, a section's bar, or a topic's stem in the gap
    std::vector<scene::Rect> stubs;  // a topic's short line from its stem into the tile; empty otherwise
    float contentRight = 0;
};

scene::Node& addImage(scene::Node& parent, const char* name, scene::Rect rect, const std::string& sprite,
                      scene::Color color) {
    scene::Node& n = parent.addChild(parent.scene().makeNode(name));
    n.setRect(rect);
    n.image.emplace();
    n.image->sprite = sprite;
    n.image->color = color;
    return n;
}

scene::Component* treeState(scene::Node& tree, const scene::YamlNode& settings, const scene::YamlReader& r) {
    scene::Component* state = nullptr;
    for (const auto& c : tree.components())
        if (c->typeName() == "indexSetET") state = c.get();
    if (!state) r.fail(settings, "topicTree must sit on the node that carries indexSetET");
    if (tree.childCount() != 0)
        r.fail(settings, "the topic nodes must be the first children of the tree node");
    return state;
}

// The `select` setting: no-argument operations of the tree node's components, run after a tile's setEt.
std::vector<Call> readSelectCalls(scene::Node& tree, const scene::YamlNode& settings,
                                  const scene::YamlReader& r) {
    std::vector<Call> calls;
    if (!settings.isMapping()) return calls;
    for (const auto& [key, value] : settings.entries()) {
        if (key != "step" && key != "select" && key != "detail")
            r.fail(value, "unknown topicTree setting '" + key + "'");
    }
    const scene::YamlNode* select = settings.find("select");
    if (!select) return calls;
    if (!select->isSequence()) r.fail(*select, "select must be a list of Type.operation");
    scene::ComponentRegistry& registry = tree.scene().engine().registry();
    for (const auto& item : select->items()) {
        const std::string& call = r.text(item, "select");
        auto dot = call.find('.');
        Call c{call.substr(0, dot), dot == std::string::npos ? "" : call.substr(dot + 1)};
        const scene::ComponentType* type = registry.find(c.type);
        const scene::OperationInfo* op = type ? type->operation(c.op) : nullptr;
        if (!op || op->arg != scene::ArgType::None)
            r.fail(item, "'" + call + "' is no operation without argument");
        bool present = false;
        for (const auto& comp : tree.components()) present = present || comp->typeName() == c.type;
        if (!present) r.fail(item, "the tree node has no " + c.type + " component");
        calls.push_back(c);
    }
    return calls;
}

Groups groupTopics(const std::vector<Topic>& topics, const scene::YamlNode& settings,
                   const scene::YamlReader& r) {
    Groups g;
    for (size_t i = 0; i < topics.size(); ++i)
        if (topics[i].branch < 0) {
            if (g.root >= 0) r.fail(settings, "the catalogue has more than one root row");
            g.root = static_cast<int>(i);
        }
    if (g.root < 0) r.fail(settings, "the catalogue has no root row");
    for (size_t i = 0; i < topics.size(); ++i)
        if (topics[i].branch == g.root) g.sections.push_back(static_cast<int>(i));
    for (size_t i = 0; i < topics.size(); ++i) {
        int b = topics[i].branch;
        if (b < 0 || b == g.root) continue;
        if (topics[static_cast<size_t>(b)].branch != g.root)
            r.fail(settings, "topic " + std::to_string(i) + " hangs from row " + std::to_string(b) +
                                 ", which is no section");
        g.members[b].push_back(static_cast<int>(i));
    }
    return g;
}

// The root at the top left, the sections along the top, each section's topics in columns under it, as many
// rows as the area's height holds. Each topic's stem runs down the gap left of its column, from its section's
// bar to the middle of the tile, so a tile is joined to its section whichever tiles above it are shown.
Layout layoutCells(const Groups& g, size_t count, scene::Rect area, const scene::YamlNode& settings,
                   const scene::YamlReader& r) {
    const float pitchX = kCellWidth + kGap, pitchY = kCellHeight + kGap;
    const float sectionTop = area.y + kMargin;
    const float sectionBottom = sectionTop + kCellHeight;
    const float topicTop = sectionBottom + kBranchDrop;
    const int rows = static_cast<int>((area.y + area.h - kMargin - topicTop + kGap) / pitchY);
    if (rows < 1) r.fail(settings, "the tree node's rect leaves no room for topics");

    Layout l;
    l.cells.resize(count);
    l.links.resize(count);
    l.stubs.resize(count);
    auto column = [&](int c) { return area.x + kMargin + static_cast<float>(c) * pitchX; };
    const size_t root = static_cast<size_t>(g.root);
    l.cells[root] = {column(0), sectionTop, kCellWidth, kCellHeight};
    int next = 1;
    for (int s : g.sections) {
        const auto& list = g.members.at(s);
        int blockColumns = list.empty() ? 1 : (static_cast<int>(list.size()) + rows - 1) / rows;
        const float left = column(next);
        l.cells[static_cast<size_t>(s)] = {left, sectionTop, kCellWidth, kCellHeight};
        // The bar along the section's lower edge reaches the stem of its last column.
        const float firstStem = left - kGap / 2 - kLine / 2;
        const float lastStem = firstStem + static_cast<float>(blockColumns - 1) * pitchX;
        l.links[static_cast<size_t>(s)] = {firstStem, sectionBottom - kLine,
                                           std::max(lastStem + kLine, left + kCellWidth / 2) - firstStem,
                                           kLine};
        for (size_t k = 0; k < list.size(); ++k) {
            float col = static_cast<float>(k / static_cast<size_t>(rows));
            float row = static_cast<float>(k % static_cast<size_t>(rows));
            scene::Rect cell{left + col * pitchX, topicTop + row * pitchY, kCellWidth, kCellHeight};
            size_t t = static_cast<size_t>(list[k]);
            l.cells[t] = cell;
            float stemX = firstStem + col * pitchX;
            float midY = cell.y + cell.h / 2;
            l.links[t] = {stemX, sectionBottom - kLine, kLine, midY + kLine / 2 - (sectionBottom - kLine)};
            l.stubs[t] = {stemX, midY - kLine / 2, cell.x - stemX, kLine};
        }
        next += blockColumns;
    }
    // The trunk along the section row, from the root to the last section.
    const scene::Rect rc = l.cells[root];
    float trunkEnd = g.sections.empty() ? rc.x + rc.w : l.cells[static_cast<size_t>(g.sections.back())].x;
    l.links[root] = {rc.x + rc.w, rc.y + rc.h / 2 - kLine / 2, std::max(0.f, trunkEnd - (rc.x + rc.w)),
                     kLine};
    l.contentRight = column(next) - kGap + kMargin;
    return l;
}

// A tap on a tile selects its topic, then runs the `select` calls.
void attachSelect(scene::Node& tile, int index, scene::Component& state, const std::vector<Call>& extra,
                  scene::Node& tree) {
    scene::Engine& engine = tree.scene().engine();
    scene::ComponentRegistry& registry = engine.registry();
    scene::DebugLog& log = engine.log();
    scene::Handle<scene::Component> target = state.handle();
    tile.button.emplace();
    tile.button->onClick.attach({target, "setEt", [target, index, &registry, &log](const scene::Arg&) {
                                     if (auto* c = target.get()) {
                                         std::string err = registry.invoke(*c, "setEt", index);
                                         if (!err.empty()) log.write("topicTree: " + err);
                                     }
                                 }});
    for (const Call& c : extra) {
        scene::Component* receiver = nullptr;
        for (const auto& comp : tree.components())
            if (comp->typeName() == c.type) receiver = comp.get();
        scene::Handle<scene::Component> h = receiver->handle();
        std::string op = c.op;
        tile.button->onClick.attach({h, op, [h, op, &registry, &log](const scene::Arg&) {
                                         if (auto* comp = h.get()) {
                                             std::string err = registry.invoke(*comp, op, {});
                                             if (!err.empty()) log.write("topicTree: " + err);
                                         }
                                     }});
    }
}

// Child 0 the connector, child 1 the title, child 2 the learned marker, child 3 a topic's stub.
scene::Node& addTile(scene::Node& tree, const Topic& t, size_t i, const Layout& l, bool isRoot,
                     bool isSection, bool turkish) {
    const scene::Rect cell = l.cells[i];
    scene::Node& n = tree.addChild(tree.scene().makeNode(t.key));
    n.setRect(cell);
    n.image.emplace();
    n.image->sprite = isRoot ? "tree-root" : isSection ? "tree-section" : "tree-topic";
    n.image->color = isRoot      ? scene::Color{70, 96, 160, 255}
                     : isSection ? scene::Color{56, 80, 130, 255}
                                 : scene::Color{44, 60, 96, 255};
    addImage(n, "Link", l.links[i], "", kLineColor);

    scene::Node& title = n.addChild(tree.scene().makeNode("Title"));
    // Under the marker's row the title has the tile's whole width, which long single words need.
    title.setRect({cell.x + 10, cell.y + kMarker + 4, cell.w - 20, cell.h - kMarker - 10});
    title.label.emplace();
    title.label->setText(turkish ? t.nameTr : t.nameEn);
    title.label->setColor({255, 255, 255, 255});
    title.label->setMaxSize(isRoot || isSection ? kSectionTitleSize : kTitleSize);

    addImage(n, "Learned", {cell.x + cell.w - kMarker - 6, cell.y + 6, kMarker, kMarker}, "tree-learned",
             kMarkerUnlearned);
    if (l.stubs[i].w > 0) addImage(n, "Stub", l.stubs[i], "", kLineColor);
    return n;
}

}  // namespace

void buildTopicTree(scene::Node& tree, const scene::YamlNode& settings, const scene::FieldContext& ctx) {
    const scene::YamlReader& r = ctx.reader;
    scene::Engine& engine = tree.scene().engine();
    const Catalogue* catalogue = engine.service<const Catalogue>();
    if (!catalogue) r.fail(settings, "topicTree needs the topic catalogue");
    scene::Component* state = treeState(tree, settings, r);
    std::vector<Call> extra = readSelectCalls(tree, settings, r);
    const auto& topics = catalogue->topics;
    Groups groups = groupTopics(topics, settings, r);
    Layout layout = layoutCells(groups, topics.size(), tree.rect(), settings, r);

    // The `detail` setting: the panel a tap opens, told of the topic as the tile is pressed.
    const scene::YamlNode* detailPath = settings.isMapping() ? settings.find("detail") : nullptr;
    scene::Node* detail = detailPath ? &ctx.resolve(*detailPath) : nullptr;

    bool turkish = progress::Progress(engine).language() == 1;
    for (size_t i = 0; i < topics.size(); ++i) {
        bool isRoot = static_cast<int>(i) == groups.root;
        bool isSection = topics[i].branch == groups.root;
        scene::Node& tile = addTile(tree, topics[i], i, layout, isRoot, isSection, turkish);
        attachSelect(tile, static_cast<int>(i), *state, extra, tree);
        if (detail) {
            TopicTileAhead* ahead = tile.attach<TopicTileAhead>();
            ahead->topic = static_cast<int>(i);
            ahead->detail = detail->handle();
        }
    }
    // Wider than its rect: the learner scrolls sideways.
    tree.scroll.emplace();
    tree.scroll->limitX = std::min(0.f, tree.rect().x + tree.rect().w - layout.contentRight);
}

}  // namespace topics
