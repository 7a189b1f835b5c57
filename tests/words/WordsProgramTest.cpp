// tarabar-words run whole in-process (tests/words/WordsRun.h): its command lines against
// the generator's own words, its messages and its exit statuses.
#include "generator/UWordGenerator.h"
#include "generator/UWordParameters.h"
#include "generator/UWordStatistics.h"
#include "platform/os/CodePage1251.h"
#include "tests/generator/WordRule.h"
#include "tests/support/TestFiles.h"
#include "tests/words/WordsRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>

namespace fs = std::filesystem;
using tarabar_tests::TCapturedConsole;
using tarabar_tests::TRun;

namespace {

TRun Words(const std::vector<std::string>& Args, TCapturedConsole Console = {}) {
    return tarabar_tests::RunWords(Args, TARABAR_DEFAULT_TABLE, std::move(Console));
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

std::string Utf8(const fs::path& Path) {
    const std::u8string Name = Path.u8string();
    return std::string(Name.begin(), Name.end());
}

class WordsProgram : public ::testing::Test {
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

} // namespace

TEST_F(WordsProgram, SeedGivesTheWindowsWordsInUtf8OrRaw) {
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
        const TRun Utf8 = Words(Args);
        EXPECT_EQ(Utf8.Status, 0) << Utf8.Err;
        EXPECT_EQ(Utf8.Out, platform::Cp1251ToUtf8(Expected));
        Args.push_back("--raw");
        EXPECT_EQ(Words(Args).Out, Expected) << "raw";
    }
    // Without a seed the clock decides; the words still come, one per line.
    const TRun Clock = Words({"-t", Path, "-n", "3"});
    EXPECT_EQ(Clock.Status, 0);
    EXPECT_EQ(Lines(Clock.Out).size(), 3u);
}

// The words of the shipped table for seed 42, as the window and the program made them before
// lengths could be drawn: a single length keeps them.
TEST_F(WordsProgram, ASingleLengthKeepsTheWordsOfASeed) {
    for (const char* Length : {"8", "8-8"}) {
        const TRun R = Words({"-s", "42", "-n", "3", "-l", Length});
        EXPECT_EQ(R.Status, 0) << R.Err;
        EXPECT_EQ(R.Out, "Лобасому\nХыцужице\nЗегакагы\n") << Length;
    }
}

TEST_F(WordsProgram, ARangeDrawsEachWordsLengthBeforeItsLetters) {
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
        const TRun R =
            Words({"-t", Path, "-s", std::to_string(Seed), "-l", "3-12", "-n", "50", "--raw"});
        EXPECT_EQ(R.Status, 0) << R.Err;
        EXPECT_EQ(R.Out, Expected) << "seed " << Seed;
    }
}

