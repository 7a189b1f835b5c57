// Load and save of a generated settings file (keys spread over 100 sections), beside
// reading and writing the same bytes with plain file I/O in the same run. Run with
// 100,000 and 200,000 keys to see that the time grows linearly.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/os/TextFiles.h"
#include "store/UZQIniFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int Sections = 100;

// One file per key count, written once by the settings file itself.
const std::string& SettingsFile(int Keys) {
    static std::map<int, std::string> Files;
    auto& Name = Files[Keys];
    if (!Name.empty())
        return Name;
    Name =
        (fs::temp_directory_path() / ("bench_store_" + std::to_string(Keys) + ".ZQIni")).string();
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

void BM_IniLoad(benchmark::State& State) {
    const std::string& Name = SettingsFile(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        auto* Ini = new zq::TZQIniFile(Name);
        benchmark::DoNotOptimize(Ini);
        State.PauseTiming();
        delete Ini; // saves: not part of the load
        State.ResumeTiming();
    }
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(fs::file_size(Name)));
}

void BM_IniSave(benchmark::State& State) {
    const std::string& Name = SettingsFile(static_cast<int>(State.range(0)));
    zq::TZQIniFile Ini(Name);
    for (auto _ : State)
        Ini.Save();
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(fs::file_size(Name)));
}

// Plain text-file reading: the same bytes, line by line.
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

BENCHMARK(BM_IniLoad)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadLines)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniSave)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteLines)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteDurable)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
