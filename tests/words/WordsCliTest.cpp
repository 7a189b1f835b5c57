// tarabar-words as a process: what only the real program shows (its exit statuses as a
// shell sees them, its table beside itself, its bytes on a pipe, Ctrl+C, memory, its
// version block). Its command lines are tested in-process (WordsProgramTest.cpp).
#include "platform/os/CodePage1251.h"
#include "platform/os/VersionInfo.h"
#include "tests/support/Process.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include "tests/support/ChildProcess.h"
#include "tests/support/RussianLocale.h"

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

class WordsCli : public ::testing::Test {
protected:
    testing_support::TempFolder Dir;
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

// The statuses reach the shell, and each kind of message its stream.
TEST_F(WordsCli, ExitStatusesAndStreams) {
    struct Case {
        std::vector<std::string> Args;
        int ExitStatus;
        const char* Out; // how standard output begins
        const char* Err; // how standard error begins
    };
    const std::string None = (Dir / "none.txt").string();
    const Case Cases[] = {
        {{"-n", "1", "-l", "3", "-s", "42"}, 0, "Лоб\n", ""},
        {{"--help"}, 0, "Usage: tarabar-words", ""},
        {{"--version"}, 0, "tarabar-words ", ""},
        {{"-t", None}, 1, "", "tarabar-words: "},
        {{"-x"}, 2, "", "tarabar-words: unknown option '-x'\nUsage: tarabar-words"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Args.front());
        const TProcessResult R = Words(C.Args);
        EXPECT_EQ(R.ExitStatus, C.ExitStatus);
        EXPECT_EQ(R.Out.rfind(C.Out, 0), 0u) << R.Out;
        EXPECT_EQ(R.Err.rfind(C.Err, 0), 0u) << R.Err;
        if (*C.Out == 0) {
            EXPECT_EQ(R.Out, "");
        }
        if (*C.Err == 0) {
            EXPECT_EQ(R.Err, "");
        }
    }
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

// A word of 400 million letters under an address-space limit of 256 MB: it goes out in
// pieces. (Sanitizers reserve far more address space than that, so they skip it.)
TEST_F(WordsCli, AnyLengthRunsInBoundedMemory) {
#if defined(_WIN32)
    GTEST_SKIP() << "the address-space limit is POSIX (ulimit -v)";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
#endif
    const TProcessResult R =
        RunProcess("/bin/bash", {"-c",
                                 "ulimit -v 262144 && set -o pipefail && \"$0\" -l 400000000 -n 1 "
                                 "--raw -s 1 | wc -c",
                                 TARABAR_WORDS_EXE});
    EXPECT_EQ(R.ExitStatus, 0) << R.Err;
    EXPECT_EQ(R.Err, "");
    EXPECT_EQ(R.Out, "400000001\n");
}

// A reader that goes away early (`tarabar-words | head -2`) ends the program quietly with
// 141, as SIGPIPE ends a POSIX program; on Windows, and on POSIX with SIGPIPE ignored, the
// program sees the closed pipe itself and ends the same way.
TEST_F(WordsCli, AClosedPipeEndsTheWordsQuietlyWith141) {
    platform::TProcessOptions Head;
    Head.CloseOutputAfter = 20;
    std::vector<std::pair<std::string, std::vector<std::string>>> Runs = {
        {TARABAR_WORDS_EXE, {"-n", "10000000"}},
        {TARABAR_WORDS_EXE, {"-n", "10000000", "--unique", "--raw"}},
    };
#ifndef _WIN32
    Runs.push_back({"/bin/sh", {"-c", "trap '' PIPE; exec \"$0\" -n 10000000", TARABAR_WORDS_EXE}});
#endif
    for (const auto& [Program, Args] : Runs) {
        SCOPED_TRACE(Args.back());
        const TProcessResult R = RunProcess(Program, Args, Head);
        EXPECT_EQ(R.ExitStatus, 141);
        EXPECT_EQ(R.Err, "");
        EXPECT_GE(R.Out.size(), 20u);
    }
}

// "-" reads the table or the list from standard input.
TEST_F(WordsCli, StandardInputServesAsTableOrList) {
    platform::TProcessOptions Table;
    Table.Input = "xy\r\n";
    const TProcessResult FromInput =
        RunProcess(TARABAR_WORDS_EXE, {"-t", "-", "-l", "4", "-n", "2"}, Table);
    EXPECT_EQ(FromInput.ExitStatus, 0) << FromInput.Err;
    EXPECT_EQ(FromInput.Out, "Xyxy\nXyxy\n");
    platform::TProcessOptions List;
    List.Input = "Лобасому\n";
    const TProcessResult Excluded =
        RunProcess(TARABAR_WORDS_EXE, {"-s", "42", "-n", "2", "--exclude", "-"}, List);
    EXPECT_EQ(Excluded.ExitStatus, 0) << Excluded.Err;
    EXPECT_EQ(Excluded.Out, "Хыцужице\nЗегакагы\n");
}

// A table or a list too large for the memory the program may take is said to be so, named,
// not reported as missing.
TEST_F(WordsCli, OutOfMemoryIsSaidAsSuch) {
#if defined(_WIN32)
    GTEST_SKIP() << "the address-space limit is POSIX (ulimit -v)";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
#endif
    std::string Fields = "ab";
    for (int K = 1; K < 8'000'000; ++K)
        Fields += " ab";
    const std::string Table = (Dir / "table.txt").string();
    testing_support::WriteAll(Table, Fields); // 24 MB of text, more in memory
    std::string Words;
    for (int K = 0; K < 3'000'000; ++K)
        Words += "w" + std::to_string(K) + "\n";
    const std::string List = (Dir / "list.txt").string();
    testing_support::WriteAll(List, Words);
    struct Case {
        std::string Args;
        std::string Err;
    };
    const Case Cases[] = {
        {"-t '" + Table + "'", "tarabar-words: " + Table + ": out of memory reading the table\n"},
        {"--exclude '" + List + "'",
         "tarabar-words: --exclude '" + List + "': out of memory reading the list\n"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Args);
        const TProcessResult R =
            RunProcess("/bin/bash",
                       {"-c", "ulimit -v 65536 && exec \"$0\" -n 1 " + C.Args, TARABAR_WORDS_EXE});
        EXPECT_EQ(R.ExitStatus, 1);
        EXPECT_EQ(R.Out, "");
        EXPECT_EQ(R.Err, C.Err);
    }
}

// -C fills the terminal's width; where the words go to a pipe, $COLUMNS tells it, else 80.
TEST_F(WordsCli, ColumnsTakeTheWidthFromColumnsOnAPipe) {
#ifdef _WIN32
    GTEST_SKIP() << "the environment of a child is set through /usr/bin/env";
#else
    const TProcessResult Thirty =
        RunProcess("/usr/bin/env", {"COLUMNS=30", TARABAR_WORDS_EXE, "-C", "-n", "7", "-s", "42"});
    EXPECT_EQ(Thirty.ExitStatus, 0) << Thirty.Err;
    EXPECT_EQ(Thirty.Out.substr(0, Thirty.Out.find('\n')), "Лобасому Хыцужице Зегакагы");
    EXPECT_EQ(std::count(Thirty.Out.begin(), Thirty.Out.end(), '\n'), 3);
    const TProcessResult Default =
        RunProcess("/usr/bin/env", {"-u", "COLUMNS", TARABAR_WORDS_EXE, "-C", "-n", "8"});
    EXPECT_EQ(std::count(Default.Out.begin(), Default.Out.end(), '\n'), 1) << "8 columns of 9";
#endif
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

// Standard output on a full disc, the system's own: the program says so and ends with 1.
TEST_F(WordsCli, AFailedWriteEndsWithOneAndSaysSo) {
#if defined(_WIN32)
    GTEST_SKIP() << "/dev/full is Linux's";
#endif
    const TProcessResult R =
        RunProcess("/bin/sh", {"-c", "\"$0\" -n 5 >/dev/full", TARABAR_WORDS_EXE});
    EXPECT_EQ(R.ExitStatus, 1);
    EXPECT_EQ(R.Err, "tarabar-words: cannot write the words to standard output\n");
}

#ifndef _WIN32
// The program's own messages follow LANG (the catalogue beside it, in the build folder's
// locale/): Russian in a Russian locale, English in any other; the window's refusals, its
// texts, stay Russian in both; the figures keep "." in both.
TEST_F(WordsCli, OwnMessagesAreInTheUsersLanguage) {
    const auto Russian = testing_support::RussianEnvironment();
    if (!Russian)
        GTEST_SKIP() << "no ru_RU.UTF-8 locale can be had (make test installs locales)";
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Env;
        std::vector<std::string> Expected; // -x, -l 1 and --entropy: how each begins
    };
    const Case Cases[] = {
        {"C.UTF-8",
         {{"LANG", "C.UTF-8"}},
         {"tarabar-words: unknown option '-x'\nUsage: tarabar-words",
          "tarabar-words: -l '1': Не хами, вводи больше двух.\nUsage:",
          "one word of 8 letters: 27.98 bits\nthe seed decides every word of a run: 21 words"}},
        {"ru_RU.UTF-8",
         *Russian,
         {"tarabar-words: неизвестный параметр '-x'\nИспользование: tarabar-words",
          "tarabar-words: -l '1': Не хами, вводи больше двух.\nИспользование:",
          "одно слово из 8 букв: 27.98 бит\nначальное число решает все слова запуска: 21 слово"}},
    };
    const std::vector<std::vector<std::string>> Commands{
        {"-x"}, {"-l", "1"}, {"--entropy", "-n", "21"}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        for (std::size_t I = 0; I < Commands.size(); ++I) {
            platform::ChildProcess Child;
            platform::ChildProcess::Options Opts;
            Opts.Env = C.Env;
            Opts.Unset = {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "LOCPATH", "LANG"};
            Opts.StdoutFile = Opts.StderrFile = (Dir / "said.txt").string();
            std::vector<std::string> Argv{TARABAR_WORDS_EXE};
            Argv.insert(Argv.end(), Commands[I].begin(), Commands[I].end());
            ASSERT_TRUE(Child.Start(TARABAR_WORDS_EXE, Argv, Opts));
            ASSERT_TRUE(Child.WaitFor(15000));
            const std::string Said = testing_support::ReadAll(Dir / "said.txt");
            EXPECT_EQ(Said.rfind(C.Expected[I], 0), 0u) << Said;
        }
    }
}
#endif
