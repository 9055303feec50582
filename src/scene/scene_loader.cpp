/*
 * Turns scene YAML into a node tree in two passes. The first walks the file, its includes and its
 * template instances, builds nodes, widgets and components, and queues what may refer to other
 * nodes: component fields, event bindings and import steps. finish() then works through those
 * queues on the complete tree and calls onImport on the components. The scene stays in building
 * mode meanwhile, so lifecycle hooks wait for a later activateAll(). Queue entries point into
 * parsed documents, which the Loader owns and must keep until finish() is done.
 */
#include "scene/scene_loader.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>

#include "scene/anchors.h"
#include "scene/engine.h"
#include "scene/registry.h"
#include "scene/scroll.h"
#include "scene/yaml.h"

namespace scene {
namespace {

// Bounds a single instances entry; the total across nested templates is bounded in addNode().
constexpr size_t kMaxInstances = 10000;
constexpr int kMaxIncludeDepth = 8;

// A new node key must be listed here as well as read in applySpec() or widgets(). "include" and
// "instances" are absent because buildChildren() handles such items itself, so a template body or
// an override that has one at its top is refused.
const std::set<std::string> kNodeKeys = {
    "name",   "tag",      "active", "rect",     "position",   "euler",      "label",   "text",
    "image",  "button",   "slider", "input",    "components", "children",   "import",  "body",
    "sprite", "animator", "toggle", "dropdown", "scrollbar",  "scrollView", "anchors", "prepare"};

class Loader {
public:
    // Both references are kept, so the engine and the scene must outlive the loader.
    Loader(Engine& engine, Scene& scene) : engine_(engine), scene_(scene) {}

    // A top-level or included file: the same keys and checks either way; its nodes go under `parent`.
    void loadDocument(Node& parent, const YamlNode& doc, const std::string& file, const std::string& dir,
                      int depth) {
        // The reader carries the file name for error messages. Code after a fail() throughout this
        // class relies on it not returning.
        YamlReader r{file};
        if (!doc.isMapping()) r.fail(doc, "a scene file must be a mapping with 'nodes'");
        for (const auto& [key, value] : doc.entries()) {
            if (key != "nodes" && key != "templates") r.fail(value, "unknown top-level key '" + key + "'");
        }
        // Templates are entered before the nodes are built, so nodes may use those of their own
        // file wherever they stand in it. The table is shared by all files of the scene: an
        // included file sees the templates entered before it, and a later one of the same name
        // replaces the earlier.
        if (const YamlNode* t = doc.find("templates")) {
            if (!t->isMapping()) r.fail(*t, "'templates' must be a mapping of name to node");
            for (const auto& [name, desc] : t->entries()) templates_[name] = {&desc, file};
        }
        const YamlNode& nodes = r.require(doc, "nodes");
        buildChildren(parent, nodes, file, dir, depth);
    }

    // Second pass: references can point anywhere in the tree now that it is complete.
    void finish() {
        // The order matters: fields, then bindings, then import steps, then onImport, so that
        // import steps and onImport find the fields set and the events bound.
        for (auto& f : fields_) {
            FieldContext ctx{YamlReader{f.file}, scene_};
            Component* c = f.component.get();
            f.info->set(*c, *f.value, ctx);
        }
        for (auto& b : bindings_) resolveBinding(b);
        for (auto& step : imports_) {
            Node* n = step.node.get();
            FieldContext ctx{YamlReader{step.file}, scene_};
            (*step.run)(*n, *step.settings, ctx);
        }
        // Building mode is still on, so a component hears onImport before its onCreate.
        scene_.forEachNode([](Node& n) {
            for (const auto& c : n.components()) c->onImport();
        });
    }

