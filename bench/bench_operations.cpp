// Throughput of the text operations in-process: Convert (in the bare capitals, and as the codex
// and modern Greek styles write), Clean and Spaces on 5 MB of polytonic text, of the same as a
// critical edition prints it, and of mixed text (English with Greek words), on every code path
// this processor has.
#include <benchmark/benchmark.h>

#include "bench/corpus.h"
#include "conversion/loops/paths.h"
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

template <std::string (*Run)(std::string_view, const velmora::loops::Path&)>
void Operation(benchmark::State& state) {
    const velmora::loops::Path& path = *velmora::loops::AvailablePaths()[static_cast<std::size_t>(state.range(0))];
    const std::string& text = Text(state.range(1));
    state.SetLabel(std::string(path.name) + KindNames[state.range(1)]);
    for (auto _ : state) benchmark::DoNotOptimize(Run(text, path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void PathsAndTexts(benchmark::internal::Benchmark* benchmark) {
    for (std::size_t path = 0; path < velmora::loops::AvailablePaths().size(); ++path) {
        for (const int kind : {Polytonic, Edition, Mixed}) benchmark->Args({static_cast<std::int64_t>(path), kind});
    }
}

template <velmora::Style (*Named)()>
std::string Styled(std::string_view text, const velmora::loops::Path& path) {
    return velmora::Converted(text, Named(), path);
}

// (Line breaks are normalised the same on every path.)
std::string NormalizeLineBreaks(std::string_view text, const velmora::loops::Path&) {
    return velmora::NormalizeLineBreaks(text);
}

void Texts(benchmark::internal::Benchmark* benchmark) {
    for (const int kind : {Polytonic, Edition, Mixed}) benchmark->Args({0, kind});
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
BENCHMARK(Operation<Styled<velmora::Style::Codex>>)
    ->Name("Convert --style=codex")
    ->Apply(PathsAndTexts)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Operation<Styled<velmora::Style::Modern>>)
    ->Name("Convert --style=modern")
    ->Apply(PathsAndTexts)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Operation<velmora::Cleaned>)->Name("Clean")->Apply(PathsAndTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(Operation<velmora::SpacesCollapsed>)->Name("Spaces")->Apply(PathsAndTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(Operation<NormalizeLineBreaks>)->Name("NormalizeLineBreaks")->Apply(Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertCleanSpacesOnAreas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
