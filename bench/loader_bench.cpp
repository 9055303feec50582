// Loader memory against file size: the heap a parsed document holds, per byte of its text, for a course
// scene file and for a file at the densest the loader accepts. Run with
//   build/mentorel_bench --benchmark_filter=LoaderMemory --benchmark_repetitions=5
//   --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/app.h"
#include "scene/yaml.h"

namespace {

size_t heapInUse() {
    return mallinfo2().uordblks;
}

// Parses `text` once an iteration and reports the heap the result holds, as a multiple of the text's size.
void measure(benchmark::State& state, const std::string& text) {
    double heldPerByte = 0;
    for (auto _ : state) {
        size_t before = heapInUse();
        scene::YamlNode doc = scene::parseYaml(text, "bench.yaml");
        heldPerByte = static_cast<double>(heapInUse() - before) / static_cast<double>(text.size());
        benchmark::DoNotOptimize(doc.kind());
    }
    state.counters["heap_per_file_byte"] = heldPerByte;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_LoaderMemoryCourseScene(benchmark::State& state) {
    std::ifstream in(app::defaultContentDir() + "/scenes/demo-panels.yaml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    measure(state, text.str());
}
BENCHMARK(BM_LoaderMemoryCourseScene)->Unit(benchmark::kMillisecond);

// One value every 4 bytes, the most the loader takes: a long flow list of two-digit numbers.
void BM_LoaderMemoryDensest(benchmark::State& state) {
    std::string text = "nodes:\n  - [";
    while (text.size() < 900000) text += "12, ";
    text += "12]\n";
    measure(state, text);
}
BENCHMARK(BM_LoaderMemoryDensest)->Unit(benchmark::kMillisecond);

}  // namespace