// A word longer than a block goes out in pieces, the whole of it the window's word.
TEST_F(WordsProgram, ALongWordIsWrittenWholeInPieces) {
    const std::string Expected = WindowWords(TARABAR_DEFAULT_TABLE, 3, 300'000, 2);
    const TRun R = Words({"-s", "3", "-l", "300000", "-n", "2"});
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_TRUE(R.Out == platform::Cp1251ToUtf8(Expected)) << R.Out.size();
}

TEST_F(WordsProgram, ZeroWordsWriteNothing) {
    const TRun R = Words({"-n", "0", "-t", Table("")});
    EXPECT_EQ(R.Status, 0);
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(R.Err, "");
}

TEST_F(WordsProgram, BadCommandLinesExitWithTwoAndUsage) {
    const std::string NoNumber = Refused(tarabar::TParameterResult::NotANumber);
    const std::string TooShort = Refused(tarabar::TParameterResult::LengthTooSmall);
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    const Case Cases[] = {
        {{"-l", "1"}, "-l '1': " + TooShort},
        {{"-l", "-5"}, TooShort},
        {{"-n", "-1"}, "-n '-1': " + Refused(tarabar::TParameterResult::CountNegative)},
        {{"-l", "12abc"}, NoNumber},
        {{"-n", ""}, NoNumber},
        {{"-n", "12345678901"}, NoNumber},
        {{"-s", "-"}, NoNumber},
        {{"-s", "-1"}, "-s '-1': " + NoNumber},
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
        // "--" ends the options; the program takes no other arguments.
        {{"--", "-n", "3"}, "unexpected argument '-n'"},
        {{"-"}, "unexpected argument '-'"},
        {{"-t", "-", "--exclude", "-"}, "-t and --exclude cannot both read standard input"},
        // The numbers of the forms of words and lines, and the pairs that cannot go together.
        {{"-w", "0"}, "-w '0': at least one word a line"},
        {{"--words-per-line=x"}, "-w 'x': " + NoNumber},
        {{"--digits", "-1"}, "--digits '-1': " + Refused(tarabar::TParameterResult::CountNegative)},
        {{"--symbols", "2x"}, "--symbols '2x': " + NoNumber},
        {{"-C", "-w", "2"}, "-C puts as many words on a line as fit: it takes no -w"},
        {{"--entropy", "--columns"}, "--entropy writes no words to put in columns (-C)"},
        {{"--separator", "+"}, "--separator goes between the words of a line: it needs -w"},
        {{"--fold-yo"}, "--fold-yo compares with the list of --exclude: it needs it"},
        {{"-w", "2", "--separator", "→", "--raw"},
         "--separator '→': --raw writes code page 1251, which lacks a character of it"},
        {{"--entropy", "--digits", "1", "-l", "10001"},
         "--entropy with --digits or --symbols weighs words of at most 10000 letters"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Args.front());
        const TRun R = Words(C.Args);
        EXPECT_EQ(R.Status, 2);
        EXPECT_EQ(R.Out, "");
        EXPECT_EQ(R.Err.rfind("tarabar-words: ", 0), 0u) << R.Err;
        EXPECT_NE(R.Err.find(C.Message), std::string::npos) << R.Err;
        EXPECT_NE(R.Err.find("\nUsage: tarabar-words"), std::string::npos);
        EXPECT_NE(R.Err.find("Try 'tarabar-words --help' for more.\n"), std::string::npos);
    }
}

TEST_F(WordsProgram, TableOutcomesExitWithOneAndTheirText) {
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
    // A refused table is named first, as it was given (it need not be the one beside the
    // program), with the line at fault: the window's text names none.
    const auto Refused = [](const char* Name, const std::string& Path, const std::string& Text,
                            const std::string& Line = "") {
        return Case{Name, Path, {}, "tarabar-words: " + Path + Line + ": " + Text};
    };
    const auto NoSyllables = [](const std::string& Path) {
        return "tarabar-words: " + Path +
               ": the table has no syllables to draw from (List index out of bounds (0))\n";
    };
    const std::string Empty = Table("", "empty.txt");
    const std::string Zeros = Table(std::string(5, '\0'), "zeros.txt");
    const std::string ThirdLine = Table("ab cd\r\nef\r\nab cde\r\n", "third.txt");
    const Case Cases[] = {
        Refused("missing", (Dir / "none.txt").string(), Load),
        Refused("missing, a Cyrillic name", Utf8(Dir / fs::path(u8"нет такого.txt")), Load),
        Refused("a folder", Dir.Path().string(), Load),
        Refused("UTF-8 table, line 1", Table("ба бо", "utf8.txt"), Check, ":1"),
        Refused("a field of three letters", ThirdLine, Check, ":3"),
        {"empty table", Empty, {}, NoSyllables(Empty)},
        {"all zero bytes", Zeros, {}, NoSyllables(Zeros)},
        {"empty table, a range", Empty, {"-l", "2-9"}, NoSyllables(Empty)},
        {"empty table, secure", Empty, {"--secure"}, NoSyllables(Empty)},
        {"empty table, unique", Empty, {"--unique"}, NoSyllables(Empty)},
        {"empty table, entropy", Empty, {"--entropy"}, NoSyllables(Empty)},
#ifndef _WIN32
        // A table's text ends at its first zero byte: nothing after it is read.
        {"/dev/zero", "/dev/zero", {}, NoSyllables("/dev/zero")},
#endif
    };
    for (const Case& C : Cases) {
        std::vector<std::string> Args = {"-t", C.Path};
        Args.insert(Args.end(), C.More.begin(), C.More.end());
        SCOPED_TRACE(C.Name);
        const TRun R = Words(Args);
        EXPECT_EQ(R.Status, 1);
        EXPECT_EQ(R.Out, "");
        EXPECT_EQ(R.Err, C.Err);
    }
}

// Where the table comes from: the bytes before a zero byte, from a file or standard input.
TEST_F(WordsProgram, TableTextEndsAtAZeroByteAndMayComeFromStandardInput) {
    TCapturedConsole Input;
    Input.In = "xy\r\n";
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        TCapturedConsole Console;
    };
    const Case Cases[] = {
        {"after a zero byte",
         {"-l", "4", "-n", "2", "-t", Table(std::string("xy\0ab abc", 9), "zero.txt")},
         {}},
        {"standard input", {"-l", "4", "-n", "2", "-t", "-"}, Input},
        {"standard input, then --", {"-l", "4", "-n", "2", "-t", "-", "--"}, Input},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TRun R = Words(C.Args, C.Console);
        EXPECT_EQ(R.Status, 0) << R.Err;
        EXPECT_EQ(R.Out, "Xyxy\nXyxy\n");
    }
    // Zero words from an empty table are no fault: there is nothing to draw.
    EXPECT_EQ(Words({"-t", "-", "-n", "0"}).Status, 0);
}

