// The memory the system has left: /proc/meminfo and the control groups, read from a made-up
// tree of those files, and the source a test can put in the system's place.
#include "platform/os/Memory.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TMemoryCase {
    const char* Label;
    std::vector<std::pair<std::string, std::string>> Files; // below the root
    std::uint64_t Expected;
};

void PrintTo(const TMemoryCase& Case, std::ostream* Out) {
    *Out << Case.Label;
}

const std::string MemInfo = "MemTotal:       24680656 kB\n"
                            "MemFree:         1000000 kB\n"
                            "MemAvailable:    2000000 kB\n";
constexpr std::uint64_t Available = 2'000'000ull * 1024;

const TMemoryCase MemoryCases[] = {
    {"NothingToRead", {}, UINT64_MAX},
    {"MemInfoOnly", {{"proc/meminfo", MemInfo}}, Available},
    {"MemInfoWithoutMemAvailable",
     {{"proc/meminfo", "MemTotal: 100 kB\nMemFree: 50 kB\n"}},
     UINT64_MAX},
    {"Version2WithoutLimit",
     {{"proc/meminfo", MemInfo},
      {"proc/self/cgroup", "0::/user/app\n"},
      {"sys/fs/cgroup/user/app/memory.max", "max\n"},
      {"sys/fs/cgroup/user/app/memory.current", "5000\n"}},
     Available},
    {"Version2LimitOfTheGroup",
     {{"proc/meminfo", MemInfo},
      {"proc/self/cgroup", "0::/user/app\n"},
      {"sys/fs/cgroup/user/app/memory.max", "1000000\n"},
      {"sys/fs/cgroup/user/app/memory.current", "600000\n"},
      {"sys/fs/cgroup/user/app/memory.stat", "anon 500000\ninactive_file 100000\n"}},
     500'000},
    {"Version2LimitOfAnAncestor",
     {{"proc/meminfo", MemInfo},
      {"proc/self/cgroup", "0::/user/app\n"},
      {"sys/fs/cgroup/user/app/memory.max", "max\n"},
      {"sys/fs/cgroup/user/app/memory.current", "200000\n"},
      {"sys/fs/cgroup/user/memory.max", "300000\n"},
      {"sys/fs/cgroup/user/memory.current", "250000\n"}},
     50'000},
    {"Version2GroupOverItsLimit",
     {{"proc/meminfo", MemInfo},
      {"proc/self/cgroup", "0::/\n"},
      {"sys/fs/cgroup/memory.max", "1000\n"},
      {"sys/fs/cgroup/memory.current", "2000\n"}},
     0},
    {"Version1Memory",
     {{"proc/meminfo", MemInfo},
      {"proc/self/cgroup", "5:cpu,cpuacct:/x\n4:memory:/box\n0::/\n"},
      {"sys/fs/cgroup/memory/box/memory.limit_in_bytes", "4000000\n"},
      {"sys/fs/cgroup/memory/box/memory.usage_in_bytes", "3000000\n"},
      {"sys/fs/cgroup/memory/box/memory.stat", "inactive_file 1\ntotal_inactive_file 500000\n"}},
     1'500'000},
    {"Version1Unlimited",
     {{"proc/meminfo", MemInfo},
      {"proc/self/cgroup", "4:memory:/box\n"},
      {"sys/fs/cgroup/memory/box/memory.limit_in_bytes", "9223372036854771712\n"},
      {"sys/fs/cgroup/memory/box/memory.usage_in_bytes", "3000000\n"}},
     Available},
};

class AvailableMemoryTest : public ::testing::TestWithParam<TMemoryCase> {
protected:
    void SetUp() override {
        Root = fs::temp_directory_path() / ("tarabar_memory_" + std::to_string(::getpid()));
        fs::remove_all(Root);
        fs::create_directories(Root);
    }
    void TearDown() override { fs::remove_all(Root); }
    fs::path Root;
};

TEST_P(AvailableMemoryTest, TightestOfTheSystemAndItsGroups) {
    for (const auto& [Name, Text] : GetParam().Files) {
        fs::create_directories((Root / Name).parent_path());
        std::ofstream(Root / Name, std::ios::binary) << Text; // no CR on Windows
    }
    EXPECT_EQ(platform::AvailableMemoryUnder(Root.string()), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Files, AvailableMemoryTest, ::testing::ValuesIn(MemoryCases),
                         [](const ::testing::TestParamInfo<TMemoryCase>& Info) {
                             return std::string(Info.param.Label);
                         });

TEST(AvailableMemory, SourceStandsInForTheSystem) {
    const std::uint64_t System = platform::AvailableMemory();
    EXPECT_GT(System, 0u);
    EXPECT_LT(System, UINT64_MAX) << "this machine tells its free memory";
    const platform::TAvailableMemorySource Previous =
        platform::SetAvailableMemorySource([] { return std::uint64_t{12345}; });
    EXPECT_EQ(platform::AvailableMemory(), 12345u);
    EXPECT_EQ(platform::SetAvailableMemorySource(Previous)(), 12345u) << "the one put back";
    EXPECT_LT(platform::AvailableMemory(), UINT64_MAX);
}

} // namespace

#if defined(__EMSCRIPTEN__)
// The module's memory is all a WebAssembly program has: what it takes is gone from what is
// left, to the byte but for the allocator's own bookkeeping, and what it gives back returns.
TEST(AvailableMemory, WebAssemblyLeavesWhatTheModuleMayStillTake) {
    const std::uint64_t Before = platform::SystemAvailableMemory();
    constexpr std::size_t Taken = 64u << 20;
    auto Block = std::make_unique<char[]>(Taken);
    Block[Taken - 1] = 1;
    const std::uint64_t During = platform::SystemAvailableMemory();
    EXPECT_LE(During + Taken, Before);
    EXPECT_GE(During + Taken + (1u << 16), Before);
    Block.reset();
    EXPECT_GE(platform::SystemAvailableMemory() + (1u << 16), Before);
}
#endif