    // Loaded documents must outlive the deferred work that points into them.
    std::vector<std::unique_ptr<YamlNode>> documents;

private:
    // `desc` points into a loaded document; `file` is the one that defined the template, so errors
    // in its body name that file and not the one instancing it.
    struct Template {
        const YamlNode* desc;
        std::string file;
    };
    // A field value waiting for finish(), since it may name a node that is built later.
    struct DeferredField {
        Handle<Component> component;
        const FieldInfo* info;
        const YamlNode* value;
        std::string file;
    };
    // `event` points into a widget held by the node. The widget must therefore stay in place until
    // finish(), which is why widgets() reuses an existing widget instead of emplacing it again.
    struct DeferredBinding {
        NodeRef node;
        Event* event;
        const YamlNode* desc;
        std::string file;
        // The type of value the event passes along, checked against the operation in
        // resolveBinding().
        ArgType eventArg;
    };
    // `settings` may point at a copy made by instanced() rather than into the file's own document;
    // both live in `documents`.
    struct DeferredImport {
        NodeRef node;
        const ComponentRegistry::ImportStep* run;
        const YamlNode* settings;
        std::string file;
    };

    // Goes through the items in file order, which becomes the order of the children. An include or
    // instances item makes no node for itself: its nodes go straight under `parent`, at its place
    // in the list.
    void buildChildren(Node& parent, const YamlNode& list, const std::string& file, const std::string& dir,
                       int depth) {
        YamlReader r{file};
        if (!list.isSequence()) r.fail(list, "expected a list of nodes");
        for (const auto& item : list.items()) {
            if (!item.isMapping()) r.fail(item, "a node must be a mapping");
            if (const YamlNode* inc = item.find("include")) {
                include(parent, r.text(*inc, "include"), *inc, file, dir, depth);
            } else if (const YamlNode* inst = item.find("instances")) {
                instances(parent, item, *inst, file, dir, depth);
            } else {
                Node& n = addNode(parent, item, r);
                // Without an index, "{i}" outside a template stays as written.
                applySpec(n, item, file, dir, depth, nullptr);
            }
        }
    }

    void include(Node& parent, const std::string& rel, const YamlNode& at, const std::string& file,
                 const std::string& dir, int depth) {
        YamlReader r{file};
        std::string path = relativeFile(rel, at, r, dir, depth);
        // Documents are held through unique_ptr so that their addresses stay the same when the
        // vector grows; queued work and templates_ point into them.
        documents.push_back(std::make_unique<YamlNode>(loadYamlFile(path)));
        // The included file's own directory is passed on, so its includes are looked up from
        // there.
        loadDocument(parent, *documents.back(), path, std::filesystem::path(path).parent_path().string(),
                     depth + 1);
    }

    // Makes `count` nodes from a template and applies the overrides to each after the template
    // body. The count, the override keys and the recursion are checked before the first node is
    // made. A count of 0 is accepted and makes none.
    void instances(Node& parent, const YamlNode& item, const YamlNode& inst, const std::string& file,
                   const std::string& dir, int depth) {
        YamlReader r{file};
        for (const auto& [key, value] : item.entries())
            if (key != "instances" && key != "overrides")
                r.fail(value, "unknown key '" + key + "' beside instances");
        const std::string& name = r.text(r.require(inst, "template"), "template");
        auto t = templates_.find(name);
        if (t == templates_.end()) r.fail(inst, "no template named '" + name + "'");
        long long count = r.integer(r.require(inst, "count"), "count");
        if (count < 0 || static_cast<size_t>(count) > kMaxInstances)
            r.fail(inst, "count must lie between 0 and 10000");
        // Overrides: a mapping of index to node keys, or a list of such mappings and {include: FILE} entries
        // whose files hold such a mapping; several overrides of one index apply in order.
        std::vector<std::pair<const YamlNode*, std::string>> blocks;
        if (const YamlNode* o = item.find("overrides")) {
            if (o->isMapping()) {
                blocks.emplace_back(o, file);
            } else if (o->isSequence()) {
                for (const auto& b : o->items()) {
                    if (const YamlNode* inc = b.isMapping() ? b.find("include") : nullptr) {
                        std::string path = relativeFile(r.text(*inc, "include"), *inc, r, dir, depth);
                        documents.push_back(std::make_unique<YamlNode>(loadYamlFile(path)));
                        blocks.emplace_back(documents.back().get(), path);
                    } else {
                        blocks.emplace_back(&b, file);
                    }
                }
            } else {
                r.fail(*o, "overrides must map an index to node keys");
            }
        }
        for (const auto& [block, blockFile] : blocks) {
            YamlReader br{blockFile};
            if (!block->isMapping()) br.fail(*block, "overrides must map an index to node keys");
            for (const auto& [k, v] : block->entries()) {
                long long idx = -1;
                // The index must be written in its plain form: with a count of 3, "2" passes while
                // "3", "-1" and "02" fail. The loop below looks overrides up by std::to_string(i),
                // so "02" would otherwise be ignored without a word.
                auto [p, ec] = std::from_chars(k.data(), k.data() + k.size(), idx);
                if (ec != std::errc() || p != k.data() + k.size() || idx < 0 || idx >= count ||
                    std::to_string(idx) != k)
                    br.fail(v, "override '" + k + "' names no instance");
            }
        }
        // A template that instances itself, directly or through others, would never end.
        if (std::find(expanding_.begin(), expanding_.end(), name) != expanding_.end()) {
            std::string chain;
            for (const auto& e : expanding_) chain += e + " -> ";
            r.fail(inst, "the template '" + name + "' instances itself (" + chain + name + ")");
        }
        expanding_.push_back(name);
        for (long long i = 0; i < count; ++i) {
            Node& n = addNode(parent, inst, r);
            std::string index = std::to_string(i);
            // The index is passed for the template body, so "{i}" becomes 0, 1, 2 and so on.
            applySpec(n, *t->second.desc, t->second.file, dir, depth, &index);
            for (const auto& [block, blockFile] : blocks) {
                // An override sets the keys it names over the template's values, but its
                // components and children are added to those the template made. No index is
                // passed, so "{i}" in an override is not replaced.
                if (const YamlNode* o = block->find(index)) applySpec(n, *o, blockFile, dir, depth, nullptr);
            }
        }
        // Taken off again so that later items may instance the same template.
        expanding_.pop_back();
    }