TEST_F(WordsProgram, HelpAndVersion) {
    const TRun Help = Words({"--help"});
    EXPECT_EQ(Help.Status, 0);
    EXPECT_EQ(Help.Out.rfind("Usage: tarabar-words", 0), 0u);
    for (const char* Option :
         {"--raw", "MIN-MAX", "--secure", "--unique", "--exclude FILE", "--entropy", "no passwords",
          "--hyphenate", "--latin", "--digits N", "--symbols N", "--words-per-line N",
          "--separator TEXT", "--columns", "--fold-yo", "!#$%&()*+,./:;<=>?@[]^_{}~"})
        EXPECT_NE(Help.Out.find(Option), std::string::npos) << Option;
    EXPECT_NE(Help.Out.find("(default: " + std::string(TARABAR_DEFAULT_TABLE) + ")"),
              std::string::npos)
        << "the table used without -t";
    // They answer at once, whatever else the line holds.
    EXPECT_EQ(Words({"-x", "--help"}).Status, 2);
    EXPECT_EQ(Words({"--help", "-x"}).Out, Help.Out);
    const TRun Version = Words({"--version", "-l", "1"});
    EXPECT_EQ(Version.Status, 0);
    EXPECT_EQ(Version.Out, "tarabar-words " TARABAR_VERSION "\n");
}

// A refused write: the program says so and ends with 1, whatever it writes; a reader that
// went away (a closed pipe) ends it quietly with 141, as SIGPIPE ends it on POSIX.
TEST_F(WordsProgram, AFailedWriteEndsWithOneAndSaysSoAClosedPipeQuietly) {
    struct Case {
        std::vector<std::string> Args;
        const char* Message;
    };
    const Case Cases[] = {
        {{"-n", "5"}, "cannot write the words to standard output"},
        {{"-n", "5", "--raw"}, "cannot write the words to standard output"},
        {{"-n", "100000", "--unique", "--secure"}, "cannot write the words to standard output"},
        {{"--entropy"}, "cannot write the figures to standard output"},
        {{"--help"}, "cannot write the help to standard output"},
        {{"--version"}, "cannot write the version to standard output"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Args.front() + " " + C.Args.back());
        TCapturedConsole Full;
        Full.Refusal = platform::TWriteResult::Failed;
        const TRun R = Words(C.Args, Full);
        EXPECT_EQ(R.Status, 1);
        EXPECT_EQ(R.Err, "tarabar-words: " + std::string(C.Message) + "\n");
        TCapturedConsole Closed;
        Closed.Refusal = platform::TWriteResult::Closed;
        const TRun Quiet = Words(C.Args, Closed);
        EXPECT_EQ(Quiet.Status, 141);
        EXPECT_EQ(Quiet.Err, "");
    }
}

