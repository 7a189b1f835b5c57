// The generator on the shipped table: 1,000,000 words of 8 letters per iteration (and of 6 to
// 10), from the seeded source as the window draws them, and from the secure source. The
// simple engine (letter by letter, TWordStream) is the baseline; the lanes run on every
// instruction set this processor has, one core each, and then on several cores in blocks.
#include "generator/UUniqueWords.h"
#include "generator/UWordEngine.h"
#include "generator/UWordGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tarabar;

constexpr int32_t Length = 8;
constexpr TLengthRange Range{6, 10};
constexpr int32_t Count = 1'000'000;

const TWordGenerator& Shipped() {
    static const TWordGenerator G = [] {
        TWordGenerator Loaded;
        if (Loaded.LoadSyllableTable(TARABAR_DEFAULT_TABLE) != TTableResult::Success)
            std::abort();
        return Loaded;
    }();
    return G;
}

// Letters a second of the simple engine on 1,000,000 words of Lengths: the best of five runs.
double MeasureSimple(TLengthRange Lengths) {
    TWordStream Stream(Shipped(), Lengths, TDrawSource::Seeded);
    char Word[64];
    double Best = 0;
    for (int Run = 0; Run < 5; ++Run) {
        double Drawn = 0;
        const auto Start = std::chrono::steady_clock::now();
        for (int32_t W = 0; W < Count; ++W) {
            Stream.BeginWord();
            Drawn += static_cast<double>(Stream.NextLetters(Word, sizeof Word));
            benchmark::DoNotOptimize(Word);
        }
        const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
        Best = std::max(Best, Drawn / Took.count());
    }
    return Best;
}

// Measured once each, so that every figure below also says how many times that it is.
double SimpleRate() {
    static const double Rate = MeasureSimple({Length, Length});
    return Rate;
}
double SimpleRangeRate() {
    static const double Rate = MeasureSimple(Range);
    return Rate;
}

void Letters(benchmark::State& State, double PerIteration, double Simple = SimpleRate()) {
    const double All = static_cast<double>(State.iterations()) * PerIteration;
    State.counters["letters/s"] = benchmark::Counter(All, benchmark::Counter::kIsRate);
    State.counters["x_simple"] = benchmark::Counter(All / Simple, benchmark::Counter::kIsRate);
}

// Today's engine, as the window drew before the lanes: the baseline of every ratio.
void BM_SimpleEngine(benchmark::State& State) {
    TWordStream Stream(Shipped(), {Length, Length}, TDrawSource::Seeded);
    RandomSeed = 1;
    char Word[Length];
    for (auto _ : State)
        for (int32_t W = 0; W < Count; ++W) {
            Stream.BeginWord();
            Stream.NextLetters(Word, Length);
            benchmark::DoNotOptimize(Word);
        }
    Letters(State, double{Length} * Count);
}
BENCHMARK(BM_SimpleEngine)->Unit(benchmark::kMillisecond);

// The lanes on one core: the text of the words ("\n" after each) in blocks of 64 KB.
void BM_Lanes(benchmark::State& State) {
    const auto Path = static_cast<TSimdPath>(State.range(0));
    if (!SimdPathRuns(Path)) {
        State.SkipWithError("not on this processor");
        return;
    }
    State.SetLabel(SimdPathName(Path));
    const TWordEngine Engine(Shipped(), Path);
    std::string Block(1 << 16, '\0');
    for (auto _ : State) {
        TWordText Text(Engine, {Length, Length}, 1, Count);
        while (Text.Read(Block.data(), Block.size()) != 0)
            benchmark::DoNotOptimize(Block.data());
    }
    Letters(State, double{Length} * Count);
}
BENCHMARK(BM_Lanes)
    ->Arg(static_cast<int>(TSimdPath::Portable))
    ->Arg(static_cast<int>(TSimdPath::Avx2))
    ->Arg(static_cast<int>(TSimdPath::Avx512))
    ->Unit(benchmark::kMillisecond);

// The same for lengths from 6 to 10, drawn before each word (against the simple engine on
// the same lengths).
void BM_LanesRange(benchmark::State& State) {
    const auto Path = static_cast<TSimdPath>(State.range(0));
    if (!SimdPathRuns(Path)) {
        State.SkipWithError("not on this processor");
        return;
    }
    State.SetLabel(SimdPathName(Path));
    const TWordEngine Engine(Shipped(), Path);
    std::string Block(1 << 16, '\0');
    double Drawn = 0;
    for (auto _ : State) {
        TWordText Text(Engine, Range, 1, Count);
        Drawn = -double{Count}; // the "\n" bytes
        while (const size_t Size = Text.Read(Block.data(), Block.size())) {
            Drawn += static_cast<double>(Size);
            benchmark::DoNotOptimize(Block.data());
        }
    }
    Letters(State, Drawn, SimpleRangeRate());
}
BENCHMARK(BM_LanesRange)
    ->Arg(static_cast<int>(TSimdPath::Portable))
    ->Arg(static_cast<int>(TSimdPath::Avx2))
    ->Arg(static_cast<int>(TSimdPath::Avx512))
    ->Unit(benchmark::kMillisecond);

