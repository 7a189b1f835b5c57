// Paths longer than the 260 characters of old: each program declares in its manifest that
// it takes them (Windows honours that where its long paths are switched on; Wine always
// takes them). The programs then work where their own path still fits but their files'
// do not (the settings file's new copy beside it is the longest), and with files named in
// folders far deeper. A program whose own path is longer cannot be started (not even under
// Wine), so none is started from there.
#include <gtest/gtest.h>

#include <string>

#include "platform/os/CodePage1251.h"
#include "tests/faults/FaultSupport.h"
#include "tests/support/Process.h"

#include <windows.h>

namespace {

using faults::fs::path;

std::string Utf8(const path& Path) {
    const std::u8string Text = Path.u8string();
    return std::string(Text.begin(), Text.end());
}

// The manifest resource of a program's file, "" when it has none.
std::string ManifestOf(const path& Program) {
    const HMODULE Module = ::LoadLibraryExW(
        Program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (Module == nullptr)
        return {};
    std::string Text;
    if (const HRSRC Found = ::FindResourceW(Module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)))
        if (const HGLOBAL Loaded = ::LoadResource(Module, Found))
            Text.assign(static_cast<const char*>(::LockResource(Loaded)),
                        ::SizeofResource(Module, Found));
    ::FreeLibrary(Module);
    return Text;
}

// A folder under Root whose path has exactly Length characters.
path FolderOfLength(const path& Root, std::size_t Length) {
    path Folder = Root;
    while (Folder.wstring().size() + 1 + 50 < Length)
        Folder /= std::wstring(50, L'd');
    Folder /= std::wstring(Length - Folder.wstring().size() - 1, L'e');
    faults::fs::create_directories(Folder);
    return Folder;
}

TEST(LongPaths, ProgramsDeclareThatTheyTakeLongPaths) {
    for (const char* Program : {TARABAR_EXE, TARABAR_WORDS_EXE}) {
        SCOPED_TRACE(Program);
        const std::string Manifest = ManifestOf(Program);
        EXPECT_NE(Manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                                "WindowsSettings\">true</longPathAware>"),
                  std::string::npos)
            << Manifest;
    }
}

TEST(LongPaths, ProgramsWorkWithFilesBeyond260Characters) {
    testing_support::TempFolder Scratch;
    // Room for the programs' own names within 259 characters, none for the settings
    // file's new copy ("\probe.ZQIni.tmp" and more).
    const path Folder =
        FolderOfLength(Scratch.Path(), 259 - std::string("\\tarabar-words.exe").size());
    faults::fs::copy_file(TARABAR_WORDS_EXE, Folder / "tarabar-words.exe");
    faults::fs::copy_file(TARABAR_STARTUP_PROBE, Folder / "probe.exe");
    faults::fs::copy_file(TARABAR_TABLE, Folder / "table.txt");
    ASSERT_GT((Folder / "probe.ZQIni.tmp12_1").wstring().size(), 260u);

    const auto Words = platform::RunProcess(Utf8(Folder / "tarabar-words.exe"), {"-n", "3"});
    EXPECT_EQ(Words.ExitStatus, 0) << Words.Err;
    EXPECT_EQ(platform::Utf8ToCp1251(Words.Out).size(), 3u * 9) << Words.Out;
    for (int Run = 0; Run < 2; ++Run) { // the second run reads and replaces the settings
        const auto Probe = platform::RunProcess(Utf8(Folder / "probe.exe"), {});
        EXPECT_EQ(Probe.ExitStatus, 0) << Probe.Err;
    }
    EXPECT_NE(testing_support::ReadAll(Folder / "probe.ZQIni").find("[ZQErrors]"),
              std::string::npos);
    EXPECT_EQ(testing_support::ReadAll(Folder / "probe.Log"), "Log begin\r\n");

    // Far deeper: the table, the list of words to leave out, the settings file and the log.
    const path Deep = FolderOfLength(Scratch.Path(), 400);
    faults::fs::copy_file(TARABAR_TABLE, Deep / "table.txt");
    testing_support::WriteAll(Deep / "words.txt", "none\r\n");
    const auto Named = platform::RunProcess(
        TARABAR_WORDS_EXE, {"-t", Utf8(Deep / "table.txt"), "--exclude", Utf8(Deep / "words.txt")});
    EXPECT_EQ(Named.ExitStatus, 0) << Named.Err;
    for (int Run = 0; Run < 2; ++Run) {
        const auto Probe = platform::RunProcess(
            TARABAR_STARTUP_PROBE, {Utf8(Deep / "probe.ZQIni"), Utf8(Deep / "probe.Log")});
        EXPECT_EQ(Probe.ExitStatus, 0) << Probe.Err;
    }
    EXPECT_NE(testing_support::ReadAll(Deep / "probe.ZQIni").find("[ZQErrors]"), std::string::npos);
    EXPECT_EQ(testing_support::ReadAll(Deep / "probe.Log"), "Log begin\r\n");
}

} // namespace
