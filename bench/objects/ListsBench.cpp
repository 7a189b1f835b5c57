// Sorted list against the standard containers on the same data: ascending adds, finds
// and adds in random order, each with a comparison function called through a pointer;
// and the clearing of an owning list at two sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "objects/UZQLists.h"

namespace {

using zq::TZQItem;

constexpr std::int64_t Million = 1'000'000;

struct TRecord {
    std::int64_t Key;
};

std::int32_t CompareRecords(void*, TZQItem A, TZQItem B) {
    const auto KA = static_cast<TRecord*>(A)->Key;
    const auto KB = static_cast<TRecord*>(B)->Key;
    return KA < KB ? -1 : (KA > KB ? 1 : 0);
}

// The same comparison, reached the same way, for the standard algorithms.
using TCompare = std::int32_t (*)(void*, TZQItem, TZQItem);
volatile TCompare StdCompare = &CompareRecords;
bool Less(TZQItem A, TZQItem B) {
    return StdCompare(nullptr, A, B) < 0;
}

std::vector<TRecord> MakeRecords(std::int64_t N) {
    std::vector<TRecord> R(static_cast<std::size_t>(N));
    for (std::int64_t I = 0; I < N; ++I)
        R[static_cast<std::size_t>(I)].Key = I;
    return R;
}

std::vector<TZQItem> Pointers(std::vector<TRecord>& R) {
    std::vector<TZQItem> P;
    P.reserve(R.size());
    for (auto& Rec : R)
        P.push_back(&Rec);
    return P;
}

void SetPerOp(benchmark::State& State, std::int64_t N) {
    State.counters["per_op"] =
        benchmark::Counter(static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_SortedListAddAscending(benchmark::State& State) {
    auto Records = MakeRecords(Million);
    const auto Items = Pointers(Records);
    for (auto _ : State) {
        zq::TZQSortedList List;
        List.SetCompare(&CompareRecords, nullptr);
        for (TZQItem I : Items)
            List.Add(I);
        benchmark::DoNotOptimize(List.Count());
    }
    SetPerOp(State, Million);
}

void BM_VectorPushBackAscending(benchmark::State& State) {
    auto Records = MakeRecords(Million);
    const auto Items = Pointers(Records);
    for (auto _ : State) {
        std::vector<TZQItem> V;
        for (TZQItem I : Items)
            V.push_back(I);
        benchmark::DoNotOptimize(V.data());
    }
    SetPerOp(State, Million);
}

void BM_VectorLowerBoundInsertAscending(benchmark::State& State) {
    auto Records = MakeRecords(Million);
    const auto Items = Pointers(Records);
    for (auto _ : State) {
        std::vector<TZQItem> V;
        for (TZQItem I : Items)
            V.insert(std::lower_bound(V.begin(), V.end(), I, &Less), I);
        benchmark::DoNotOptimize(V.data());
    }
    SetPerOp(State, Million);
}

void BM_ListAdd(benchmark::State& State) {
    auto Records = MakeRecords(Million);
    const auto Items = Pointers(Records);
    for (auto _ : State) {
        zq::TZQList List;
        for (TZQItem I : Items)
            List.Add(I);
        benchmark::DoNotOptimize(List.Count());
    }
    SetPerOp(State, Million);
}

void BM_SortedListFind(benchmark::State& State) {
    auto Records = MakeRecords(Million);
    auto Items = Pointers(Records);
    zq::TZQSortedList List;
    List.SetCompare(&CompareRecords, nullptr);
    for (TZQItem I : Items)
        List.Add(I);
    std::shuffle(Items.begin(), Items.end(), std::mt19937(42));
    for (auto _ : State) {
        std::int32_t Index = 0;
        std::int64_t Sum = 0;
        for (TZQItem I : Items) {
            List.Find(I, Index);
            Sum += Index;
        }
        benchmark::DoNotOptimize(Sum);
    }
    SetPerOp(State, Million);
}

void BM_VectorLowerBound(benchmark::State& State) {
    auto Records = MakeRecords(Million);
    auto Items = Pointers(Records);
    const std::vector<TZQItem> V = Items;
    std::shuffle(Items.begin(), Items.end(), std::mt19937(42));
    for (auto _ : State) {
        std::int64_t Sum = 0;
        for (TZQItem I : Items)
            Sum += std::lower_bound(V.begin(), V.end(), I, &Less) - V.begin();
        benchmark::DoNotOptimize(Sum);
    }
    SetPerOp(State, Million);
}

constexpr std::int64_t RandomCount = 10'000;

void BM_SortedListAddRandom(benchmark::State& State) {
    auto Records = MakeRecords(RandomCount);
    auto Items = Pointers(Records);
    std::shuffle(Items.begin(), Items.end(), std::mt19937(7));
    for (auto _ : State) {
        zq::TZQSortedList List;
        List.SetCompare(&CompareRecords, nullptr);
        for (TZQItem I : Items)
            List.Add(I);
        benchmark::DoNotOptimize(List.Count());
    }
    SetPerOp(State, RandomCount);
}

void BM_VectorLowerBoundInsertRandom(benchmark::State& State) {
    auto Records = MakeRecords(RandomCount);
    auto Items = Pointers(Records);
    std::shuffle(Items.begin(), Items.end(), std::mt19937(7));
    for (auto _ : State) {
        std::vector<TZQItem> V;
        for (TZQItem I : Items)
            V.insert(std::lower_bound(V.begin(), V.end(), I, &Less), I);
        benchmark::DoNotOptimize(V.data());
    }
    SetPerOp(State, RandomCount);
}

// An owning list cleared item by item, each leaving before it is destroyed: the time per
// item stays the same from 100,000 to 400,000 items when clearing is linear.
void BM_OwningListClear(benchmark::State& State) {
    const std::int64_t N = State.range(0);
    for (auto _ : State) {
        State.PauseTiming();
        zq::TZQList List;
        List.FOwnsObjects = true;
        for (std::int64_t I = 0; I < N; ++I)
            List.Add(static_cast<zq::TObject*>(new zq::TObject));
        State.ResumeTiming();
        List.Clear();
        benchmark::DoNotOptimize(List.Count());
    }
    SetPerOp(State, N);
}

BENCHMARK(BM_SortedListAddAscending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorLowerBoundInsertAscending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorPushBackAscending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedListFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorLowerBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedListAddRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorLowerBoundInsertRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwningListClear)->Arg(100'000)->Arg(400'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
