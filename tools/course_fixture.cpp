/*
 * Drives a headless engine through the steps of a check and records which claims fail. The
 * constructor builds the engine around the world's own registry, store and log, and installs a
 * scene factory that rebuilds the fixture from the text load() keeps, so load() has to come before
 * any step that looks up a node. Steps find nodes through node(), which throws on an unknown path
 * and so ends the check, while a false claim is only collected by expect() and the check goes on.
 */
#include "course_fixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "scene/load_error.h"
#include "scene/scene_loader.h"

namespace claims {

World::World(std::string where, std::string lang, const std::string& contentDir, const WorldSetup& setup)
    : where_(std::move(where)), lang_(std::move(lang)) {
    // The engine's own components a fixture may name; the app's are left out, a sample brings its own.
    registry_.add<SoundSource>("SoundSource")
        .field("clip", &SoundSource::clip)
        .field("loop", &SoundSource::loop)
        .field("playOnStart", &SoundSource::playOnStart);
    registry_.add<SoundListener>("SoundListener");
    if (setup.registerTypes) setup.registerTypes(registry_);
    engine_ = std::make_unique<Engine>(registry_, store_, log_, links_);
    if (setup.makePhysics) engine_->setPhysics(setup.makePhysics(*engine_));
    pointer_ = std::make_unique<Interaction>(*engine_);
    engine_->sound().setFolder(contentDir + "/sounds");
    engine_->setSceneNames(kBuildList);
    // Each index gives the same fixture: a sample that loads Level2 gets these nodes built again,
    // with lastBuilt_ at 2. The captured `this` stays valid because a World cannot be copied and
    // outlives its engine.
    engine_->setSceneFactory([this](Engine& e, int index) {
        lastBuilt_ = index;
        ++built_;
        return loadSceneText(e, nodes_, where_ + " check");
    });
}

World::~World() {
    // The scene's destroy hooks may still write to the log and the store.
    pointer_.reset();
    // Done in the body, before any member goes: checked_ and failures_ are declared after engine_
    // and would otherwise be destroyed first, while an expect in a destroy hook still writes to
    // them.
    engine_.reset();
}

void World::load(const std::string& nodes) {
    std::string text = "nodes:\n";
    std::istringstream in(nodes);
    for (std::string line; std::getline(in, line);) text += "  " + line + "\n";
    // A bare "nodes:" would be a YAML null, so an empty fixture is written as an explicit empty
    // list.
    if (nodes.empty()) text = "nodes: []\n";
    nodes_ = text;
    engine_->loadScene(0);
}

Node& World::holder(const std::string& path) {
    if (!path.empty()) return node(path);
    Scene& s = engine_->scene();
    return s.root().addChild(s.makeNode("Sample"));
}

void World::frames(int count) {
    for (int i = 0; i < count; ++i) engine_->runFrame(1.0 / 60.0);
}

void World::seconds(double seconds) {
    // Rounded to the nearest frame: 0.5 gives 30, 0.01 gives 0.6 and so one, 0.005 gives none.
    frames(static_cast<int>(std::lround(seconds * 60)));
}

void World::tap(const std::string& path) {
    Node& n = node(path);
    if (n.button) {
        n.button->onClick.fire();
    } else if (n.toggle || n.dropdown) {
        tapToggleOrDropdown(n);
    } else {
        // A callback may remove the node, so the handle is asked before each component.
        // Pointer-down goes round all the components before pointer-up starts.
        NodeRef alive = n.handle();
        for (auto callback : {&Component::onPointerDown, &Component::onPointerUp}) {
            if (!alive) break;
            // By index: a callback may attach components.
            for (size_t i = 0; alive && i < alive->components().size(); ++i) {
                Component& c = *alive->components()[i];
                if (c.enabled()) (c.*callback)();
            }
        }
    }
}

void World::touch(const std::string& path) {
    Node& n = node(path);
    Rect r = n.rect();
    float x = r.x + r.w / 2, y = r.y + r.h / 2;
    // A control another one covers is told here; any other node simply hears nothing when it is missed.
    bool control = n.button || n.toggle || n.dropdown || n.slider || n.input;
    // An empty rect has no point to hit, and on a covered control the finger would land on
    // something else.
    if (r.w <= 0 || r.h <= 0 || (control && !pointer_->reachable(n)))
        throw std::runtime_error("a finger at the centre of '" + path + "' (" + std::to_string(int(x)) +
                                 ", " + std::to_string(int(y)) + ") does not reach it");
    pointer_->pointerDown(x, y);
    pointer_->pointerUp(x, y);
}

void World::axis(const std::string& name, float value) {
    engine_->setAxis(name, value);
}

namespace {
Key keyNamed(const std::string& name) {
    Key k;
    if (!keyFromName(name, k)) throw std::runtime_error("no key is called '" + name + "'");
    return k;
}
}  // namespace

void World::press(const std::string& keyName) {
    engine_->input().press(keyNamed(keyName));
}
void World::release(const std::string& keyName) {
    engine_->input().release(keyNamed(keyName));
}
void World::focus(bool focused) {
    engine_->setFocus(focused);
}
void World::quit() {
    engine_->shutdown();
}
void World::collide(const std::string& a, const std::string& b) {
    engine_->scene().deliverCollision(node(a), node(b));
}
void World::trigger(const std::string& a, const std::string& b) {
    engine_->scene().deliverCollision(node(a), node(b), true);
}
void World::show(const std::string& path) {
    node(path).setActive(true);
}
void World::hide(const std::string& path) {
    node(path).setActive(false);
}
void World::remove(const std::string& path) {
    engine_->scene().remove(node(path));
}

bool World::logged(const std::string& line) const {
    return logCount(line) > 0;
}

int World::logCount(const std::string& line) const {
    auto lines = log_.all();
    // Whole lines are compared: "Score: 1" does not count "Score: 10".
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

Node* World::find(const std::string& path) const {
    return engine_->scene().find(path);
}

Node& World::node(const std::string& path) const {
    Node* n = find(path);
    if (!n) throw std::runtime_error("the fixture has no node '" + path + "'");
    return *n;
}

std::string World::text(const std::string& path) const {
    Node& n = node(path);
    if (n.text) return n.text->text;
    if (n.label) return n.label->text();
    throw std::runtime_error("the fixture node '" + path + "' has no label");
}

bool World::playing(const std::string& path) const {
    auto* source = node(path).component<SoundSource>();
    // An error and not false, or a claim of !playing() would hold on a node without a source.
    if (!source) throw std::runtime_error("the fixture node '" + path + "' has no SoundSource");
    return source->isPlaying();
}

std::string World::loadedScene() const {
    // Empty before the first build, when lastBuilt_ is -1, and for an index outside the list.
    return lastBuilt_ >= 0 && static_cast<size_t>(lastBuilt_) < kBuildList.size() ? kBuildList[lastBuilt_]
                                                                                  : "";
}

void World::expect(bool holds, const char* claim, int line) {
    // A set of lines, so a claim checked over 60 frames counts as one.
    checked_.insert(line);
    // A claim that fails on every frame is told once.
    bool told =
        std::any_of(failures_.begin(), failures_.end(), [line](const Failure& f) { return f.line == line; });
    if (!holds && !told) failures_.push_back({line, std::string("the claim does not hold: ") + claim});
}

bool World::sampleGone(int line) {
    // False also when nothing is watched. The generated step returns from run() on true, so the
    // loss is told once.
    if (!watching_ || sample_) return false;
    failures_.push_back(
        {line, "the sample's component is gone (its node was removed) before this step", true});
    return true;
}

}  // namespace claims