    // Every node the file builds goes through here, so that templates of templates cannot grow without end.
    Node& addNode(Node& parent, const YamlNode& at, const YamlReader& r) {
        // Counts over the whole scene, not per entry: three templates nested with a count of 100
        // each ask for 100 + 10,000 + 1,000,000 nodes, though each count is within its own limit.
        if (++built_ > kMaxSceneNodes)
            r.fail(at, "the scene would build more than " + std::to_string(kMaxSceneNodes) + " nodes");
        return parent.addChild(scene_.makeNode(""));
    }

    static std::string relativeFile(const std::string& rel, const YamlNode& at, const YamlReader& r,
                                    const std::string& dir, int depth) {
        // The top file has depth 0 and each include adds one, so a file at depth 8 can include
        // nothing more. This is also what ends a file that includes itself.
        if (depth >= kMaxIncludeDepth) r.fail(at, "includes nested deeper than 8 files");
        // Two dots in a row are refused wherever they stand, so a name such as "a..b" fails too.
        if (rel.empty() || rel.find("..") != std::string::npos || rel[0] == '/')
            r.fail(at, "an include must name a file beside or below this one");
        return (std::filesystem::path(dir) / rel).string();
    }

    static std::string substitute(const std::string& s, const std::string* index) {
        if (!index) return s;
        std::string out = s;
        // The search goes on behind the inserted index: with index 12, "slot{i}_{i}" becomes
        // "slot12_12".
        for (size_t p = out.find("{i}"); p != std::string::npos; p = out.find("{i}", p + index->size())) {
            out.replace(p, 3, *index);
        }
        return out;
    }

