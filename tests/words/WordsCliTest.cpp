#include "generator/UWordGenerator.h"
#include "generator/UWordParameters.h"
#include "generator/UWordStatistics.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/VersionInfo.h"
#include "tests/generator/WordRule.h"
#include "tests/support/Process.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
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

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        Result.push_back(Line);
    return Result;
}

// Words of the seeded source drawn one at a time from RandomSeed = Seed, Count in all.
std::vector<std::string> SeededWords(const tarabar::TWordGenerator& G, uint32_t Seed,
                                     int32_t Length, int32_t Count) {
    tarabar::RandomSeed = Seed;
    std::string Memo;
    G.GenerateWords(Length, Count, Memo);
    tarabar::RandomSeed = 0;
    return Lines(Memo);
}

class WordsCli : public ::testing::Test {
protected:
    testing_support::TempFolder Dir;
    std::string Table(const std::string& Bytes, const std::string& Name = "table.txt") {
        testing_support::WriteAll(Dir / Name, Bytes);
        return (Dir / Name).string();
    }
    static tarabar::TWordGenerator Load(const std::string& Path) {
        tarabar::TWordGenerator G;
        EXPECT_EQ(G.LoadSyllableTable(Path), tarabar::TTableResult::Success);
        return G;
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
        // One rule for the seed's plus and blanks, up to the top of the range.
        {4294967295u, 4, 3, {"-s", "+4294967295", "-l4", "-n3"}},
        {4294967295u, 4, 3, {"-s", " 4294967295", "-l4", "-n3"}},
        {5, 4, 3, {"-s", "  +5", "-l4", "-n3"}},
        // A range of one length is that length: no draw for it.
        {42, 6, 4, {"-s", "42", "-l", "6-6", "-n", "4"}},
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

// The words of the shipped table for seed 42, as the window and the program made them before
// lengths could be drawn: a single length keeps them.
TEST_F(WordsCli, ASingleLengthKeepsTheWordsOfASeed) {
    for (const char* Length : {"8", "8-8"}) {
        const TProcessResult R = Words({"-s", "42", "-n", "3", "-l", Length});
        EXPECT_EQ(R.ExitStatus, 0) << R.Err;
        EXPECT_EQ(R.Out, "Лобасому\nХыцужице\nЗегакагы\n") << Length;
    }
}

TEST_F(WordsCli, ARangeDrawsEachWordsLengthBeforeItsLetters) {
    const std::string Path = Table("ba be bi\r\nka \xE0\xB8\r\n\xF2\xEE \xF2\xE0\r\n");
    const tarabar::TWordGenerator G = Load(Path);
    for (const uint32_t Seed : {7u, 4000000000u}) {
        tarabar::RandomSeed = Seed;
        std::string Expected;
        for (int W = 0; W < 50; ++W) {
            const int32_t Length = 3 + tarabar::RandomBelow(10);
            G.GenerateWords(Length, 1, Expected);
        }
        tarabar::RandomSeed = 0;
        const TProcessResult R =
            Words({"-t", Path, "-s", std::to_string(Seed), "-l", "3-12", "-n", "50", "--raw"});
        EXPECT_EQ(R.ExitStatus, 0) << R.Err;
        EXPECT_EQ(R.Out, Expected) << "seed " << Seed;
    }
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
        {{"-s", "+-5"}, NoNumber},
        {{"-s", "+$10"}, NoNumber},
        {{"-t", ""}, "-t '': no file name"},
        {{"--table="}, "-t '': no file name"},
        {{"--exclude", ""}, "--exclude '': no file name"},
        {{"--exclude"}, "option '--exclude' needs a value"},
        {{"-l", "5-3"}, "-l '5-3': the longest length is below the shortest"},
        {{"-l", "1-4"}, TooShort},
        {{"-l", "-3-4"}, TooShort},
        {{"-l", "3-"}, NoNumber},
        {{"-l", "3-x"}, NoNumber},
        {{"-l", "3--4"}, TooShort},
        {{"--secure", "-s", "1"}, "--secure takes no seed"},
        {{"--entropy", "--unique"}, "--entropy gives the figures"},
        {{"--exclude", "x.txt", "--entropy"}, "--entropy gives the figures"},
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
        std::vector<std::string> More;
        std::string Err;
    };
    const std::string Check = "Неправильный файл 'table.txt'.\n"
                              "Он должен состоять из слогов по 2 буквы. Без этого работать не "
                              "могу.\n";
    const std::string Load = "Не могу загрузить 'table.txt'.\nКуда дел? И какой мне смысл "
                             "запускаться?\n";
    // A refused table is named first, as it was given: it need not be the one beside the
    // program.
    const auto Refused = [](const char* Name, const std::string& Path, const std::string& Text) {
        return Case{Name, Path, {}, "tarabar-words: " + Path + ": " + Text};
    };
    const std::string Empty = Table("", "empty.txt");
    const std::string ListError = "tarabar-words: List index out of bounds (0)\n";
    const Case Cases[] = {
        Refused("missing", (Dir / "none.txt").string(), Load),
        Refused("missing, a Cyrillic name", (Dir / fs::path(u8"нет такого.txt")).string(), Load),
        Refused("a folder", Dir.Path().string(), Load),
        Refused("UTF-8 table", Table("ба бо", "utf8.txt"), Check),
        {"empty table", Empty, {}, ListError},
        {"empty table, a range", Empty, {"-l", "2-9"}, ListError},
        {"empty table, secure", Empty, {"--secure"}, ListError},
        {"empty table, unique", Empty, {"--unique"}, ListError},
        {"empty table, entropy", Empty, {"--entropy"}, ListError},
    };
    for (const Case& C : Cases) {
        std::vector<std::string> Args = {"-t", C.Path};
        Args.insert(Args.end(), C.More.begin(), C.More.end());
        SCOPED_TRACE(C.Name);
        const TProcessResult R = Words(Args);
        EXPECT_EQ(R.ExitStatus, 1);
        EXPECT_EQ(R.Out, "");
        EXPECT_EQ(R.Err, C.Err);
    }
}

TEST_F(WordsCli, HelpAndVersion) {
    const TProcessResult Help = Words({"--help"});
    EXPECT_EQ(Help.ExitStatus, 0);
    EXPECT_NE(Help.Out.find("Usage: tarabar-words"), std::string::npos);
    for (const char* Option : {"--raw", "MIN-MAX", "--secure", "--unique", "--exclude FILE",
                               "--entropy", "no passwords"})
        EXPECT_NE(Help.Out.find(Option), std::string::npos) << Option;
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

// Standard output on a full disc: the program says so and ends with 1, whatever it writes.
TEST_F(WordsCli, AFailedWriteEndsWithOneAndSaysSo) {
#if defined(_WIN32)
    GTEST_SKIP() << "/dev/full is Linux's";
#endif
    struct Case {
        const char* Args;
        const char* Message;
    };
    const Case Cases[] = {
        {"-n 5", "cannot write the words to standard output"},
        {"-n 100000 --unique --secure", "cannot write the words to standard output"},
        {"--entropy", "cannot write the figures to standard output"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Args);
        const TProcessResult R = RunProcess(
            "/bin/sh", {"-c", "\"$0\" " + std::string(C.Args) + " >/dev/full", TARABAR_WORDS_EXE});
        EXPECT_EQ(R.ExitStatus, 1);
        EXPECT_EQ(R.Err, "tarabar-words: " + std::string(C.Message) + "\n");
    }
}

// The help's exit-status line and the man page's EXIT STATUS name the same causes.
TEST_F(WordsCli, HelpAndManPageListTheSameExitCauses) {
    const std::string Help = Words({"--help"}).Out;
    const std::string HelpStatus = Help.substr(Help.find("Exit status:"));
    std::ifstream In(TARABAR_MAN_PAGE);
    std::string Man((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    ASSERT_NE(Man.find(".SH EXIT STATUS"), std::string::npos);
    Man = Man.substr(Man.find(".SH EXIT STATUS"));
    Man = Man.substr(0, Man.find(".SH", 1));
    for (size_t At; (At = Man.find("\\-")) != std::string::npos;)
        Man.erase(At, 1);
    for (size_t At; (At = Man.find('\n')) != std::string::npos;)
        Man[At] = ' ';
    std::string HelpFlat = HelpStatus;
    for (char& C : HelpFlat)
        if (C == '\n')
            C = ' ';
    for (const char* Cause : {"table", "malformed", "could not be written", "secure source",
                              "--unique", "--exclude", "FILE", "command line"}) {
        EXPECT_NE(HelpFlat.find(Cause), std::string::npos) << "help: " << Cause;
        EXPECT_NE(Man.find(Cause), std::string::npos) << "man page: " << Cause;
    }
}

// ---- --unique, --exclude, --secure, --entropy ---------------------------------------------

TEST_F(WordsCli, UniqueLeavesOutRepeatsOfTheSeededWords) {
    const std::string Path = Table("ab ba\nca");
    const tarabar::TWordGenerator G = Load(Path);
    // The seeded words, first occurrences only, in the order drawn.
    std::vector<std::string> Expected;
    std::set<std::string> Seen;
    for (const std::string& Word : SeededWords(G, 99, 3, 10'000))
        if (Expected.size() < 10 && Seen.insert(Word).second)
            Expected.push_back(Word);
    const TProcessResult R = Words({"-t", Path, "-s", "99", "-l", "3", "-n", "10", "--unique"});
    EXPECT_EQ(R.ExitStatus, 0) << R.Err;
    EXPECT_EQ(Lines(R.Out), Expected);
}

TEST_F(WordsCli, UniqueSaysWhenTheTableMakesTooFewWords) {
    const std::string Small = Table("ab ba", "small.txt");
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        size_t Words; // written
        int ExitStatus;
        std::string Message; // on standard error, "" for none
    };
    const Case Cases[] = {
        {"exactly enough", {"-l", "2", "-n", "4"}, 4, 0, ""},
        {"too few, counted",
         {"-l", "2", "-n", "10"},
         4,
         1,
         "--unique: the table makes only 4 different words of 2 letters (counted exactly)"},
        {"too few in a range",
         {"-l", "2-3", "-n", "100"},
         12,
         1,
         "only 12 different words of 2 to 3 letters (counted exactly)"},
        {"secure, too few", {"-l", "3", "-n", "9", "--secure"}, 8, 1, "only 8 different words"},
        {"none asked", {"-l", "2", "-n", "0"}, 0, 0, ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<std::string> Args = {"-t", Small, "--unique", "--raw"};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        const TProcessResult R = Words(Args);
        EXPECT_EQ(R.ExitStatus, C.ExitStatus) << R.Err;
        const std::vector<std::string> Written = Lines(R.Out);
        EXPECT_EQ(Written.size(), C.Words);
        EXPECT_EQ(std::set<std::string>(Written.begin(), Written.end()).size(), C.Words);
        if (C.Message.empty())
            EXPECT_EQ(R.Err, "");
        else
            EXPECT_NE(R.Err.find(C.Message), std::string::npos) << R.Err;
    }

    // Four words of two letters, one of them drawn once in about 10^10 draws: the search
    // stops after a million fruitless draws and says so.
    std::string Rare = "ab\n";
    for (int K = 0; K < 99'999; ++K)
        Rare += "ab ";
    Rare += "cd";
    const TProcessResult R =
        Words({"-t", Table(Rare, "rare.txt"), "-s", "1", "-l", "2", "-n", "4", "--unique"});
    EXPECT_EQ(R.ExitStatus, 1);
    EXPECT_EQ(R.Out, "Ab\nCb\nAd\n");
    EXPECT_EQ(R.Err, "tarabar-words: --unique: 1000000 draws in a row gave no word to write; "
                     "stopped after 3 words\n");
}

TEST_F(WordsCli, ExcludeLeavesOutTheListsWordsInAnyCase) {
    const tarabar::TWordGenerator G = Load(TARABAR_DEFAULT_TABLE);
    const std::vector<std::string> Seeded = SeededWords(G, 42, 8, 6);
    ASSERT_EQ(Seeded[1], platform::Utf8ToCp1251("Хыцужице"));
    ASSERT_EQ(Seeded[4], platform::Utf8ToCp1251("Жанятуну"));
    // The second and the fifth of the seeded words, in other cases, in both encodings.
    const std::string Utf8List = "словарь\nхыцужице\nЖАНЯТУНУ\n";
    for (const std::string& List :
         {Table(Utf8List, "utf8.txt"), Table(platform::Utf8ToCp1251(Utf8List), "cp1251.txt")}) {
        const TProcessResult R = Words({"-s", "42", "-n", "4", "--raw", "--exclude", List});
        EXPECT_EQ(R.ExitStatus, 0) << R.Err;
        EXPECT_EQ(Lines(R.Out),
                  (std::vector<std::string>{Seeded[0], Seeded[2], Seeded[3], Seeded[5]}))
            << List;
    }
}

TEST_F(WordsCli, ExcludeErrors) {
    const std::string Small = Table("ab ba", "small.txt");
    const std::string All = Table("aa\nAB\nbA\nBB\n", "all.txt");
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        std::string Out;
        std::string Err;
    };
    const std::string None = (Dir / "none.txt").string();
    const Case Cases[] = {
        {"every word listed",
         {"-t", Small, "-l", "2", "--exclude", All},
         "",
         "tarabar-words: --exclude: every word of 2 letters the table makes stands in '" + All +
             "' (counted exactly)\n"},
        {"unique outside the list",
         {"-t", Small, "-l", "2-3", "-n", "20", "--unique", "--exclude", All},
         "8 words",
         "tarabar-words: --unique: the table makes only 8 different words of 2 to 3 letters "
         "outside '" +
             All + "' (counted exactly), and all of them were written\n"},
        {"a list that cannot be read",
         {"-t", Small, "--exclude", None},
         "",
         "tarabar-words: cannot read the word list '" + None + "'\n"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TProcessResult R = Words(C.Args);
        EXPECT_EQ(R.ExitStatus, 1);
        EXPECT_EQ(R.Err, C.Err);
        if (C.Out.empty())
            EXPECT_EQ(R.Out, "");
        else
            EXPECT_EQ(std::to_string(Lines(R.Out).size()) + " words", C.Out);
    }
}

TEST_F(WordsCli, SecureWordsFollowTheRuleAndDifferFromRunToRun) {
    const std::string Path = Table("ba be bi\r\nka \xE0\xB8\r\n\xF2\xEE \xF2\xE0\r\n");
    const tarabar::TWordGenerator G = Load(Path);
    const std::vector<std::string> Args = {"-t", Path,  "--secure", "--raw",
                                           "-l", "3-9", "-n",       "500"};
    const TProcessResult First = Words(Args);
    ASSERT_EQ(First.ExitStatus, 0) << First.Err;
    const std::vector<std::string> Written = Lines(First.Out);
    ASSERT_EQ(Written.size(), 500u);
    for (const std::string& Word : Written) {
        EXPECT_GE(Word.size(), 3u);
        EXPECT_LE(Word.size(), 9u);
        EXPECT_EQ(tarabar_tests::BreaksTheRule(G, Word), "") << platform::Cp1251ToUtf8(Word);
    }
    EXPECT_NE(Words(Args).Out, First.Out);
}

TEST_F(WordsCli, EntropyInBitsOfOneWordAndOfSecureWordsTogether) {
    // Every letter of "ab ba" is a second letter, so each letter is a or b, one bit each.
    const std::string Coin = Table("ab ba", "coin.txt");
    const std::string Seeded =
        "the seed decides every word of a run: 20 words together hold at most 32 bits "
        "(--secure for passwords)\n";
    struct Case {
        std::vector<std::string> Args;
        std::string Out;
    };
    const Case Cases[] = {
        {{"-t", Coin, "-l", "3"}, "one word of 3 letters: 3.00 bits\n" + Seeded},
        // Two lengths, one bit to choose; then 2 or 3 letters.
        {{"-t", Coin, "-l", "2-3", "-n", "4", "--secure"},
         "one word of 2 to 3 letters: 3.50 bits\n4 words together: 14.00 bits\n"},
    };
    for (const Case& C : Cases) {
        std::vector<std::string> Args = C.Args;
        Args.push_back("--entropy");
        const TProcessResult R = Words(Args);
        EXPECT_EQ(R.ExitStatus, 0) << R.Err;
        EXPECT_EQ(R.Out, C.Out);
    }
    // The shipped table, with the figure the computation gives.
    const tarabar::TWordGenerator G = Load(TARABAR_DEFAULT_TABLE);
    char Expected[64];
    std::snprintf(Expected, sizeof Expected, "one word of 8 letters: %.2f bits\n",
                  tarabar::WordEntropyBits(G, {8, 8}));
    EXPECT_EQ(Lines(Words({"--entropy"}).Out).front() + "\n", Expected);
}
