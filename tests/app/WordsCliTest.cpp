#include "app/UWordGenerator.h"
#include "app/UWordParameters.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/VersionInfo.h"
#include "tests/support/Process.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include "tests/support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <thread>
#endif

namespace fs = std::filesystem;
using platform::RunProcess;
using platform::TProcessResult;

namespace {

TProcessResult Words(const std::vector<std::string>& Args) {
    return RunProcess(TARABAR_WORDS_EXE, Args);
}

// The first press of the window after RandomSeed = Seed, through the generator directly.
std::string WindowWords(const std::string& TablePath, uint32_t Seed, int32_t Length,
                        int32_t Count) {
    tarabar::TWordGenerator G;
    EXPECT_EQ(G.LoadSyllableTable(TablePath), tarabar::TTableResult::Success);
    tarabar::RandomSeed = Seed;
    std::string Memo;
    G.GenerateWords(Length, Count, Memo);
    tarabar::RandomSeed = 0;
    return Memo;
}

class WordsCli : public ::testing::Test {
protected:
    testing_support::TempFolder Dir;
    std::string Table(const std::string& Bytes, const std::string& Name = "table.txt") {
        testing_support::WriteAll(Dir / Name, Bytes);
        return (Dir / Name).string();
    }
};

} // namespace

TEST_F(WordsCli, DefaultsAreTwentyWordsOfEightFromTheTableBesideIt) {
    const TProcessResult R = Words({});
    ASSERT_EQ(R.ExitStatus, 0) << R.Err;
    EXPECT_EQ(R.Err, "");
    const std::string Cp1251 = platform::Utf8ToCp1251(R.Out);
    int Lines = 0;
    for (size_t Start = 0; Start < Cp1251.size(); ++Lines) {
        const size_t End = Cp1251.find('\n', Start);
        ASSERT_NE(End, std::string::npos);
        EXPECT_EQ(End - Start, 8u) << R.Out;
        Start = End + 1;
    }
    EXPECT_EQ(Lines, 20);
}

