// Throughput of the text operations in-process, on polytonic text.
#include <benchmark/benchmark.h>

#include "corpus.h"
#include "memory_text_area.h"
#include "text_operations.h"

namespace {

const std::string& Text() {
    static const std::string text = velmora::NormalizeLineBreaks(velmora::bench::PolytonicText(5 << 20));
    return text;
}

template <std::string (*Run)(std::string_view)>
void Operation(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) benchmark::DoNotOptimize(Run(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ConvertCleanSpacesOnAreas(benchmark::State& state) {
    velmora::MemoryTextArea input, output;
    input.WriteText(Text());
    for (auto _ : state) {
        output.WriteText("");
        velmora::ConvertText(input, output);
        velmora::CleanText(output);
        velmora::CollapseSpaces(output);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}

BENCHMARK(Operation<velmora::Converted>)->Name("Convert")->Unit(benchmark::kMillisecond);
BENCHMARK(Operation<velmora::Cleaned>)->Name("Clean")->Unit(benchmark::kMillisecond);
BENCHMARK(Operation<velmora::SpacesCollapsed>)->Name("Spaces")->Unit(benchmark::kMillisecond);
BENCHMARK(Operation<velmora::NormalizeLineBreaks>)->Name("NormalizeLineBreaks")->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertCleanSpacesOnAreas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
