#include "app/UWordGenerator.h"
#include "app/UWordParameters.h"
#include "platform/os/CodePage1251.h"
#include "tests/support/Process.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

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