    // Values inside templates may carry "{i}": such scalars are copied with the index in; the copies are kept
    // alive with the documents.
    const YamlNode& instanced(const YamlNode& value, const std::string* index) {
        // A value without a marker is returned as it is, saving a copy and a second parse. Either
        // way the reference stays good as long as the loader, so it may be queued.
        if (!index || !containsMarker(value)) return value;
        documents.push_back(std::make_unique<YamlNode>(parseYaml(renderWithIndex(value, *index), "")));
        return *documents.back();
    }
    // Looks at scalars at any depth but not at mapping keys, which renderWithIndex() also leaves
    // unreplaced.
    static bool containsMarker(const YamlNode& n) {
        if (n.isScalar()) return n.scalar().find("{i}") != std::string::npos;
        for (const auto& i : n.items())
            if (containsMarker(i)) return true;
        for (const auto& [k, v] : n.entries())
            if (containsMarker(v)) return true;
        return false;
    }
    // Flow-style YAML of a node with "{i}" replaced, for re-parsing; keeps scalar types by quoting only
    // what was quoted.
    static std::string renderWithIndex(const YamlNode& n, const std::string& index) {
        switch (n.kind()) {
            case YamlNode::Kind::Null:
                return "null";
            case YamlNode::Kind::Scalar: {
                std::string s = substitute(n.scalar(), &index);
                // For index 3, a plain {i} inside a value such as item{i} is written back
                // unquoted, while a quoted "{i}" comes back as "3" in quotes and is still read as
                // text.
                return n.plain() ? s : jsonString(s);
            }
            case YamlNode::Kind::Sequence: {
                std::string out = "[";
                for (size_t i = 0; i < n.items().size(); ++i)
                    out += (i ? ", " : "") + renderWithIndex(n.items()[i], index);
                return out + "]";
            }
            case YamlNode::Kind::Mapping: {
                std::string out = "{";
                bool first = true;
                for (const auto& [k, v] : n.entries()) {
                    // Keys are written quoted, so a colon or comma inside one cannot break the
                    // flow mapping.
                    out += (first ? "" : ", ") + jsonString(k) + ": " + renderWithIndex(v, index);
                    first = false;
                }
                return out + "}";
            }
        }
        return "null";
    }

    // Applies a node description to a node that exists already. It may run several times on one
    // node, first for the template and then for each override, so keys that are absent leave the
    // node as it is. The steps depend on their order: the rect is set before the anchors and body
    // that read it, and children are built before the scroll view that names them. `index` is set
    // only for a template body.
    void applySpec(Node& n, const YamlNode& desc, const std::string& file, const std::string& dir, int depth,
                   const std::string* index) {
        YamlReader r{file};
        if (!desc.isMapping()) r.fail(desc, "a node must be a mapping");
        // Checked before the node is touched, so a misspelt key stops the load instead of being
        // ignored.
        for (const auto& [key, value] : desc.entries()) {
            if (!kNodeKeys.contains(key)) r.fail(value, "unknown node key '" + key + "'");
        }
        if (const YamlNode* v = desc.find("name")) n.setName(substitute(r.text(*v, "name"), index));
        if (const YamlNode* v = desc.find("tag")) n.setTag(substitute(r.text(*v, "tag"), index));
        if (const YamlNode* v = desc.find("active")) n.setActive(r.boolean(*v, "active"));
        if (const YamlNode* v = desc.find("prepare")) n.prepare = r.boolean(*v, "prepare");
        if (const YamlNode* v = desc.find("rect")) {
            auto f = numbers(*v, 4, r, "rect");
            n.setRect({f[0], f[1], f[2], f[3]});
        }
        if (const YamlNode* v = desc.find("position")) {
            auto f = numbers(*v, 3, r, "position");
            n.position = {f[0], f[1], f[2]};
        }
        if (const YamlNode* v = desc.find("euler")) {
            auto f = numbers(*v, 3, r, "euler");
            n.rotation = Quaternion::fromEuler(f[0], f[1], f[2]);
        }
        widgets(n, desc, r, index);
        if (const YamlNode* v = desc.find("body")) {
            // Only a new body is fitted to the rect; an override adjusts the settings the template
            // gave it.
            if (!n.body) n.body.emplace().settings.fitTo(n.rect());
            readBodySettings(n.body->settings, *v, r);
        }
        if (const YamlNode* v = desc.find("sprite")) {
            readSpriteRenderer(n.sprite ? *n.sprite : n.sprite.emplace(), instanced(*v, index), r);
        }
        if (const YamlNode* v = desc.find("animator")) {
            readAnimator(n.animator ? *n.animator : n.animator.emplace(engine_.clock()), instanced(*v, index),
                         r);
        }
        if (const YamlNode* list = desc.find("components")) {
            if (!list->isSequence()) r.fail(*list, "components must be a list");
            // Fields are queued with pointers into the description, so it has to be the lasting
            // copy from instanced().
            for (const auto& c : list->items()) component(n, instanced(c, index), file);
        }
        if (const YamlNode* kids = desc.find("children")) {
            // The whole list gets this instance's index at once and is then built without one: in
            // instance 2, a child named "slot{i}" becomes "slot2" at whatever depth. A template
            // instanced further down has its own body, which takes the index of that inner run.
            if (index) {
                buildChildren(n, instanced(*kids, index), file, dir, depth);
            } else {
                buildChildren(n, *kids, file, dir, depth);
            }
        }
        if (const YamlNode* w = desc.find("scrollView")) scrollView(n, *w, r);
        if (const YamlNode* imp = desc.find("import")) {
            // The import is either a bare step name or a mapping with "step" and further settings.
            // The name is looked up now, so an unknown one fails before any step has run; the step
            // itself waits for finish().
            const YamlNode& settings = instanced(*imp, index);
            const std::string& stepName = settings.isMapping() ? r.text(r.require(settings, "step"), "step")
                                                               : r.text(settings, "import");
            const auto* step = engine_.registry().importStep(stepName);
            if (!step) r.fail(*imp, "unknown import step '" + stepName + "'");
            imports_.push_back({n.handle(), step, &settings, file});
        }
    }

