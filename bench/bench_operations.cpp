// Throughput of the text operations in-process: Convert, Clean and Spaces on 5 MB of polytonic
// text and of mixed text (English with Greek words), on every code path this processor has.
#include <benchmark/benchmark.h>

#include "bench/corpus.h"
#include "conversion/cpu.h"
#include "conversion/memory_text_area.h"
#include "conversion/text_operations.h"

namespace {

const std::string& Text(bool mixed) {
    static const std::string polytonic = velmora::NormalizeLineBreaks(velmora::bench::PolytonicText(5 << 20));
    static const std::string english = velmora::NormalizeLineBreaks(velmora::bench::MixedText(5 << 20));
    return mixed ? english : polytonic;
}

template <std::string (*Run)(std::string_view)>
void Operation(benchmark::State& state) {
    const auto path = static_cast<velmora::CpuPath>(state.range(0));
    if (!velmora::UsePath(path)) return state.SkipWithError("this processor has no such path");
    const std::string& text = Text(state.range(1));
    state.SetLabel(std::string(velmora::PathName(path)) + (state.range(1) ? " mixed" : " polytonic"));
    for (auto _ : state) benchmark::DoNotOptimize(Run(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    velmora::UsePath(velmora::BestPath());
}

void PathsAndTexts(benchmark::internal::Benchmark* benchmark) {
    for (const velmora::CpuPath path : velmora::AvailablePaths()) {
        for (const int mixed : {0, 1}) benchmark->Args({static_cast<int>(path), mixed});
    }
}

void ConvertCleanSpacesOnAreas(benchmark::State& state) {
    velmora::MemoryTextArea input, output;
    input.WriteText(Text(false));
    for (auto _ : state) {
        output.WriteText("");
        velmora::ConvertText(input, output);
        velmora::CleanText(output);
        velmora::CollapseSpaces(output);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text(false).size()));
}

BENCHMARK(Operation<velmora::Converted>)->Name("Convert")->Apply(PathsAndTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(Operation<velmora::Cleaned>)->Name("Clean")->Apply(PathsAndTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(Operation<velmora::SpacesCollapsed>)->Name("Spaces")->Apply(PathsAndTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(Operation<velmora::NormalizeLineBreaks>)
    ->Name("NormalizeLineBreaks")
    ->Apply(PathsAndTexts)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertCleanSpacesOnAreas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
