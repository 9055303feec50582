// A tune answer: the lesson demo's fixture built in a fresh small engine (the app's components, a physics
// world, an in-memory store), the learner's value set into its field, the steps run headless and the goal's
// value read back. No compiler is involved, so this works in the browser too.
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "course_fixture.h"
#include "practice/checks.h"
#include "scene/load_error.h"
#include "scene/numbers.h"
#include "scene/registry.h"
#include "scene/yaml.h"

namespace practice {
namespace {

// A world driven from outside: run() is empty because runTune loads the nodes and passes the
// exercise's steps to runStep one at a time.
struct TuneWorld : claims::World {
    using World::World;
    void run() override {}
};

// Splits on any run of whitespace, so no word is empty and a blank line gives an empty list, which
// both runStep and runnableStep accept.
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Throws for text that is not a decimal number; runTune catches it and reports the message as the
// run's error.
double number(const std::string& s) {
    double v = 0;
    if (!scene::parseDecimal(s, v)) throw std::runtime_error("'" + s + "' is not a number");
    return v;
}

// Runs one step line; false for a line it does not know.
bool runStep(claims::World& w, const std::string& line) {
    // A known verb with the wrong number of words matches no branch and returns false, just like
    // an unknown verb. A new verb also needs its row in runnableStep.
    auto t = words(line);
    if (t.empty()) return true;
    const std::string& verb = t[0];
    if ((verb == "frames" || verb == "seconds") && t.size() == 2) {
        double n = number(t[1]);
        // A demo's run is short: a minute of frames at most.
        if (n < 0 || n > 3600) throw std::runtime_error("too many frames");
        // A fraction of a frame is cut off: "frames 2.9" runs 2.
        verb == "frames" ? w.frames(static_cast<int>(n)) : w.seconds(n);
    } else if (verb == "tap" && t.size() == 2) {
        w.tap(t[1]);
    } else if (verb == "press" && t.size() == 2) {
        w.press(t[1]);
    } else if (verb == "release" && t.size() == 2) {
        w.release(t[1]);
    } else if (verb == "show" && t.size() == 2) {
        w.show(t[1]);
    } else if (verb == "hide" && t.size() == 2) {
        w.hide(t[1]);
    } else if (verb == "remove" && t.size() == 2) {
        w.remove(t[1]);
    } else if (verb == "axis" && t.size() == 3) {
        w.axis(t[1], static_cast<float>(number(t[2])));
    } else if (verb == "collide" && t.size() == 3) {
        w.collide(t[1], t[2]);
    } else if (verb == "trigger" && t.size() == 3) {
        w.trigger(t[1], t[2]);
    } else if (verb == "focus" && t.size() == 2 && (t[1] == "on" || t[1] == "off")) {
        w.focus(t[1] == "on");
    } else if (verb == "quit" && t.size() == 1) {
        w.quit();
    } else {
        return false;
    }
    return true;
}

// The component registered as `type` on the node, and that type's description.
std::pair<scene::Component*, const scene::ComponentType*> componentNamed(claims::World& w, scene::Node& n,
                                                                         const std::string& type) {
    scene::ComponentRegistry& registry = w.engine().registry();
    const scene::ComponentType* described = registry.find(type);
    if (!described) throw std::runtime_error("no component type is called '" + type + "'");
    for (const auto& c : n.components()) {
        // typeid gives the object's actual class only through a reference to it, not through the
        // pointer. The first component whose registered name matches is returned, and the node
        // keeps ownership of it.
        const scene::Component& component = *c;
        const std::string* name = registry.nameOf(typeid(component));
        if (name && *name == type) return {c.get(), described};
    }
    throw std::runtime_error("the node '" + n.path() + "' has no " + type);
}

// Cuts at the first dot: "Mover.speed" gives "Mover" and "speed", and "A.b.c" gives "A" and "b.c".
// Without a dot the whole text is the type and the field is empty.
void split(const std::string& componentField, std::string& type, std::string& field) {
    size_t dot = componentField.find('.');
    type = componentField.substr(0, dot);
    field = dot == std::string::npos ? "" : componentField.substr(dot + 1);
}

// Reduces whatever the goal names to one double, with true as 1 and false as 0. The built-in names
// are tried first; any other text is taken as a component and its field.
double goalValue(claims::World& w, const Tune& t) {
    scene::Node& n = w.node(t.goalNode);
    const std::string& v = t.goalValue;
    if (v == "position.x") return n.position.x;
    if (v == "position.y") return n.position.y;
    if (v == "angle") return n.rotation.euler().z;
    if (v == "active") return n.activeSelf() ? 1 : 0;
    if (v == "velocity.x" || v == "velocity.y") {
        if (!n.body) throw std::runtime_error("the node '" + t.goalNode + "' has no body");
        return v == "velocity.x" ? n.body->velocity().x : n.body->velocity().y;
    }
    std::string type, field;
    split(v, type, field);
    auto [c, described] = componentNamed(w, n, type);
    const scene::FieldInfo* f = described->field(field);
    if (!f) throw std::runtime_error(type + " has no field '" + field + "'");
    // The field is read through its JSON text, so a goal can only use a field that comes out as
    // true, false or a decimal number; number() throws for the rest.
    std::string json = f->json(*c);
    if (json == "true") return 1;
    if (json == "false") return 0;
    return number(json);
}

}  // namespace

// Tells whether a step has a known verb and the right number of words, without building a world.
// Arguments are not examined: "frames x" passes here and fails in number() when run.
bool runnableStep(const std::string& line) {
    auto t = words(line);
    if (t.empty()) return true;
    static const std::pair<const char*, size_t> known[] = {
        {"frames", 2},  {"seconds", 2}, {"tap", 2},    {"press", 2}, {"release", 2},
        {"show", 2},    {"hide", 2},    {"remove", 2}, {"axis", 3},  {"collide", 3},
        {"trigger", 3}, {"focus", 2},   {"quit", 1},
    };
    for (auto [verb, count] : known)
        if (t[0] == verb) return t.size() == count;
    return false;
}

// The order is fixed: nodes loaded, value set, steps run, goal read, so that the steps act on the
// learner's value. A failure on the way does not reach the caller as a standard exception but as
// text in `error`.
TuneRun runTune(const Tune& t, const std::string& value, const Environment& env, const std::string& where) {
    TuneRun out;
    try {
        claims::WorldSetup setup{env.registerTypes, env.makePhysics};
        TuneWorld world("exercise " + where, "en", env.contentDir, setup);
        world.load(t.nodes);
        std::string type, field;
        split(t.setField, type, field);
        scene::Node& target = world.node(t.setNode);
        auto [c, described] = componentNamed(world, target, type);
        const scene::FieldInfo* f = described->field(field);
        // A field can be known to the registry and still have no setter, so both are tested before
        // the call through set.
        if (!f || !f->set)
            throw std::runtime_error(type + " has no field '" + field + "' a value can go into");
        // The learner's text is parsed as YAML, and the field's own setter then turns the node
        // into its type.
        const scene::YamlNode y = scene::parseYaml(value, "the answer");
        f->set(*c, y, scene::FieldContext{scene::YamlReader{"the answer"}, world.currentScene()});
        for (const StepLine& s : t.run)
            if (!runStep(world, s.text)) throw std::runtime_error("unknown step '" + s.text + "'");
        out.reached = goalValue(world, t);
        // Set only once the goal has been read, so a run that threw anywhere before is not marked
        // as done.
        out.ran = true;
    } catch (const scene::LoadError& e) {
        out.error = e.what();
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

}  // namespace practice
