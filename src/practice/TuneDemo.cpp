/*
 * Plays one tune exercise live beside its question. show() picks the exercise, scales the track
 * and draws the goal's band; play() loads a private world and sets the learner's value into a
 * component field; onLateFrame() then steps that world through the exercise's script, one demo
 * frame per app frame, moving the marker as it goes. A non-null world_ is what marks a run in
 * progress: an error or the end of the script drops it, and show() must have set an exercise
 * before play() does anything.
 */
#include "practice/TuneDemo.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "course_fixture.h"
#include "progress/progress.h"
#include "scene/engine.h"
#include "scene/numbers.h"
#include "scene/yaml.h"
#include "shell/interface_texts.h"

namespace practice {

// run() is left empty because nothing here plays a script in one go: onLateFrame() feeds the steps
// in by hand, spread over app frames.
class TuneWorld : public claims::World {
public:
    using World::World;
    void run() override {}
};

namespace {

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool onAxis(const std::string& goal) {
    return goal == "position.x" || goal == "position.y";
}

std::string shown(double v) {
    return scene::formatNumber(v, "G4", scene::NumberCulture::invariant());
}

}  // namespace

TuneDemo::TuneDemo() = default;
TuneDemo::~TuneDemo() = default;

scene::Node* TuneDemo::part(const std::string& name) const {
    return node().childNamed(name);
}

void TuneDemo::show(const Exercise* e) {
    world_.reset();
    // An exercise of another shape counts as null, so the rest of the class can read tune without
    // testing the shape again.
    exercise_ = e && e->shape == Shape::Tune ? e : nullptr;
    node().setActive(exercise_ != nullptr);
    if (!exercise_) return;
    const Tune& t = exercise_->tune;
    // The track runs from the start (0) or the band's low end, whichever is lower, to past the band.
    double span = std::max(1.0, t.goalMax - std::min(0.0, t.goalMin));
    // For a band of 3 to 5 the span is 5, so the track covers -0.5 to 7.5. The span is at least 1,
    // which keeps hi_ above lo_ and the divisions by their difference away from zero.
    lo_ = static_cast<float>(std::min(0.0, t.goalMin) - span * 0.1);
    hi_ = static_cast<float>(t.goalMax + span * 0.5);
    scene::Node* goal = part("Goal");
    scene::Node* marker = part("Marker");
    if (goal) {
        goal->setActive(onAxis(t.goalValue));
        float w = node().rect().w, x0 = node().rect().x;
        float a = x0 + w * (static_cast<float>(t.goalMin) - lo_) / (hi_ - lo_);
        float b = x0 + w * (static_cast<float>(t.goalMax) - lo_) / (hi_ - lo_);
        goal->setRect({a, node().rect().y, std::max(4.0f, b - a), node().rect().h});
    }
    if (marker) marker->setActive(false);
    if (scene::Node* caption = part("Caption"); caption && caption->label) caption->label->setText("");
}

void TuneDemo::play(const std::string& value) {
    if (!exercise_) return;
    const Tune& t = exercise_->tune;
    const Environment* env = engine().service<const Environment>();
    if (!env) return;
    try {
        claims::WorldSetup setup{env->registerTypes, env->makePhysics};
        world_ = std::make_shared<TuneWorld>("exercise " + exercise_->id, "en", env->contentDir, setup);
        world_->load(t.nodes);
        auto dot = t.setField.find('.');
        std::string type = t.setField.substr(0, dot), field = t.setField.substr(dot + 1);
        scene::Node& target = world_->node(t.setNode);
        scene::Component* c = nullptr;
        for (const auto& comp : target.components())
            if (comp->typeName() == type) c = comp.get();
        const scene::ComponentType* described = world_->engine().registry().find(type);
        const scene::FieldInfo* f = described ? described->field(field) : nullptr;
        // Thrown inside the try, so a wrong component or field name ends like a failed load:
        // stop() drops the world and shows the message as the caption.
        if (!c || !f || !f->set) throw std::runtime_error("no field " + t.setField);
        const scene::YamlNode y = scene::parseYaml(value, "the answer");
        f->set(*c, y, scene::FieldContext{scene::YamlReader{"the answer"}, world_->currentScene()});
    } catch (const std::exception& e) {
        stop(e.what());
        return;
    }
    step_ = 0;
    framesLeft_ = 0;
    if (scene::Node* marker = part("Marker")) marker->setActive(onAxis(t.goalValue));
    place();
}

void TuneDemo::stop(const std::string& why) {
    world_.reset();
    if (scene::Node* caption = part("Caption"); caption && caption->label) caption->label->setText(why);
}

void TuneDemo::place() {
    if (!world_ || !exercise_) return;
    const Tune& t = exercise_->tune;
    scene::Node* marker = part("Marker");
    if (!marker || !onAxis(t.goalValue)) return;
    scene::Node& n = world_->node(t.goalNode);
    float v = t.goalValue == "position.x" ? n.position.x : n.position.y;
    // With a track of -0.5 to 7.5 a position of 3.5 gives 0.5, the middle; a node beyond the track
    // leaves the marker at its end.
    float at = std::clamp((v - lo_) / (hi_ - lo_), 0.0f, 1.0f);
    scene::Rect r = marker->rect();
    r.x = node().rect().x + at * node().rect().w - r.w / 2;
    marker->setRect(r);
}

void TuneDemo::onLateFrame() {
    if (!world_ || !exercise_) return;
    const std::vector<StepLine>& run = exercise_->tune.run;
    try {
        // The steps that take no time run at once; a step of frames or seconds runs one frame per app frame.
        while (framesLeft_ == 0 && step_ < run.size()) {
            std::vector<std::string> w = words(run[step_++].text);
            if (w.empty()) continue;
            double n = 0;
            // The 1e-9 comes off seconds alone, so a product a hair above a whole number is not
            // rounded up to an extra frame: 0.5 seconds is 30 frames, while 2.5 frames become 3.
            if ((w[0] == "frames" || w[0] == "seconds") && w.size() == 2 && scene::parseDecimal(w[1], n))
                framesLeft_ = static_cast<int>(std::ceil(w[0] == "frames" ? n : n * 60 - 1e-9));
            else if (w[0] == "axis" && w.size() == 3 && scene::parseDecimal(w[2], n))
                world_->axis(w[1], static_cast<float>(n));
            else if (w[0] == "tap" && w.size() == 2)
                world_->tap(w[1]);
            else if (w[0] == "press" && w.size() == 2)
                world_->press(w[1]);
            else if (w[0] == "release" && w.size() == 2)
                world_->release(w[1]);
        }
        if (framesLeft_ > 0) {
            world_->frames(1);
            --framesLeft_;
            place();
            return;
        }
    } catch (const std::exception& e) {
        stop(e.what());
        return;
    }
    // Done: what the goal node reached, against the band.
    const Tune& t = exercise_->tune;
    if (onAxis(t.goalValue)) {
        // The position is copied out before stop(), which lets go of the world that holds the
        // node.
        scene::Node& n = world_->node(t.goalNode);
        double v = t.goalValue == "position.x" ? n.position.x : n.position.y;
        bool met = v >= t.goalMin && v <= t.goalMax;
        auto line = shell::interfaceText(engine(), met ? "exercise.demoMet" : "exercise.demoMissed");
        stop(shell::fillIn(line ? *line : "{0}", {shown(v), shown(t.goalMin), shown(t.goalMax)}));
    } else {
        world_.reset();
    }
}

}  // namespace practice
