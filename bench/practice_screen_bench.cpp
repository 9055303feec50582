// Frames while an exercise is open: the exercise screen over a panel, 1920x1080 offscreen, each frame timed
// with what the learner did in it (the tap, the check it starts, the app's scripts and the paint). For one
// exercise of each shape: the frame that opens the screen on it, then a wrong answer and the right one, each
// followed by 90 frames (a tune demo of a second runs to its end in them). A write answer is built and run
// on a thread of its own: its frames go on, one every 1/60 s as in the window, until the result shows, and
// 90 after it (the check's own time is measured by the practice benchmarks). Reported: the slowest frame
// (slowest_ms) and the median frame (median_ms) of the whole walk, and the slowest frame of each shape. Run
// with
//   build/mentorel_bench --benchmark_filter=PracticeScreen --benchmark_repetitions=5
//   --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "app/app.h"
#include "app/window.h"
#include "practice/ExerciseScreen.h"
#include "practice/practice.h"
#include "scene/render.h"

namespace {

using practice::Exercise;
using practice::Shape;

struct Walk {
    std::unique_ptr<app::App> app;
    std::unique_ptr<scene::OffscreenRenderer> renderer;
    std::vector<double> frames;
    double slowest = 0;

    Walk() {
        app::AppOptions o;
        o.headless = true;
        o.echoLog = false;
        o.inMemoryStore = true;
        app = std::make_unique<app::App>(o);
        node("Canvas/FirstLaunchChooser/English").button->onClick.fire();
        app->frame();
        renderer = std::make_unique<scene::OffscreenRenderer>(app->engine(), app::renderAssets(*app));
        for (int i = 0; i < 600; ++i) frame([] {});  // past the fade-in; the closed screens prepared
        frames.clear();
        slowest = 0;
    }
    scene::Node& node(const std::string& path) { return *app->engine().scene().find(path); }
    practice::ExerciseScreen& screen() {
        return *node("Canvas/Practice").component<practice::ExerciseScreen>();
    }
    void tap(const std::string& part) { node("Canvas/Practice/" + part).button->onClick.fire(); }
    // One frame with `act` done in it, timed.
    template <class F>
    double frame(F act) {
        auto start = std::chrono::steady_clock::now();
        act();
        app->frame();
        renderer->draw();
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        frames.push_back(ms);
        slowest = std::max(slowest, ms);
        return ms;
    }
    template <class F>
    double step(F act) {
        double worst = frame(act);
        for (int i = 0; i < 90; ++i) worst = std::max(worst, frame([] {}));
        return worst;
    }
    // The taps, chips, typing or slide that give `values` (in the session's form) on the screen.
    void give(const Exercise& e, const std::vector<std::string>& values, double& worst) {
        auto act = [&](auto f) { worst = std::max(worst, step(f)); };
        switch (e.shape) {
            case Shape::Choose:
                for (const std::string& v : values) act([&] { tap("Option" + v); });
                if (e.answer.size() > 1) act([&] { tap("Check"); });
                break;
            case Shape::Fill:
                for (const std::string& v : values) {
                    auto chip = std::find(e.fill.chips.begin(), e.fill.chips.end(), v);
                    if (chip != e.fill.chips.end())
                        act([&] { tap("Chip" + std::to_string(chip - e.fill.chips.begin())); });
                    else
                        act([&] {
                            scene::Node& f = node("Canvas/Practice/Field");
                            f.input->text = v;
                            f.input->onSubmit.fire(v);
                        });
                }
                act([&] { tap("Check"); });
                break;
            case Shape::Order: {
                std::vector<int> rows = e.shuffledOrder();
                for (const std::string& v : values) {
                    auto row = std::find(rows.begin(), rows.end(), std::stoi(v)) - rows.begin();
                    act([&] { tap("Option" + std::to_string(row)); });
                }
                act([&] { tap("Check"); });
                break;
            }
            case Shape::Number:
            case Shape::Tune:
                if (e.shape == Shape::Tune && !e.tune.values.empty()) {
                    act([&] { tap("Option" + values.at(0)); });
                    break;
                }
                act([&] {
                    scene::Node& f = node("Canvas/Practice/Field");
                    f.input->text = values.at(0);
                    f.input->onSubmit.fire(values.at(0));
                });
                if (e.shape == Shape::Tune) act([&] { tap("Check"); });
                break;
            case Shape::Write: {
                worst = std::max(worst, frame([&] {
                                     scene::Node& editor = node("Canvas/Practice/Editor");
                                     editor.input->text = values.at(0);
                                     editor.input->onSubmit.fire(values.at(0));
                                 }));
                // Paced as the window paces its frames, while the check runs beside them.
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (screen().checking() && std::chrono::steady_clock::now() < limit) {
                    auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
                    worst = std::max(worst, frame([] {}));
                    std::this_thread::sleep_until(next);
                }
                act([] {});
                break;
            }
        }
    }
};

std::vector<std::string> wrongOf(const Exercise& e) {
    auto wrong = practice::Session::wrongAnswers(e, practice::Lang::En);
    return wrong.empty() ? std::vector<std::string>{} : wrong.front();
}

void BM_PracticeScreenFrames(benchmark::State& state) {
    std::map<Shape, double> perShape;
    double slowest = 0, median = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Walk w;
        const practice::Course& course = practice::serviceOf(w.app->engine())->course();
        std::map<Shape, const Exercise*> one;
        const bool canWrite = practice::serviceOf(w.app->engine())->checker().canWrite();
        for (const Exercise& e : course.exercises)
            if ((e.shape != Shape::Write || canWrite) && !one.count(e.shape)) one[e.shape] = &e;
        state.ResumeTiming();
        for (auto [shape, e] : one) {
            double worst = w.step([&] {
                w.screen().openLesson(e->lesson);
                while (w.screen().shownId() != e->id) w.screen().skip();
            });
            w.give(*e, wrongOf(*e), worst);
            w.give(*e, practice::Session::reference(*e), worst);
            perShape[shape] = std::max(perShape[shape], worst);
        }
        state.PauseTiming();
        std::vector<double> f = w.frames;
        std::nth_element(f.begin(), f.begin() + static_cast<long>(f.size() / 2), f.end());
        median = f[f.size() / 2];
        slowest = w.slowest;
        state.ResumeTiming();
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["median_ms"] = median;
    for (auto [shape, ms] : perShape)
        state.counters[std::string("slowest_") + practice::shapeName(shape)] = ms;
}
BENCHMARK(BM_PracticeScreenFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