    static std::vector<float> numbers(const YamlNode& v, size_t count, const YamlReader& r,
                                      const char* what) {
        // The length must match exactly, so callers can index the result without checking.
        if (!v.isSequence() || v.items().size() != count)
            r.fail(v, std::string(what) + " must be a list of " + std::to_string(count) + " numbers");
        std::vector<float> out;
        for (const auto& i : v.items()) out.push_back(static_cast<float>(r.number(i, what)));
        return out;
    }

    static Color color(const YamlNode& v, const YamlReader& r) { return readColor(v, r); }

    static float unitNumber(const YamlNode& v, const YamlReader& r, const char* what) {
        double d = r.number(v, what);
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(d >= 0 && d <= 1)) r.fail(v, std::string(what) + " must lie from 0 to 1");
        return static_cast<float>(d);
    }

    // Each block creates its widget on first use and reuses it afterwards, so an override can
    // change a label's color and keep its text. The same reuse keeps the event pointers queued by
    // bindings() pointing at a live widget. Unknown keys inside a widget are refused by
    // onlyKeys().
    void widgets(Node& n, const YamlNode& desc, const YamlReader& r, const std::string* index) {
        if (const YamlNode* w = desc.find("label")) {
            r.onlyKeys(*w, {"text", "color", "maxSize"}, "label");
            auto& l = n.label ? *n.label : n.label.emplace();
            if (const YamlNode* v = w->find("text")) l.setText(substitute(r.text(*v, "text"), index));
            if (const YamlNode* v = w->find("color")) l.setColor(color(*v, r));
            if (const YamlNode* v = w->find("maxSize"))
                l.setMaxSize(static_cast<float>(r.number(*v, "maxSize")));
        }
        if (const YamlNode* w = desc.find("text")) {
            r.onlyKeys(*w, {"text", "color", "size"}, "text");
            auto& t = n.text ? *n.text : n.text.emplace();
            if (const YamlNode* v = w->find("text")) t.text = substitute(r.text(*v, "text"), index);
            if (const YamlNode* v = w->find("color")) t.color = color(*v, r);
            if (const YamlNode* v = w->find("size")) t.size = static_cast<float>(r.number(*v, "size"));
        }
        if (const YamlNode* w = desc.find("image")) {
            r.onlyKeys(*w, {"sprite", "color"}, "image");
            auto& i = n.image ? *n.image : n.image.emplace();
            if (const YamlNode* v = w->find("sprite")) i.sprite = substitute(r.text(*v, "sprite"), index);
            if (const YamlNode* v = w->find("color")) i.color = color(*v, r);
        }
        if (const YamlNode* w = desc.find("button")) {
            r.onlyKeys(*w, {"onClick"}, "button");
            auto& b = n.button ? *n.button : n.button.emplace();
            // Bindings add up: an override with its own onClick joins the template's, it does not
            // replace it. The list goes through instanced() because its entries are kept until
            // finish().
            if (const YamlNode* v = w->find("onClick"))
                bindings(n, b.onClick, instanced(*v, index), r, ArgType::None);
        }
        if (const YamlNode* w = desc.find("slider")) {
            r.onlyKeys(*w, {"value", "min", "max", "onChange"}, "slider");
            auto& s = n.slider ? *n.slider : n.slider.emplace();
            if (const YamlNode* v = w->find("min")) s.min = static_cast<float>(r.number(*v, "min"));
            if (const YamlNode* v = w->find("max")) s.max = static_cast<float>(r.number(*v, "max"));
            if (const YamlNode* v = w->find("value")) s.value = static_cast<float>(r.number(*v, "value"));
            if (const YamlNode* v = w->find("onChange"))
                bindings(n, s.onChange, instanced(*v, index), r, ArgType::Float);
        }
        if (const YamlNode* w = desc.find("scrollbar")) {
            r.onlyKeys(*w, {"value", "size", "vertical", "onChange"}, "scrollbar");
            auto& b = n.scrollbar ? *n.scrollbar : n.scrollbar.emplace();
            if (const YamlNode* v = w->find("value")) b.value = unitNumber(*v, r, "value");
            if (const YamlNode* v = w->find("size")) b.size = unitNumber(*v, r, "size");
            if (const YamlNode* v = w->find("vertical")) b.vertical = r.boolean(*v, "vertical");
            if (const YamlNode* v = w->find("onChange"))
                bindings(n, b.onChange, instanced(*v, index), r, ArgType::Float);
        }
        if (const YamlNode* w = desc.find("anchors")) {
            r.onlyKeys(*w, {"anchorMin", "anchorMax", "offsetMin", "offsetMax"}, "anchors");
            // Reads a pair of numbers, or gives back the value in force when the key is absent, so
            // an override may move a single corner.
            auto point = [&](const char* key, Vec2 fallback) {
                const YamlNode* v = w->find(key);
                if (!v) return fallback;
                auto f = numbers(*v, 2, r, key);
                return Vec2{f[0], f[1]};
            };
            // Starts from the node's present anchors. The parent's rect and widgets are already in
            // place, since applySpec() builds children after them.
            Anchors a = n.anchors.value_or(Anchors{});
            a.anchorMin = point("anchorMin", a.anchorMin);
            a.anchorMax = point("anchorMax", a.anchorMax);
            // Without offsets the widget keeps the place its rect gives it now.
            if (!w->find("offsetMin") && !w->find("offsetMax"))
                a = anchorsKeeping(n.rect(), anchorParentRect(n), a.anchorMin, a.anchorMax);
            // With neither offset given, these keep the values just worked out from the rect; with
            // one given, the other keeps its earlier value.
            a.offsetMin = point("offsetMin", a.offsetMin);
            a.offsetMax = point("offsetMax", a.offsetMax);
            n.anchors = a;
            // Laid out at once, because applySpec() reads n.rect() right after the widgets to fit
            // a new body.
            layOut(n);
        }
        if (const YamlNode* w = desc.find("toggle")) {
            r.onlyKeys(*w, {"isOn", "onChange"}, "toggle");
            auto& t = n.toggle ? *n.toggle : n.toggle.emplace();
            if (const YamlNode* v = w->find("isOn")) t.isOn = r.boolean(*v, "isOn");
            if (const YamlNode* v = w->find("onChange"))
                bindings(n, t.onChange, instanced(*v, index), r, ArgType::Int);
        }
        if (const YamlNode* w = desc.find("dropdown")) {
            r.onlyKeys(*w, {"options", "value", "onChange"}, "dropdown");
            auto& d = n.dropdown ? *n.dropdown : n.dropdown.emplace();
            // Options are read before the value, which is checked against them: with three
            // options, 0 to 2 pass and 3 fails. A new list replaces the old one, and an override
            // that gives just a value is checked against the template's options.
            if (const YamlNode* v = w->find("options")) {
                if (!v->isSequence()) r.fail(*v, "options must be a list of texts");
                d.options.clear();
                for (const auto& o : v->items()) d.options.push_back(r.text(o, "an option"));
            }
            if (const YamlNode* v = w->find("value")) {
                long long k = r.integer(*v, "value");
                if (k < 0 || k >= static_cast<long long>(d.options.size()))
                    r.fail(*v, "value must be the index of one of the options");
                d.value = static_cast<int>(k);
            }
            if (const YamlNode* v = w->find("onChange"))
                bindings(n, d.onChange, instanced(*v, index), r, ArgType::Int);
            showChoice(n);
        }
        if (const YamlNode* w = desc.find("input")) {
            r.onlyKeys(*w, {"text", "multiLine", "onSubmit"}, "input");
            auto& i = n.input ? *n.input : n.input.emplace();
            if (const YamlNode* v = w->find("text")) i.text = r.text(*v, "text");
            if (const YamlNode* v = w->find("multiLine")) i.multiLine = r.boolean(*v, "multiLine");
            if (const YamlNode* v = w->find("onSubmit"))
                bindings(n, i.onSubmit, instanced(*v, index), r, ArgType::String);
        }
    }

