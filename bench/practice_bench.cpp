// Practice: how long checking an answer takes. A write answer is compiled against the engine's headers
// (built ahead once per checker: the "first" figure includes that) and run in a child process from each of
// its starting states; a tune answer runs the lesson demo in a fresh engine. Run with
//   build/mentorel_bench --benchmark_filter=Practice --benchmark_repetitions=5
//   --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "practice/practice.h"
#include "shell/interface_texts.h"

namespace {

practice::Environment environment() {
    practice::Environment env = app::practiceEnvironment(
        app::defaultContentDir(), shell::loadInterfaceTexts(app::defaultContentDir() + "/interface.yaml"));
    return env;
}

const practice::Exercise* firstOfShape(const practice::Course& course, practice::Shape shape) {
    for (const auto& e : course.exercises)
        if (e.shape == shape) return &e;
    return nullptr;
}

void check(benchmark::State& state, practice::Shape shape, bool prepared) {
    auto course = practice::loadExercises(app::defaultContentDir() + "/exercises.yaml");
    const practice::Exercise* e = firstOfShape(*course, shape);
    if (!e) {
        state.SkipWithError("no exercise of this shape");
        return;
    }
    auto checker = std::make_unique<practice::Checker>(environment());
    if (shape == practice::Shape::Write && !checker->canWrite()) {
        state.SkipWithError("no compiler or runner here");
        return;
    }
    if (prepared) checker->prepareWrite();
    const auto answer = practice::Session::reference(*e);
    for (auto _ : state) {
        if (!prepared) {
            state.PauseTiming();
            checker = std::make_unique<practice::Checker>(environment());
            state.ResumeTiming();
        }
        practice::Verdict v = checker->check(*e, answer, practice::Lang::En);
        if (!v.right) state.SkipWithError("the reference answer failed");
    }
}

// A write answer once the engine's headers are built ahead: what each submission after the first costs.
void BM_PracticeWriteCheck(benchmark::State& state) {
    check(state, practice::Shape::Write, true);
}
BENCHMARK(BM_PracticeWriteCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first write answer of a run: the headers built ahead, then the answer.
void BM_PracticeWriteCheckFirst(benchmark::State& state) {
    check(state, practice::Shape::Write, false);
}
BENCHMARK(BM_PracticeWriteCheckFirst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PracticeTuneCheck(benchmark::State& state) {
    check(state, practice::Shape::Tune, true);
}
BENCHMARK(BM_PracticeTuneCheck)->Unit(benchmark::kMillisecond);

}  // namespace
