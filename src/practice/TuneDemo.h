#pragma once
// The live demo beside a tune exercise: the exercise's fixture (the lesson demo's components) run in an
// engine of its own, one of its frames for each frame of the app, with the learner's value in it. The view
// is a track: the goal's band, and a marker at the goal node's place as the demo runs (for a goal on
// position.x or position.y); its caption tells the value reached and whether it lies in the band.
#include <memory>
#include <string>
#include <vector>

#include "practice/practice.h"
#include "scene/component.h"
#include "scene/node.h"

namespace practice {

class TuneWorld;

class TuneDemo : public scene::Component {
public:
    TuneDemo();
    ~TuneDemo() override;

    // Shows the track of `e` (a tune exercise) with nothing running; null hides it.
    void show(const Exercise* e);
    // Runs the demo anew with `value` in it.
    void play(const std::string& value);
    bool running() const { return world_ != nullptr; }

    void onLateFrame() override;

private:
    void place();
    void stop(const std::string& why);
    scene::Node* part(const std::string& name) const;

    const Exercise* exercise_ = nullptr;
    std::shared_ptr<TuneWorld> world_;  // shared: a component type is copyable
    size_t step_ = 0;
    int framesLeft_ = 0;
    float lo_ = 0, hi_ = 1;
};

}  // namespace practice
