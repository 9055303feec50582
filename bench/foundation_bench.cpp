// Start-up, frame, commit and memory figures of the headless app. Run with
//   build/mentorel_bench --benchmark_filter=Foundation --benchmark_repetitions=5
//   --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "dialogue/newPanelController.h"
#include "scene/yaml.h"

#ifdef MENTOREL_HAVE_YAML_CPP
#include <yaml-cpp/yaml.h>
#endif

namespace {

namespace fs = std::filesystem;

app::AppOptions headless(const std::string& dataDir = "") {
    app::AppOptions o;
    o.headless = true;
    o.echoLog = false;
    o.inMemoryStore = dataDir.empty();
    o.dataDir = dataDir;
    return o;
}

// (a) Load the content and the main scene, run the start sequence and the first frame.
void BM_FoundationColdStart(benchmark::State& state) {
    for (auto _ : state) {
        app::App a(headless());
        a.frame();
        benchmark::DoNotOptimize(a.engine().frameCount());
    }
}
BENCHMARK(BM_FoundationColdStart)->Unit(benchmark::kMillisecond);

// (b) One steady frame with a panel showing.
void BM_FoundationSteadyFrame(benchmark::State& state) {
    app::App a(headless());
    for (int i = 0; i < 120; ++i) a.frame();  // past the fade
    for (auto _ : state) a.frame();
}
BENCHMARK(BM_FoundationSteadyFrame)->Unit(benchmark::kMicrosecond);

// (c) A frame in which 109 keys are written, with its commit to a real file.
void BM_FoundationFrameWriting109Keys(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("mentorel-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        app::App a(headless(dir.string()));
        std::vector<std::string> keys;
        for (int k = 0; k < 109; ++k) keys.push_back("Topic " + std::to_string(k) + "HasLearned");
        int v = 0;
        for (auto _ : state) {
            ++v;
            for (const auto& k : keys) a.store().setInt(k, v & 1);
            a.frame();
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_FoundationFrameWriting109Keys)->Unit(benchmark::kMicrosecond);

long peakResidentKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// (d) Peak resident memory of a walk forward through all 393 panels. Meaningful in a process of its own:
//   build/mentorel_bench --benchmark_filter=FoundationWalk
void BM_FoundationWalkPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        app::App a(headless());
        for (int panel = 0; panel < 393; ++panel) {
            a.frame();
            a.engine()
                .scene()
                .find("Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward")
                ->button->onClick.fire();
        }
        a.frame();
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peakResidentKb()) / 1024.0;
}
BENCHMARK(BM_FoundationWalkPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The parser choice: our document tree over libyaml against yaml-cpp, on the course script.
void BM_YamlLibyaml(benchmark::State& state) {
    std::string text = readFile(app::defaultContentDir() + "/dialogue.yaml");
    for (auto _ : state) benchmark::DoNotOptimize(scene::parseYaml(text, "dialogue.yaml").items().size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_YamlLibyaml)->Unit(benchmark::kMillisecond);

#ifdef MENTOREL_HAVE_YAML_CPP
void BM_YamlCpp(benchmark::State& state) {
    std::string text = readFile(app::defaultContentDir() + "/dialogue.yaml");
    for (auto _ : state) benchmark::DoNotOptimize(YAML::Load(text).size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_YamlCpp)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
