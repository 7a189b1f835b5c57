// Load and save of a settings file beside plain file work on the same bytes, in one run:
//   - 100,000 and 200,000 keys spread over 100 sections, as the program writes them (keys in
//     order), loaded, against reading the same bytes and splitting them into lines;
//   - 250,000 and 1,000,000 keys of one section in random order against the same keys in
//     order, which shows that the load takes O(n log n) whatever the order;
//   - the save against writing the same lines plainly and durably.
// The ratios that matter are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/TextFiles.h"
#include "store/UZQIniFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int Sections = 100;

// The files have a folder of their own, as the program's settings file has: the load looks
// through its folder for copies that ended saves left, and a shared temporary folder holds
// whatever other programs put there.
std::string TempName(const std::string& Stem) {
    const fs::path Folder = fs::temp_directory_path() / "tarabar_bench_store";
    fs::create_directories(Folder);
    return (Folder / ("bench_store_" + Stem + ".ZQIni")).string();
}

// The value of key K: the mix of kinds a settings file holds.
std::string ValueLine(int K) {
    switch (K % 4) {
    case 0:
        return "Integer@" + std::to_string(K * 7);
    case 1:
        return "String@some text of value " + std::to_string(K);
    case 2:
        return K % 3 == 0 ? "Boolean@True" : "Boolean@False";
    default:
        return "Extended@" + zq::ExtendedToStr(K * 0.001L);
    }
}

// Keys spread over 100 sections, written once by the settings file itself.
const std::string& SettingsFile(int Keys) {
    static std::map<int, std::string> Files;
    auto& Name = Files[Keys];
    if (!Name.empty())
        return Name;
    Name = TempName(std::to_string(Keys));
    fs::remove(Name);
    zq::TZQIniFile Ini(Name);
    for (int K = 0; K < Keys; ++K) {
        zq::TZQStringMap* S = Ini.GetSection("Section_" + std::to_string(K % Sections));
        const std::string Key = "Key_" + std::to_string(K);
        switch (K % 4) {
        case 0:
            S->AddInteger(Key, K * 7);
            break;
        case 1:
            S->AddString(Key, "some text of value " + std::to_string(K));
            break;
        case 2:
            S->AddBoolean(Key, K % 3 == 0);
            break;
        default:
            S->AddExtended(Key, K * 0.001L);
            break;
        }
    }
    return Name; // written when Ini goes
}

// Keys of one section, in key order or shuffled; the same lines either way.
const std::string& OneSectionFile(int Keys, bool Shuffled) {
    static std::map<std::pair<int, bool>, std::string> Files;
    auto& Name = Files[{Keys, Shuffled}];
    if (!Name.empty())
        return Name;
    Name = TempName(std::to_string(Keys) + (Shuffled ? "_random" : "_sorted"));
    std::vector<std::string> Lines;
    Lines.reserve(static_cast<std::size_t>(Keys));
    char Key[32];
    for (int K = 0; K < Keys; ++K) {
        std::snprintf(Key, sizeof Key, "Key_%08d=", K);
        Lines.push_back(Key + ValueLine(K));
    }
    if (Shuffled)
        std::shuffle(Lines.begin(), Lines.end(), std::mt19937(20250101));
    std::string Text = "[Section]\r\n";
    for (const std::string& Line : Lines)
        Text.append(Line).append("\r\n");
    platform::ReplaceWholeFile(Name, Text);
    return Name;
}

// Each load reads the file's bytes as they were at the start: the save at the end of each
// (not part of the load) writes the keys back in order, so the bytes are put back after it.
void Load(benchmark::State& State, const std::string& Name) {
    const std::string Bytes = platform::ReadWholeFile(Name);
    for (auto _ : State) {
        auto* Ini = new zq::TZQIniFile(Name);
        benchmark::DoNotOptimize(Ini);
        State.PauseTiming();
        delete Ini;
        platform::ReplaceWholeFile(Name, Bytes);
        State.ResumeTiming();
    }
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Bytes.size()));
}

void BM_IniLoad(benchmark::State& State) {
    Load(State, SettingsFile(static_cast<int>(State.range(0))));
}

// The load's floor: the same bytes read whole as the load reads them and split into lines.
void BM_PlainReadAndSplit(benchmark::State& State) {
    const std::string& Name = SettingsFile(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        const std::string Bytes = platform::ReadWholeFile(Name);
        std::vector<std::string_view> Lines;
        for (std::size_t Start = 0; Start < Bytes.size();) {
            const std::size_t End = std::min(Bytes.find('\n', Start), Bytes.size());
            Lines.emplace_back(Bytes.data() + Start, End - Start);
            Start = End + 1;
        }
        benchmark::DoNotOptimize(Lines.data());
    }
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(fs::file_size(Name)));
}

