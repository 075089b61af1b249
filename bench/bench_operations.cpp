// Throughput of the text operations in-process: Convert, Clean and Spaces on 5 MB of polytonic
// text, of the same as a critical edition prints it, and of mixed text (English with Greek
// words), on every code path this processor has.
#include <benchmark/benchmark.h>

#include "bench/corpus.h"
#include "conversion/cpu.h"
#include "conversion/memory_text_area.h"
#include "conversion/text_operations.h"

namespace {

enum Kind { Polytonic, Edition, Mixed };
constexpr const char* KindNames[] = {" polytonic", " edition", " mixed"};

const std::string& Text(std::int64_t kind) {
    static const std::string polytonic = velmora::NormalizeLineBreaks(velmora::bench::PolytonicText(5 << 20));
    static const std::string edition = velmora::NormalizeLineBreaks(velmora::bench::EditionText(5 << 20));
    static const std::string english = velmora::NormalizeLineBreaks(velmora::bench::MixedText(5 << 20));
    return kind == Mixed ? english : kind == Edition ? edition : polytonic;
}

template <std::string (*Run)(std::string_view)>
void Operation(benchmark::State& state) {
    const auto path = static_cast<velmora::CpuPath>(state.range(0));
    if (!velmora::UsePath(path)) return state.SkipWithError("this processor has no such path");
    const std::string& text = Text(state.range(1));
    state.SetLabel(std::string(velmora::PathName(path)) + KindNames[state.range(1)]);
    for (auto _ : state) benchmark::DoNotOptimize(Run(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    velmora::UsePath(velmora::BestPath());
}

void PathsAndTexts(benchmark::internal::Benchmark* benchmark) {
    for (const velmora::CpuPath path : velmora::AvailablePaths()) {
        for (const int kind : {Polytonic, Edition, Mixed}) benchmark->Args({static_cast<int>(path), kind});
    }
}

void ConvertCleanSpacesOnAreas(benchmark::State& state) {
    velmora::MemoryTextArea input, output;
    input.WriteText(Text(Polytonic));
    for (auto _ : state) {
        output.WriteText("");
        velmora::ConvertText(input, output);
        velmora::CleanText(output);
        velmora::CollapseSpaces(output);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text(Polytonic).size()));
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