    // Links a scroll view to its content and scrollbars, children named in the file; after the children
    // exist.
    static void scrollView(Node& n, const YamlNode& w, const YamlReader& r) {
        r.onlyKeys(w, {"content", "horizontalScrollbar", "verticalScrollbar"}, "scrollView");
        auto& view = n.scrollView ? *n.scrollView : n.scrollView.emplace();
        // Finds a direct child by name; an absent key gives an empty reference, and a name that
        // matches no child is an error.
        auto child = [&](const char* key) -> NodeRef {
            const YamlNode* v = w.find(key);
            if (!v) return {};
            const std::string& name = r.text(*v, key);
            Node* c = n.childNamed(name);
            if (!c)
                r.fail(*v, std::string(key) + " must name a child of the node; there is no '" + name + "'");
            return c->handle();
        };
        if (NodeRef c = child("content")) view.content = c;
        // Tested on the view rather than on the key, so an override may leave the content out once
        // it has been set.
        if (!view.content) r.fail(w, "a scroll view needs its content child");
        auto bar = [&](const char* key, NodeRef& slot) {
            NodeRef b = child(key);
            if (!b) return;
            // The find() cannot come back null here, since child() gave a node only because the
            // key is present.
            if (!b->scrollbar) r.fail(*w.find(key), "the child '" + b->name() + "' has no scrollbar");
            slot = b;
        };
        bar("horizontalScrollbar", view.horizontalScrollbar);
        bar("verticalScrollbar", view.verticalScrollbar);
        linkScrollView(n);
    }