// The same text also encoded as UTF-8, as tarabar-words writes it.
void BM_LanesUtf8(benchmark::State& State) {
    const auto Path = static_cast<TSimdPath>(State.range(0));
    if (!SimdPathRuns(Path)) {
        State.SkipWithError("not on this processor");
        return;
    }
    State.SetLabel(SimdPathName(Path));
    const TWordEngine Engine(Shipped(), Path);
    std::string Block(1 << 16, '\0');
    std::string Utf8(Utf8Room(Block.size()), '\0');
    for (auto _ : State) {
        TWordText Text(Engine, {Length, Length}, 1, Count);
        while (const size_t Size = Text.Read(Block.data(), Block.size()))
            benchmark::DoNotOptimize(
                Cp1251ToUtf8Lanes(std::string_view(Block.data(), Size), Utf8.data(), Path));
    }
    Letters(State, double{Length} * Count);
}
BENCHMARK(BM_LanesUtf8)
    ->Arg(static_cast<int>(TSimdPath::Portable))
    ->Arg(static_cast<int>(TSimdPath::Avx2))
    ->Arg(static_cast<int>(TSimdPath::Avx512))
    ->Unit(benchmark::kMillisecond);

// The lanes on four cores: 10,000,000 words cut into blocks of 65,536 words, each block
// started from the source jumped ahead to it.
void BM_LanesFourCores(benchmark::State& State) {
    constexpr uint64_t Words = 10'000'000;
    constexpr uint64_t BlockWords = 65'536;
    const TWordEngine Engine(Shipped());
    State.SetLabel(SimdPathName(Engine.Path()));
    for (auto _ : State) {
        std::vector<std::thread> Threads;
        for (unsigned T = 0; T < 4; ++T)
            Threads.emplace_back([&, T] {
                std::string Block(BlockWords * (Length + 1), '\0');
                for (uint64_t First = T * BlockWords; First < Words; First += 4 * BlockWords) {
                    const uint64_t N = std::min(BlockWords, Words - First);
                    TWordText Text(Engine, {Length, Length}, JumpSeed(1, 2 * Length * First), N);
                    benchmark::DoNotOptimize(Text.Read(Block.data(), Block.size()));
                }
            });
        for (std::thread& T : Threads)
            T.join();
    }
    Letters(State, double{Length} * Words);
}
BENCHMARK(BM_LanesFourCores)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's press: the words of a press into one text, on the widest path.
void BM_GenerateWords(benchmark::State& State) {
    RandomSeed = 1;
    std::string Text;
    for (auto _ : State) {
        Text.clear();
        Shipped().GenerateWords(Length, Count, Text);
        benchmark::DoNotOptimize(Text.data());
    }
    Letters(State, double{Length} * Count);
}
BENCHMARK(BM_GenerateWords)->Unit(benchmark::kMillisecond);

// The --unique set alone: N different-or-repeated words of 8 letters, each looked up with
// its slot asked for 16 words ahead; bytes a word beyond the letters (8 a word, in the
// slots themselves).
void BM_UniqueWords(benchmark::State& State) {
    const auto N = static_cast<uint64_t>(State.range(0));
    const TWordEngine Engine(Shipped());
    TWordText Text(Engine, {Length, Length}, 1, N);
    std::string Words(static_cast<size_t>(Text.BytesLeft()), '\0');
    Text.Read(Words.data(), Words.size());
    std::vector<uint64_t> Hashes(N);
    for (uint64_t W = 0; W < N; ++W)
        Hashes[W] = TUniqueWords::Hash(std::string_view(Words).substr(W * (Length + 1), Length));
    double Overhead = 0;
    for (auto _ : State) {
        TUniqueWords Set(N, &Engine);
        for (uint64_t W = 0; W < N; ++W) {
            if (W + 16 < N)
                Set.Prefetch(Hashes[W + 16], Length);
            benchmark::DoNotOptimize(
                Set.Add(std::string_view(Words).substr(W * (Length + 1), Length), Hashes[W], 0));
        }
        Overhead = static_cast<double>(Set.OverheadBytes()) / static_cast<double>(Set.Size());
    }
    State.counters["ns/word"] =
        benchmark::Counter(static_cast<double>(State.iterations()) * static_cast<double>(N),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    State.counters["bytes/word"] = Overhead;
}
BENCHMARK(BM_UniqueWords)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BM_SecureWords(benchmark::State& State) {
    TWordStream Stream(Shipped(), {Length, Length}, TDrawSource::Secure);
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