TEST_F(WordsCli, SeedGivesTheWindowsWordsInUtf8OrRaw) {
    const std::string Path = Table("ba be bi\r\nka \xE0\xB8\r\n\xF2\xEE \xF2\xE0\r\n");
    struct Case {
        uint32_t Seed;
        int32_t Length, Count;
        std::vector<std::string> Args;
    };
    const Case Cases[] = {
        {42, 8, 20, {"-s", "42"}},
        {0, 3, 5, {"-s0", "-l3", "-n5"}},
        {4294967295u, 17, 9, {"--seed=4294967295", "--length", "17", "--count=9"}},
        {0xFFFFFFFFu, 2, 1, {"-s", "$FFFFFFFF", "-l", "2", "-n", "1"}},
        {16, 5, 3, {"-s", "0x10", "-l", " 5", "-n", "+3"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE("seed " + std::to_string(C.Seed));
        std::vector<std::string> Args = C.Args;
        Args.insert(Args.end(), {"-t", Path});
        const std::string Expected = WindowWords(Path, C.Seed, C.Length, C.Count);
        const TProcessResult Utf8 = Words(Args);
        EXPECT_EQ(Utf8.ExitStatus, 0) << Utf8.Err;
        EXPECT_EQ(Utf8.Out, platform::Cp1251ToUtf8(Expected));
        Args.push_back("--raw");
        EXPECT_EQ(Words(Args).Out, Expected) << "raw";
    }
    // Without a seed the clock decides; the words still come, one per line.
    EXPECT_EQ(Words({"-t", Path, "-n", "3"}).ExitStatus, 0);
}

// The Linux build's words for one seed, kept as their bytes: every build writes the same.
TEST_F(WordsCli, SeedWritesTheSameWordsOnEveryPlatform) {
    const TProcessResult R = Words({"--raw", "-s", "4000000000", "-n", "30", "-l", "7"});
    ASSERT_EQ(R.ExitStatus, 0) << R.Err;
    const std::string Expected = testing_support::ReadAll(TARABAR_SEED_WORDS);
    ASSERT_EQ(Expected.size(), 30u * 8) << TARABAR_SEED_WORDS;
    EXPECT_EQ(R.Out, Expected);
}

TEST_F(WordsCli, CtrlCEndsBetweenWordsWithStatus130) {
#ifdef _WIN32
    GTEST_SKIP() << "Ctrl+C comes from the terminal that runs Wine: the words_console check "
                    "sends it from there";
#else
    // A count that takes far longer than the test; its words go to a file.
    const std::string Out = (Dir / "words.txt").string();
    platform::ChildProcess Child;
    platform::ChildProcess::Options Opts;
    Opts.StdoutFile = Out;
    ASSERT_TRUE(
        Child.Start(TARABAR_WORDS_EXE, {TARABAR_WORDS_EXE, "-n", "2000000000", "-l", "5"}, Opts));
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Child.Running() && (!fs::exists(Out) || fs::file_size(Out) < 1000000) &&
           std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(Child.SendSignal(SIGINT));
    ASSERT_TRUE(Child.WaitFor(30000));
    EXPECT_EQ(Child.EndSignal(), 0);
    EXPECT_EQ(Child.ExitCode(), 130);
    // Whole lines only: five letters, two UTF-8 bytes each, and the line end.
    const std::string Words = testing_support::ReadAll(Out);
    ASSERT_GE(Words.size(), 1000000u);
    EXPECT_EQ(Words.size() % 11, 0u);
    for (std::size_t End = 10; End < Words.size(); End += 11)
        if (Words[End] != '\n') {
            ADD_FAILURE() << "a cut word before byte " << End;
            break;
        }
#endif
}

TEST_F(WordsCli, ZeroWordsWriteNothing) {
    const TProcessResult R = Words({"-n", "0", "-t", Table("")});
    EXPECT_EQ(R.ExitStatus, 0);
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(R.Err, "");
}

// A refusal of the parameter rules as the window's error display shows it (the full stop
// added after a last byte above "."), in UTF-8 with LF line ends.
std::string Refused(tarabar::TParameterResult Result) {
    std::string Text = tarabar::ParameterResultText(Result);
    if (static_cast<unsigned char>(Text.back()) > '.')
        Text += '.';
    std::string Utf8 = platform::Cp1251ToUtf8(Text);
    std::erase(Utf8, '\r');
    return Utf8;
}

TEST_F(WordsCli, BadCommandLinesExitWithTwoAndUsage) {
    const std::string NoNumber = Refused(tarabar::TParameterResult::NotANumber);
    const std::string TooShort = Refused(tarabar::TParameterResult::LengthTooSmall);
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    const Case Cases[] = {
        {{"-l", "1"}, TooShort},
        {{"-l", "-5"}, TooShort},
        {{"-n", "-1"}, Refused(tarabar::TParameterResult::CountNegative)},
        {{"-l", "12abc"}, NoNumber},
        {{"-n", ""}, NoNumber},
        {{"-n", "12345678901"}, NoNumber},
        {{"-s", "-"}, NoNumber},
        {{"-s", "-1"}, NoNumber},
        {{"-s", "4294967296"}, NoNumber},
        {{"-x"}, "unknown option '-x'"},
        {{"--lenght=3"}, "unknown option '--lenght=3'"},
        {{"words"}, "unexpected argument 'words'"},
        {{"-n"}, "option '-n' needs a value"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Args.front());
        const TProcessResult R = Words(C.Args);
        EXPECT_EQ(R.ExitStatus, 2);
        EXPECT_EQ(R.Out, "");
        EXPECT_NE(R.Err.find(C.Message), std::string::npos) << R.Err;
        EXPECT_NE(R.Err.find("Usage: tarabar-words"), std::string::npos);
    }
}

TEST_F(WordsCli, TableOutcomesExitWithOneAndTheirText) {
    struct Case {
        const char* Name;
        std::string Path;
        std::string Err;
    };
    const std::string Check = "Неправильный файл 'table.txt'.\n"
                              "Он должен состоять из слогов по 2 буквы. Без этого работать не "
                              "могу.\n";
    const std::string Load = "Не могу загрузить 'table.txt'.\nКуда дел? И какой мне смысл "
                             "запускаться?\n";
    // A refused table is named first: it need not be the one beside the program.
    const auto Refused = [](const char* Name, const std::string& Path, const std::string& Text) {
        return Case{Name, Path, "tarabar-words: " + Path + ": " + Text};
    };
    const Case Cases[] = {
        Refused("missing", (Dir / "none.txt").string(), Load),
        Refused("a folder", Dir.Path().string(), Load),
        Refused("UTF-8 table", Table("ба бо", "utf8.txt"), Check),
        {"empty table", Table("", "empty.txt"), "tarabar-words: List index out of bounds (0)\n"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TProcessResult R = Words({"-t", C.Path});
        EXPECT_EQ(R.ExitStatus, 1);
        EXPECT_EQ(R.Out, "");
        EXPECT_EQ(R.Err, C.Err);
    }
}

TEST_F(WordsCli, HelpAndVersion) {
    const TProcessResult Help = Words({"--help"});
    EXPECT_EQ(Help.ExitStatus, 0);
    EXPECT_NE(Help.Out.find("Usage: tarabar-words"), std::string::npos);
    EXPECT_NE(Help.Out.find("--raw"), std::string::npos);
    const TProcessResult Version = Words({"--version"});
    EXPECT_EQ(Version.ExitStatus, 0);
    EXPECT_EQ(Version.Out, "tarabar-words " TARABAR_VERSION "\n");
}

#ifdef _WIN32
// The build's one version number is the Windows program's version block, read back as the
// window reads its own: 1.0.0.0 gives major 1, minor 0, release 0, build 0.
TEST_F(WordsCli, ProgramCarriesTheBuildsVersionBlock) {
    const std::uint32_t Size = platform::GetFileVersionInfoSize(TARABAR_WORDS_EXE);
    ASSERT_GE(Size, sizeof(platform::TFixedFileInfo));
    std::vector<unsigned char> Block(Size);
    ASSERT_TRUE(platform::GetFileVersionInfo(TARABAR_WORDS_EXE, Size, Block.data()));
    const void* Info = nullptr;
    std::uint32_t Length = 0;
    ASSERT_TRUE(platform::VerQueryValue(Block.data(), Size, "\\", &Info, &Length));
    platform::TFixedFileInfo Fixed;
    std::memcpy(&Fixed, Info, sizeof Fixed);
    const std::string Version = std::to_string(Fixed.FileVersionMS >> 16) + "." +
                                std::to_string(Fixed.FileVersionMS & 0xFFFF) + "." +
                                std::to_string(Fixed.FileVersionLS >> 16) + "." +
                                std::to_string(Fixed.FileVersionLS & 0xFFFF);
    EXPECT_EQ(Version, TARABAR_VERSION);
}
#endif