    // Only the shape of the list and its keys are checked here. The target may be a node that is
    // not built yet, so the rest waits for resolveBinding().
    void bindings(Node& n, Event& event, const YamlNode& list, const YamlReader& r, ArgType eventArg) {
        if (!list.isSequence()) r.fail(list, "event bindings must be a list");
        for (const auto& b : list.items()) {
            r.onlyKeys(b, {"call", "target", "arg"}, "binding");
            bindings_.push_back({n.handle(), &event, &b, r.file, eventArg});
        }
    }

    // Checks the type, operation, target and argument of a binding while loading, so that a
    // mistake stops the load with its place in the file and does not wait for the event to fire.
    // Then it attaches a callback to the event.
    void resolveBinding(const DeferredBinding& b) {
        YamlReader r{b.file};
        const YamlNode& desc = *b.desc;
        const std::string& call = r.text(r.require(desc, "call"), "call");
        // Split at the first dot: "Door.open" gives the type "Door" and the operation "open".
        auto dot = call.find('.');
        if (dot == std::string::npos) r.fail(desc, "call must read Type.operation");
        std::string typeName = call.substr(0, dot), opName = call.substr(dot + 1);
        const ComponentType* type = engine_.registry().find(typeName);
        if (!type) r.fail(desc, "unknown component type '" + typeName + "'");
        const OperationInfo* op = type->operation(opName);
        if (!op) r.fail(desc, "the component type " + typeName + " has no operation '" + opName + "'");
        // Without a target, the receiver is looked for on the node that carries the widget.
        Node* target = b.node.get();
        if (const YamlNode* t = desc.find("target")) target = &FieldContext{r, scene_}.resolve(*t);
        Component* receiver = nullptr;
        // With several components of the type on the node, the first attached to the list is the
        // receiver.
        for (const auto& c : target->components())
            if (c->typeName() == typeName) {
                receiver = c.get();
                break;
            }
        if (!receiver) r.fail(desc, "the node '" + target->path() + "' has no " + typeName + " component");
        Arg fixed;
        bool hasFixed = false;
        // A given arg is parsed once, here, and is passed in place of the event's value. Without
        // one, the event's type must match the operation's, with two exceptions: an operation that
        // takes nothing accepts any event, and an Int operation accepts a Float event. So a slider
        // may call an Int operation, but a toggle, which gives an Int, may not call a Float one.
        if (const YamlNode* a = desc.find("arg")) {
            if (!a->isScalar() || !parseArg(op->arg, a->scalar(), fixed))
                r.fail(*a, std::string("the operation ") + call + " takes " + argTypeName(op->arg));
            hasFixed = true;
        } else if (op->arg != ArgType::None && op->arg != b.eventArg &&
                   !(op->arg == ArgType::Int && b.eventArg == ArgType::Float)) {
            r.fail(desc, std::string("the operation ") + call + " takes " + argTypeName(op->arg) +
                             " and this event gives " + argTypeName(b.eventArg));
        }
        ComponentRegistry& registry = engine_.registry();
        DebugLog& log = engine_.log();
        Handle<Component> h = receiver->handle();
        // The callback holds a handle because the component may be gone when the event fires, and
        // then it does nothing. The registry and the log are held by reference, so they must
        // outlive the event. An error at that point is logged, as there is no load left to stop.
        b.event->attach({h, opName, [h, opName, fixed, hasFixed, &registry, &log](const Arg& value) {
                             if (Component* c = h.get()) {
                                 std::string err = registry.invoke(*c, opName, hasFixed ? fixed : value);
                                 if (!err.empty()) log.write("binding: " + err);
                             }
                         }});
    }