// Plain text-file reading: the same bytes, line by line through a stream.
void BM_PlainReadLines(benchmark::State& State) {
    const std::string& Name = SettingsFile(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        std::ifstream In(Name, std::ios::binary);
        std::string Line;
        std::size_t Total = 0;
        while (std::getline(In, Line))
            Total += Line.size();
        benchmark::DoNotOptimize(Total);
    }
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(fs::file_size(Name)));
}

void BM_IniLoadOneSection(benchmark::State& State) {
    Load(State, OneSectionFile(static_cast<int>(State.range(0)), State.range(1) != 0));
}

void BM_IniSave(benchmark::State& State) {
    const std::string& Name = SettingsFile(static_cast<int>(State.range(0)));
    zq::TZQIniFile Ini(Name);
    for (auto _ : State)
        Ini.Save();
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(fs::file_size(Name)));
}

// Plain text-file writing: the same lines, then close.
void BM_PlainWriteLines(benchmark::State& State) {
    const std::string& Name = SettingsFile(static_cast<int>(State.range(0)));
    std::vector<std::string> Lines;
    {
        std::ifstream In(Name, std::ios::binary);
        for (std::string Line; std::getline(In, Line);)
            Lines.push_back(Line);
    }
    const std::string Out = Name + ".plain";
    for (auto _ : State) {
        std::ofstream File(Out, std::ios::binary | std::ios::trunc);
        for (const auto& Line : Lines)
            File << Line << '\n';
    }
    fs::remove(Out);
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(fs::file_size(Name)));
}

// The same bytes written as the save writes them (new file, fsync, rename): the disc's
// share of BM_IniSave.
void BM_PlainWriteDurable(benchmark::State& State) {
    const std::string& Name = SettingsFile(static_cast<int>(State.range(0)));
    const std::string Bytes = platform::ReadWholeFile(Name);
    const std::string Out = Name + ".durable";
    for (auto _ : State)
        platform::ReplaceWholeFile(Out, Bytes);
    fs::remove(Out);
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Bytes.size()));
}

constexpr int Small = 100000;
constexpr int Large = 200000;
constexpr int Quarter = 250000;
constexpr int Million = 1000000;

// The ratios come from medians of five: the figures of a busy machine move.
BENCHMARK(BM_IniLoad)
    ->Arg(Small)
    ->Arg(Large)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadAndSplit)
    ->Arg(Small)
    ->Arg(Large)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadLines)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniLoadOneSection)
    ->ArgNames({"keys", "random"})
    ->Args({Quarter, 0})
    ->Args({Quarter, 1})
    ->Args({Million, 0})
    ->Args({Million, 1})
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniSave)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteLines)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteDurable)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);

// The console's report, keeping each benchmark's real time per iteration for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // A benchmark repeated counts with its median.
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& R : Runs) {
            const bool Single = R.run_type == Run::RT_Iteration && R.repetitions <= 1;
            const bool Median = R.run_type == Run::RT_Aggregate && R.aggregate_name == "median";
            if ((Single || Median) && R.iterations > 0)
                FSeconds[R.run_name.function_name +
                         (R.run_name.args.empty() ? "" : "/" + R.run_name.args)] =
                    R.real_accumulated_time / static_cast<double>(R.iterations);
        }
        ConsoleReporter::ReportRuns(Runs);
    }

    // Time of A over time of B, or 0 when either did not run.
    double Ratio(const std::string& A, const std::string& B) const {
        const auto TA = FSeconds.find(A), TB = FSeconds.find(B);
        return TA == FSeconds.end() || TB == FSeconds.end() || TB->second == 0
                   ? 0
                   : TA->second / TB->second;
    }

private:
    std::map<std::string, double> FSeconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    const auto Keys = [](int N, bool Random) {
        return "BM_IniLoadOneSection/keys:" + std::to_string(N) + "/random:" + (Random ? "1" : "0");
    };
    std::printf("\nSettings file load (ratios of this run):\n");
    std::printf("  100,000 keys: %.2fx a plain read and line split of the same bytes"
                " (goal: at most 3x; %.2fx at 200,000 keys)\n",
                Reporter.Ratio("BM_IniLoad/100000", "BM_PlainReadAndSplit/100000"),
                Reporter.Ratio("BM_IniLoad/200000", "BM_PlainReadAndSplit/200000"));
    std::printf("  1,000,000 keys in random order: %.2fx the same keys in order"
                " (goal: at most 4x; %.2fx at 250,000 keys)\n",
                Reporter.Ratio(Keys(Million, true), Keys(Million, false)),
                Reporter.Ratio(Keys(Quarter, true), Keys(Quarter, false)));
    std::printf("  random order, 250,000 to 1,000,000 keys: %.2fx the time"
                " (n log n: %.2fx, n^2: 16x)\n",
                Reporter.Ratio(Keys(Million, true), Keys(Quarter, true)),
                4.0 * std::log(1e6) / std::log(2.5e5));
    return 0;
}
