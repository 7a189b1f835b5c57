// The programs in a folder with a Cyrillic name, on a Windows whose ANSI code page is not
// 1251 (Wine's default is 1252): they find their table and write their files beside
// themselves all the same. A folder name with a character that code page 1251 lacks cannot
// be named by the library: that is an input/output error naming the rest of the path.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/CodePage1251.h"
#include "tests/faults/FaultSupport.h"
#include "tests/support/Process.h"

#include <windows.h>

namespace {

using faults::fs::path;
using platform::RunProcess;
using platform::TProcessResult;

std::string Utf8(const path& Path) {
    const std::u8string Text = Path.u8string();
    return std::string(Text.begin(), Text.end());
}

class CyrillicFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(::GetACP(), 1251u) << "the check needs an ANSI code page other than 1251";
    }

    // A folder under the scratch folder holding copies of both programs and the table.
    path Programs(const char8_t* Name) {
        const path Folder = Scratch.Path() / path(Name);
        faults::fs::create_directory(Folder);
        faults::fs::copy_file(TARABAR_WORDS_EXE, Folder / "tarabar-words.exe");
        faults::fs::copy_file(TARABAR_STARTUP_PROBE, Folder / "probe.exe");
        faults::fs::copy_file(TARABAR_TABLE, Folder / "table.txt");
        return Folder;
    }

    testing_support::TempFolder Scratch;
};

TEST_F(CyrillicFolder, ProgramsFindAndWriteTheirFilesBesideThemselves) {
    const path Folder = Programs(u8"Тарабар проба");

    const TProcessResult Words = RunProcess(Utf8(Folder / "tarabar-words.exe"), {"-n", "3"});
    EXPECT_EQ(Words.ExitStatus, 0) << Words.Err;
    EXPECT_EQ(platform::Utf8ToCp1251(Words.Out).size(), 3u * 9) << Words.Out;

    // The Cyrillic path as an argument reaches the program whole, too.
    const TProcessResult Named = RunProcess(TARABAR_WORDS_EXE, {"-t", Utf8(Folder / "table.txt")});
    EXPECT_EQ(Named.ExitStatus, 0) << Named.Err;

    const TProcessResult Probe = RunProcess(Utf8(Folder / "probe.exe"), {});
    EXPECT_EQ(Probe.ExitStatus, 0) << Probe.Err;
    EXPECT_TRUE(faults::fs::is_regular_file(Folder / "probe.ZQIni"));
    EXPECT_EQ(testing_support::ReadAll(Folder / "probe.Log"), "Log begin\r\n");
}

TEST_F(CyrillicFolder, CharacterOutsideCodePage1251IsAnInputOutputErrorNamingTheRest) {
    const path Folder = Programs(u8"Ωмега"); // omega has no code page 1251 form
    // The library's name of the folder, "?мега": the question mark stands for the omega.
    const std::string Named = "?" + platform::Utf8ToCp1251("мега") + "\\probe.";

    const TProcessResult Probe = RunProcess(Utf8(Folder / "probe.exe"), {});
    EXPECT_EQ(Probe.ExitStatus, 1);
    EXPECT_NE(Probe.Err.find(Named + "Log\""), std::string::npos) << Probe.Err;
    EXPECT_NE(Probe.Err.find(Named + "ZQIni\""), std::string::npos) << Probe.Err;
    EXPECT_FALSE(faults::fs::exists(Folder / "probe.Log"));
    EXPECT_FALSE(faults::fs::exists(Folder / "probe.ZQIni"));

    // The table beside the program cannot be named either: the missing-table outcome,
    // after the table's name as the library has it.
    const std::string Missing = "?мега\\table.txt: Не могу загрузить 'table.txt'.";
    const TProcessResult Words = RunProcess(Utf8(Folder / "tarabar-words.exe"), {"-n", "3"});
    EXPECT_EQ(Words.ExitStatus, 1);
    EXPECT_NE(Words.Err.find(Missing), std::string::npos) << Words.Err;
    const TProcessResult Given = RunProcess(TARABAR_WORDS_EXE, {"-t", Utf8(Folder / "table.txt")});
    EXPECT_EQ(Given.ExitStatus, 1);
    EXPECT_NE(Given.Err.find(Missing), std::string::npos) << Given.Err;
}

} // namespace