    void component(Node& n, const YamlNode& desc, const std::string& file) {
        YamlReader r{file};
        if (!desc.isMapping()) r.fail(desc, "a component must be a mapping with 'type'");
        const std::string& typeName = r.text(r.require(desc, "type"), "type");
        const ComponentType* type = engine_.registry().find(typeName);
        if (!type) r.fail(desc, "unknown component type '" + typeName + "'");
        // The scene is in building mode, so attaching runs no hooks; the component has its
        // defaults until finish() sets the queued fields.
        Component& c = n.attach(engine_.registry().make(typeName));
        // Names are checked now and values in finish(): a misspelt field, or one without a setter,
        // fails at once, while a value may refer to a node further down the file.
        for (const auto& [key, value] : desc.entries()) {
            if (key == "type") continue;
            const FieldInfo* f = type->field(key);
            if (!f) r.fail(value, "the component type " + typeName + " has no field '" + key + "'");
            if (!f->set) r.fail(value, "the field " + typeName + "." + key + " cannot be set in a scene");
            fields_.push_back({c.handle(), f, &value, file});
        }
    }

    Engine& engine_;
    Scene& scene_;
    // Keyed by name for the whole scene; entries point into `documents`.
    std::map<std::string, Template> templates_;
    std::vector<std::string> expanding_;  // the templates being instanced, outermost first
    size_t built_ = 0;
    std::vector<DeferredField> fields_;
    std::vector<DeferredBinding> bindings_;
    std::vector<DeferredImport> imports_;
};

// Shared by both entry points. The scene is returned with building mode off but not activated; the
// caller does that. The loader and its documents end with this function, so field setters and
// import steps must not keep references to the YAML they are given.
std::unique_ptr<Scene> build(Engine& engine, const std::string& name, YamlNode doc) {
    auto scene = std::make_unique<Scene>(engine);
    scene->setBuilding(true);
    Loader loader(engine, *scene);
    loader.documents.push_back(std::make_unique<YamlNode>(std::move(doc)));
    // The name also serves as a path: for "levels/one.yaml", includes are looked up in "levels".
    loader.loadDocument(scene->root(), *loader.documents.back(), name,
                        std::filesystem::path(name).parent_path().string(), 0);
    loader.finish();
    scene->setBuilding(false);
    return scene;
}

}  // namespace

std::unique_ptr<Scene> loadSceneFile(Engine& engine, const std::string& path) {
    return build(engine, path, loadYamlFile(path));
}

// `name` appears in error messages and, as in build(), gives the directory for includes, so a text
// that includes files needs a name with the right path.
std::unique_ptr<Scene> loadSceneText(Engine& engine, const std::string& text, const std::string& name) {
    return build(engine, name, parseYaml(text, name));
}

}  // namespace scene
