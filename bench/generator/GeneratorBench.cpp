// The generator on the shipped table: 1,000,000 words of 8 letters per iteration, from the
// seeded source as the window draws them, and from the secure source.
#include "generator/UWordGenerator.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GenerateWords(benchmark::State& State) {
    tarabar::TWordGenerator G;
    if (G.LoadSyllableTable(TARABAR_DEFAULT_TABLE) != tarabar::TTableResult::Success) {
        State.SkipWithError("table.txt did not load");
        return;
    }
    constexpr int32_t Length = 8;
    constexpr int32_t Count = 1'000'000;
    tarabar::RandomSeed = 1;
    size_t Bytes = 0;
    for (auto _ : State) {
        G.GenerateWords(Length, Count, [&Bytes](std::string_view Word) {
            Bytes += Word.size();
            benchmark::DoNotOptimize(Word.data());
        });
    }
    benchmark::DoNotOptimize(Bytes);
    State.SetItemsProcessed(State.iterations() * int64_t{Length} * Count); // letters
    State.counters["letters/s"] = benchmark::Counter(
        static_cast<double>(State.iterations()) * Length * Count, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerateWords)->Unit(benchmark::kMillisecond);

void BM_SecureWords(benchmark::State& State) {
    tarabar::TWordGenerator G;
    if (G.LoadSyllableTable(TARABAR_DEFAULT_TABLE) != tarabar::TTableResult::Success) {
        State.SkipWithError("table.txt did not load");
        return;
    }
    constexpr int32_t Length = 8;
    constexpr int32_t Count = 1'000'000;
    tarabar::TWordStream Stream(G, {Length, Length}, tarabar::TDrawSource::Secure);
    char Word[Length];
    for (auto _ : State) {
        for (int32_t W = 0; W < Count; ++W) {
            Stream.BeginWord();
            Stream.NextLetters(Word, Length);
            benchmark::DoNotOptimize(Word);
        }
    }
    State.counters["letters/s"] = benchmark::Counter(
        static_cast<double>(State.iterations()) * Length * Count, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SecureWords)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