// Ctrl+C ends the words after a whole one: what was made so far is written, then 130.
// Words drawn one at a time stop after the word that saw Ctrl+C; plain words, made in blocks
// of whole lines, after the block that saw it: either way whole lines, the first ones.
TEST_F(WordsProgram, CtrlCEndsAfterAWholeWordWithStatus130) {
    for (const std::vector<std::string>& More :
         {std::vector<std::string>{}, {"--unique"}, {"--raw"}}) {
        const bool Unique = More.size() == 1 && More[0] == "--unique";
        // Enough plain words for several blocks.
        std::vector<std::string> Args = {"-s", "9", "-n", Unique ? "1000" : "2000000", "-l", "5"};
        Args.insert(Args.end(), More.begin(), More.end());
        const std::string All = Words(Args).Out;
        TCapturedConsole Console;
        Console.InterruptAfter = 7;
        const TRun R = Words(Args, Console);
        SCOPED_TRACE(Args.back());
        EXPECT_EQ(R.Status, 130);
        EXPECT_EQ(R.Err, "");
        ASSERT_FALSE(R.Out.empty());
        EXPECT_EQ(R.Out.back(), '\n');
        EXPECT_LT(R.Out.size(), All.size());
        EXPECT_EQ(All.substr(0, R.Out.size()), R.Out);
        if (Unique) {
            EXPECT_EQ(Lines(R.Out).size(), 8u);
        }
    }
}

// A long word takes Ctrl+C between its pieces: what is drawn is written, without the line
// end of a whole word; a word drawn to be compared is not written at all.
TEST_F(WordsProgram, CtrlCEndsALongWordBetweenItsPieces) {
    TCapturedConsole Console;
    Console.InterruptAfter = 2;
    const std::string Whole = WindowWords(TARABAR_DEFAULT_TABLE, 9, 1'000'000, 1);
    const TRun Long = Words({"-s", "9", "-n", "1", "-l", "1000000", "--raw"}, Console);
    EXPECT_EQ(Long.Status, 130);
    EXPECT_GT(Long.Out.size(), 0u);
    EXPECT_LT(Long.Out.size(), 1'000'000u) << "the word stops at the piece that sees Ctrl+C";
    EXPECT_TRUE(Whole.starts_with(Long.Out)) << "its letters as drawn, without a line end";

    const TRun Compared = Words({"-s", "9", "-n", "2", "-l", "1000000", "--unique"}, Console);
    EXPECT_EQ(Compared.Status, 130);
    EXPECT_EQ(Compared.Out, "");
}

// The help's exit-status line and the man page's EXIT STATUS name the same causes.
TEST_F(WordsProgram, HelpAndManPageListTheSameExitCauses) {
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
    for (const char* Cause :
         {"table", "malformed", "too large", "could not be written", "secure source",
          "out of memory", "--unique", "--exclude", "FILE", "command line", "130", "141"}) {
        EXPECT_NE(HelpFlat.find(Cause), std::string::npos) << "help: " << Cause;
        EXPECT_NE(Man.find(Cause), std::string::npos) << "man page: " << Cause;
    }
}

// ---- --unique, --exclude, --secure, --entropy ---------------------------------------------

