#include "topics/tree_layout.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "progress/progress.h"
#include "scene/engine.h"
#include "topics/catalogue.h"

namespace topics {
namespace {

constexpr float kCellHeight = 96;  // the smallest touch target
constexpr float kGap = 8;
constexpr float kBranchDrop = 24;  // between the section row and the first row of topics
constexpr float kLine = 4;
constexpr float kMarker = 28;
constexpr scene::Color kLineColor{120, 140, 180, 255};
constexpr scene::Color kMarkerUnlearned{80, 84, 96, 255};

struct Call {
    std::string type, op;
};

scene::Node& addImage(scene::Node& parent, const char* name, scene::Rect rect, const std::string& sprite,
                      scene::Color color) {
    scene::Node& n = parent.addChild(parent.scene().makeNode(name));
    n.rect = rect;
    n.image.emplace();
    n.image->sprite = sprite;
    n.image->color = color;
    return n;
}

}  // namespace

void buildTopicTree(scene::Node& tree, const scene::YamlNode& settings, const scene::FieldContext& ctx) {
    const scene::YamlReader& r = ctx.reader;
    scene::Engine& engine = tree.scene().engine();
    const Catalogue* catalogue = engine.service<const Catalogue>();
    if (!catalogue) r.fail(settings, "topicTree needs the topic catalogue");
    scene::Component* state = nullptr;
    for (const auto& c : tree.components())
        if (c->typeName() == "indexSetET") state = c.get();
    if (!state) r.fail(settings, "topicTree must sit on the node that carries indexSetET");
    if (tree.childCount() != 0)
        r.fail(settings, "the topic nodes must be the first children of the tree node");

    std::vector<Call> extra;
    if (settings.isMapping()) {
        for (const auto& [key, value] : settings.entries()) {
            if (key != "step" && key != "select") r.fail(value, "unknown topicTree setting '" + key + "'");
        }
        if (const scene::YamlNode* select = settings.find("select")) {
            if (!select->isSequence()) r.fail(*select, "select must be a list of Type.operation");
            for (const auto& item : select->items()) {
                const std::string& call = r.text(item, "select");
                auto dot = call.find('.');
                Call c{call.substr(0, dot), dot == std::string::npos ? "" : call.substr(dot + 1)};
                const scene::ComponentType* type = engine.registry().find(c.type);
                const scene::OperationInfo* op = type ? type->operation(c.op) : nullptr;
                if (!op || op->arg != scene::ArgType::None)
                    r.fail(item, "'" + call + "' is no operation without argument");
                bool present = false;
                for (const auto& comp : tree.components()) present = present || comp->typeName() == c.type;
                if (!present) r.fail(item, "the tree node has no " + c.type + " component");
                extra.push_back(c);
            }
        }
    }

    // Groups: the root (no branch), the sections hanging from it, and the topics of each section.
    const auto& topics = catalogue->topics;
    int root = -1;
    for (size_t i = 0; i < topics.size(); ++i)
        if (topics[i].branch < 0) {
            if (root >= 0) r.fail(settings, "the catalogue has more than one root row");
            root = static_cast<int>(i);
        }
    if (root < 0) r.fail(settings, "the catalogue has no root row");
    std::vector<int> sections;
    std::map<int, std::vector<int>> members;
    for (size_t i = 0; i < topics.size(); ++i) {
        int b = topics[i].branch;
        if (b == root) sections.push_back(static_cast<int>(i));
    }
    for (size_t i = 0; i < topics.size(); ++i) {
        int b = topics[i].branch;
        if (b < 0 || b == root) continue;
        if (topics[static_cast<size_t>(b)].branch != root)
            r.fail(settings, "topic " + std::to_string(i) + " hangs from row " + std::to_string(b) +
                                 ", which is no section");
        members[b].push_back(static_cast<int>(i));
    }

    // Rows of topics that fit under the section row, then one column for the root and columns per section.
    const scene::Rect area = tree.rect;
    const float sectionTop = area.y + 16;
    const float topicTop = sectionTop + kCellHeight + kBranchDrop;
    int rows = static_cast<int>((area.y + area.h - topicTop + kGap) / (kCellHeight + kGap));
    if (rows < 1) r.fail(settings, "the tree node's rect leaves no room for topics");
    std::map<int, int> firstColumn;
    int columns = 1;
    for (int s : sections) {
        firstColumn[s] = columns;
        int n = static_cast<int>(members[s].size());
        columns += n == 0 ? 1 : (n + rows - 1) / rows;
    }
    const float pitch = area.w / static_cast<float>(columns);
    const float cellWidth = pitch - kGap;
    if (cellWidth < kCellHeight)
        r.fail(settings, "the tree does not fit its rect with touch targets of 96 pixels");

    std::vector<scene::Rect> cells(topics.size());
    cells[static_cast<size_t>(root)] = {area.x + kGap / 2, sectionTop, cellWidth, kCellHeight};
    for (int s : sections) {
        float left = area.x + static_cast<float>(firstColumn[s]) * pitch + kGap / 2;
        cells[static_cast<size_t>(s)] = {left, sectionTop, cellWidth, kCellHeight};
        const auto& list = members[s];
        for (size_t k = 0; k < list.size(); ++k) {
            float col = static_cast<float>(k / static_cast<size_t>(rows));
            float row = static_cast<float>(k % static_cast<size_t>(rows));
            cells[static_cast<size_t>(list[k])] = {left + col * pitch, topicTop + row * (kCellHeight + kGap),
                                                   cellWidth, kCellHeight};
        }
    }

    bool turkish = progress::Progress(engine.store()).language() == 1;
    scene::Handle<scene::Component> target = state->handle();
    scene::ComponentRegistry& registry = engine.registry();
    scene::DebugLog& log = engine.log();
    const float midY = sectionTop + kCellHeight / 2;
    for (size_t i = 0; i < topics.size(); ++i) {
        const Topic& t = topics[i];
        const scene::Rect cell = cells[i];
        bool isRoot = static_cast<int>(i) == root;
        bool isSection = t.branch == root;
        scene::Node& n = tree.addChild(tree.scene().makeNode(t.key));
        n.rect = cell;
        n.image.emplace();
        n.image->sprite = isRoot ? "tree-root" : isSection ? "tree-section" : "tree-topic";
        n.image->color = isRoot      ? scene::Color{70, 96, 160, 255}
                         : isSection ? scene::Color{56, 80, 130, 255}
                                     : scene::Color{44, 60, 96, 255};

        // Child 0: the link. The root draws the trunk along the section row; a section the bar over its
        // columns; a topic the stem up to the cell above it, or to its section's bar.
        scene::Rect link;
        if (isRoot) {
            float right = sections.empty() ? cell.x + cell.w : cells[static_cast<size_t>(sections.back())].x;
            link = {cell.x + cell.w, midY - kLine / 2, std::max(0.0f, right - (cell.x + cell.w)), kLine};
        } else if (isSection) {
            size_t n2 = members[static_cast<int>(i)].size();
            float blockCols =
                n2 == 0
                    ? 1
                    : static_cast<float>((n2 + static_cast<size_t>(rows) - 1) / static_cast<size_t>(rows));
            // Along the tile's lower edge, so the stems below join the section itself.
            link = {cell.x + cell.w / 2 - kLine / 2, sectionTop + kCellHeight,
                    std::max(kLine, (blockCols - 1) * pitch + kLine), kLine};
        } else {
            bool firstRow = cell.y <= topicTop + 0.5f;
            float top = firstRow ? sectionTop + kCellHeight + kLine : cell.y - kGap;
            link = {cell.x + cell.w / 2 - kLine / 2, top, kLine, cell.y - top};
        }
        addImage(n, "Link", link, "", kLineColor);

        // Child 1: the title.
        scene::Node& title = n.addChild(tree.scene().makeNode("Title"));
        // Under the marker's row the title has the tile's whole width, which long single words need.
        title.rect = {cell.x + 6, cell.y + kMarker + 6, cell.w - 12, cell.h - kMarker - 12};
        title.label.emplace();
        title.label->setText(turkish ? t.nameTr : t.nameEn);
        title.label->setColor({255, 255, 255, 255});
        title.label->setMaxSize(isRoot || isSection ? 22 : 20);

        // Child 2: the learned marker, painted green by the tree refresh.
        addImage(n, "Learned", {cell.x + cell.w - kMarker - 4, cell.y + 4, kMarker, kMarker}, "tree-learned",
                 kMarkerUnlearned);

        n.button.emplace();
        int index = static_cast<int>(i);
        n.button->onClick.attach({target, "setEt", [target, index, &registry, &log](const scene::Arg&) {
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
            n.button->onClick.attach({h, op, [h, op, &registry, &log](const scene::Arg&) {
                                          if (auto* comp = h.get()) {
                                              std::string err = registry.invoke(*comp, op, {});
                                              if (!err.empty()) log.write("topicTree: " + err);
                                          }
                                      }});
        }
    }
}

}  // namespace topics