TEST_F(WordsProgram, UniqueLeavesOutRepeatsOfTheSeededWords) {
    const std::string Path = Table("ab ba\nca");
    const tarabar::TWordGenerator G = Load(Path);
    // The seeded words, first occurrences only, in the order drawn.
    std::vector<std::string> Expected;
    std::set<std::string> Seen;
    for (const std::string& Word : SeededWords(G, 99, 3, 10'000))
        if (Expected.size() < 10 && Seen.insert(Word).second)
            Expected.push_back(Word);
    const TRun R = Words({"-t", Path, "-s", "99", "-l", "3", "-n", "10", "--unique"});
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(Lines(R.Out), Expected);
}

// Seeded words longer than 65,536 letters are never held whole under --unique: compared as
// drawn again from their source. Different words come out as without --unique; the one word
// of each length that a single syllable makes comes out once.
TEST_F(WordsProgram, UniqueDrawsLongWordsAgainInsteadOfHoldingThem) {
    const std::vector<std::string> Long = {"-s", "3", "-l", "70000-70002", "-n", "5", "--raw"};
    std::vector<std::string> Unique = Long;
    Unique.push_back("--unique");
    const TRun Plain = Words(Long);
    const TRun R = Words(Unique);
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, Plain.Out);

    const TRun One = Words({"-t", Table("xy", "one.txt"), "-s", "1", "-l", "70000-70001", "-n", "3",
                            "--unique", "--raw"});
    EXPECT_EQ(One.Status, 1);
    const std::vector<std::string> Written = Lines(One.Out);
    ASSERT_EQ(Written.size(), 2u);
    EXPECT_EQ(std::set<size_t>({Written[0].size(), Written[1].size()}),
              std::set<size_t>({70000, 70001}));
    std::string Xyxy = "X";
    while (Xyxy.size() < 70001)
        Xyxy += Xyxy.size() % 2 ? 'y' : 'x';
    for (const std::string& Word : Written)
        EXPECT_EQ(Word, Xyxy.substr(0, Word.size()));
    EXPECT_NE(One.Err.find("only 2 different words"), std::string::npos) << One.Err;
}

TEST_F(WordsProgram, UniqueSaysWhenTheTableMakesTooFewWords) {
    const std::string Small = Table("ab ba", "small.txt");
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        size_t Words; // written
        int Status;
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
        {"one word only",
         {"-t", Table("ab", "one.txt"), "-l", "2", "-n", "2"},
         1,
         1,
         "--unique: the table makes only 1 different word of 2 letters (counted exactly), and "
         "it was written\n"},
        {"none asked", {"-l", "2", "-n", "0"}, 0, 0, ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<std::string> Args = {"-t", Small, "--unique", "--raw"};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        const TRun R = Words(Args);
        EXPECT_EQ(R.Status, C.Status) << R.Err;
        const std::vector<std::string> Written = Lines(R.Out);
        EXPECT_EQ(Written.size(), C.Words);
        EXPECT_EQ(std::set<std::string>(Written.begin(), Written.end()).size(), C.Words);
        if (C.Message.empty())
            EXPECT_EQ(R.Err, "");
        else
            EXPECT_NE(R.Err.find(C.Message), std::string::npos) << R.Err;
    }

    // Four words of two letters, one of them drawn once in 4 * 10^10 draws: after a million
    // fruitless draws the search weighs what is left, and stops, saying how rare it is.
    std::string Rare = "ab\n";
    for (int K = 0; K < 99'999; ++K)
        Rare += "ab ";
    Rare += "cd";
    const TRun R =
        Words({"-t", Table(Rare, "rare.txt"), "-s", "1", "-l", "2", "-n", "4", "--unique"});
    EXPECT_EQ(R.Status, 1);
    EXPECT_EQ(R.Out, "Ab\nCb\nAd\n");
    EXPECT_EQ(R.Err, "tarabar-words: --unique: the words still allowed are too rare to turn up "
                     "(together once in about 40000000000 draws); stopped after 3 words\n");
}

// A search for words goes on while words are left that it can expect to draw: a word drawn
// once in about four million draws is found (the search once stopped after a million), and a
// list that holds the very words a seed draws next does not stop it either.
TEST_F(WordsProgram, SearchGoesOnWhileWordsAreLeftToDraw) {
    std::string Rare = "ab\n";
    for (int K = 0; K < 999; ++K)
        Rare += "ab ";
    Rare += "cd"; // Cd: 1/2000 for C, 1/2000 for d
    const std::string RarePath = Table(Rare, "rare.txt");
    for (const char* Seed : {"1", "5"}) {
        SCOPED_TRACE(Seed);
        const TRun R = Words({"-t", RarePath, "-s", Seed, "-l", "2", "-n", "4", "--unique"});
        EXPECT_EQ(R.Status, 0) << R.Err;
        const std::vector<std::string> Written = Lines(R.Out);
        EXPECT_EQ(std::set<std::string>(Written.begin(), Written.end()),
                  (std::set<std::string>{"Ab", "Ad", "Cb", "Cd"}));
    }

    // The list: every word of the first 1,050,000 that seed 2 draws.
    const tarabar::TWordGenerator G = Load(TARABAR_DEFAULT_TABLE);
    constexpr int32_t Listed = 1'050'000;
    const std::vector<std::string> Stream = SeededWords(G, 2, 8, Listed + 100);
    std::string List;
    for (int32_t W = 0; W < Listed; ++W)
        List += Stream[static_cast<size_t>(W)] + "\n";
    const std::unordered_set<std::string> InList(Stream.begin(), Stream.begin() + Listed);
    std::vector<std::string> Expected;
    for (size_t W = Listed; W < Stream.size() && Expected.size() < 3; ++W)
        if (!InList.contains(Stream[W]))
            Expected.push_back(Stream[W]);
    const TRun R = Words({"-s", "2", "-n", "3", "--raw", "--exclude", Table(List, "stream.txt")});
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(Lines(R.Out), Expected);
}

TEST_F(WordsProgram, ExcludeLeavesOutTheListsWordsInAnyCase) {
    const tarabar::TWordGenerator G = Load(TARABAR_DEFAULT_TABLE);
    const std::vector<std::string> Seeded = SeededWords(G, 42, 8, 6);
    ASSERT_EQ(Seeded[1], platform::Utf8ToCp1251("Хыцужице"));
    ASSERT_EQ(Seeded[4], platform::Utf8ToCp1251("Жанятуну"));
    // The second and the fifth of the seeded words, in other cases, in both encodings.
    const std::string Utf8List = "словарь\nхыцужице\nЖАНЯТУНУ\n";
    for (const std::string& List :
         {Table(Utf8List, "utf8.txt"), Table(platform::Utf8ToCp1251(Utf8List), "cp1251.txt")}) {
        const TRun R = Words({"-s", "42", "-n", "4", "--raw", "--exclude", List});
        EXPECT_EQ(R.Status, 0) << R.Err;
        EXPECT_EQ(Lines(R.Out),
                  (std::vector<std::string>{Seeded[0], Seeded[2], Seeded[3], Seeded[5]}))
            << List;
    }
}

// Each line is read as UTF-8 when it is UTF-8, else as code page 1251, and its first field
// is the word: one stray byte or a frequency after a tab keeps nothing in.
TEST_F(WordsProgram, ExcludeReadsEachLineByItselfAndTakesItsFirstField) {
    const tarabar::TWordGenerator G = Load(TARABAR_DEFAULT_TABLE);
    const std::vector<std::string> Seeded = SeededWords(G, 42, 8, 6);
    const std::vector<std::string> Kept = {Seeded[0], Seeded[2], Seeded[3], Seeded[5]};
    // The second and the fifth seeded words, a café in code page 1251 between them.
    const std::string Mixed = "хыцужице\t17\ncaf\xE9 3\r\n \tЖАНЯТУНУ 2 x\n";
    const std::string MixedPath = Table(Mixed, "mixed.txt");
    TCapturedConsole Input;
    Input.In = Mixed;
    struct Case {
        const char* Name;
        std::string List;
        TCapturedConsole Console;
        std::string Shown;
    };
    const Case Cases[] = {
        {"a file", MixedPath, {}, MixedPath},
        {"standard input", "-", Input, "-"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TRun R = Words({"-s", "42", "-n", "4", "--raw", "--exclude", C.List}, C.Console);
        EXPECT_EQ(R.Status, 0) << R.Err;
        EXPECT_EQ(Lines(R.Out), Kept);
        EXPECT_EQ(R.Err, "tarabar-words: --exclude '" + C.Shown +
                             "': 2 lines read as UTF-8, 1 as code page 1251\n");
    }
    // One way only: nothing to say.
    const TRun Utf8Only =
        Words({"-s", "42", "-n", "4", "--exclude", Table("хыцужице 1\nЖанятуну 2\n", "utf8.txt")});
    EXPECT_EQ(Utf8Only.Err, "");
}

// A list is held in memory, several times its size: one larger than 256 MiB is refused, a
// file at once by its size, any other input once it goes beyond.
TEST_F(WordsProgram, ExcludeRefusesAListTooLargeToHold) {
    const fs::path Big = Dir / "big.txt";
    testing_support::WriteAll(Big, "");
    fs::resize_file(Big, (uint64_t{256} << 20) + 1); // sparse: no disc is used
    const TRun File = Words({"-n", "1", "--exclude", Big.string()});
    EXPECT_EQ(File.Status, 1);
    EXPECT_EQ(File.Out, "");
    EXPECT_EQ(File.Err, "tarabar-words: --exclude '" + Big.string() +
                            "': 268435457 bytes, more than a list may have (268435456 bytes, 256 "
                            "MiB; its words are kept in memory)\n");
#ifndef _WIN32
    const TRun Endless = Words({"-n", "1", "--exclude", "/dev/zero"});
    EXPECT_EQ(Endless.Status, 1);
    EXPECT_EQ(Endless.Err, "tarabar-words: --exclude '/dev/zero': more than a list may have "
                           "(268435456 bytes, 256 MiB; its words are kept in memory)\n");
#endif
}

TEST_F(WordsProgram, ExcludeErrors) {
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
        const TRun R = Words(C.Args);
        EXPECT_EQ(R.Status, 1);
        EXPECT_EQ(R.Err, C.Err);
        if (C.Out.empty())
            EXPECT_EQ(R.Out, "");
        else
            EXPECT_EQ(std::to_string(Lines(R.Out).size()) + " words", C.Out);
    }
}

TEST_F(WordsProgram, SecureWordsFollowTheRuleAndDifferFromRunToRun) {
    const std::string Path = Table("ba be bi\r\nka \xE0\xB8\r\n\xF2\xEE \xF2\xE0\r\n");
    const tarabar::TWordGenerator G = Load(Path);
    const std::vector<std::string> Args = {"-t", Path,  "--secure", "--raw",
                                           "-l", "3-9", "-n",       "500"};
    const TRun First = Words(Args);
    ASSERT_EQ(First.Status, 0) << First.Err;
    const std::vector<std::string> Written = Lines(First.Out);
    ASSERT_EQ(Written.size(), 500u);
    for (const std::string& Word : Written) {
        EXPECT_GE(Word.size(), 3u);
        EXPECT_LE(Word.size(), 9u);
        EXPECT_EQ(tarabar_tests::BreaksTheRule(G, Word), "") << platform::Cp1251ToUtf8(Word);
    }
    EXPECT_NE(Words(Args).Out, First.Out);
}

TEST_F(WordsProgram, EntropyInBitsOfOneWordAndOfSecureWordsTogether) {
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
        const TRun R = Words(Args);
        EXPECT_EQ(R.Status, 0) << R.Err;
        EXPECT_EQ(R.Out, C.Out);
    }
    // No more digits than a double holds: two decimals below 10^13, else 15 significant
    // digits. Without --secure a word worth more than the seed says so.
    const tarabar::TWordGenerator Shipped = Load(TARABAR_DEFAULT_TABLE);
    char Huge[64];
    std::snprintf(Huge, sizeof Huge, "%.14e",
                  tarabar::WordEntropyBits(Shipped, {2147483647, 2147483647}) * 2147483647.0);
    EXPECT_EQ(
        Lines(Words({"--entropy", "--secure", "-l", "2147483647", "-n", "2147483647"}).Out).back(),
        "2147483647 words together: " + std::string(Huge) + " bits");
    char Hundred[64];
    std::snprintf(Hundred, sizeof Hundred, "%.2f", tarabar::WordEntropyBits(Shipped, {100, 100}));
    EXPECT_EQ(Lines(Words({"--entropy", "-l", "100"}).Out).front(),
              "one word of 100 letters: " + std::string(Hundred) +
                  " bits with --secure, at most 32 bits from a seed");
    EXPECT_EQ(
        Lines(Words({"--entropy", "--secure", "-n", "1"}).Out).back().rfind("1 word together: ", 0),
        0u);

    // The shipped table, with the figure the computation gives.
    const tarabar::TWordGenerator G = Load(TARABAR_DEFAULT_TABLE);
    char Expected[64];
    std::snprintf(Expected, sizeof Expected, "one word of 8 letters: %.2f bits\n",
                  tarabar::WordEntropyBits(G, {8, 8}));
    EXPECT_EQ(Lines(Words({"--entropy"}).Out).front() + "\n", Expected);
}
