#include "CatalogueEntries.h"
#include "tests/support/Descriptors.h"
#include "tests/support/ErrorRecord.h"
#include "tests/support/LibraryFixture.h"

#include "diag/UZQLog.h"
#include "objects/UZQClasses.h"
#include "tests/support/Capabilities.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zq {
namespace {

using testing_support::Edit;
using testing_support::ReadAll;
using testing_support::WriteAll;
namespace fs = std::filesystem;

// A settings file with only the catalogue, as shutdown writes it.
void ExpectCatalogueOnlyFile(const std::string& File) {
    EXPECT_EQ(File.rfind("; ZQIniFile\r\n; Version 1.01\r\n", 0), 0u);
    const std::string Section = testdata::CatalogueSection();
    ASSERT_GE(File.size(), Section.size());
    EXPECT_EQ(File.substr(File.size() - Section.size()), Section);
    EXPECT_EQ(File.find("\r\n["), File.size() - Section.size()) << "a section besides ZQErrors";
}

// The log after a start whose settings file stopped loading at line LineNo with code 1.
std::string BadLineLog(const std::string& IniPath, std::int32_t LineNo) {
    const std::string N = std::to_string(LineNo);
    return "Log begin\r\nSettings file \"" + IniPath + "\": loading stopped at line " + N +
           ": Class:TZQIniFile Content:lcLoad Message:(error) Invalid param (" + N + ")\r\n";
}

class Library : public testing_support::LibraryFixture {};

TEST_F(Library, FirstStartWritesEveryEntryAndReportsTheLastMiss) {
    Start();
    for (const auto& E : testdata::RegisteredEntries())
        EXPECT_EQ(Catalogue().lcGetStringByKey(E.Key), E.Text) << E.Key;
    // Those lookups found everything; the left-over error is the one start-up reported.
    EXPECT_EQ(LastError, (TZQErrorRec{"lcGetStringByKey \"TZQUserTypeList_DontHaveGetAsStringFunc\""
                                      "(After program loading)",
                                      "TZQStringMap", "KeyNotFound", 0, 0, &Catalogue()}));
    EXPECT_EQ(LastFormattedErrorText(),
              "Class:TZQStringMap Content:lcGetStringByKey "
              "\"TZQUserTypeList_DontHaveGetAsStringFunc\"(After program loading) "
              "Message:(error) Key not found");
    EXPECT_TRUE(ErrorMessages.empty());
    EXPECT_EQ(ReadAll(LogPath), "Log begin\r\n");
}

TEST_F(Library, StartAndShutdownAroundNothingLeaveTheCatalogueAndTheLog) {
    RunOnce();
    ExpectCatalogueOnlyFile(ReadAll(IniPath));
    EXPECT_EQ(ReadAll(LogPath), "Log begin\r\n");
    EXPECT_EQ(GlobalThreadSafeVars, nullptr);
    EXPECT_EQ(GlobalUserTypeList, nullptr);
    EXPECT_EQ(GlobalClassesList, nullptr);
    EXPECT_EQ(GlobalIniFile, nullptr);
    EXPECT_EQ(GlobalLog, nullptr);
}

TEST_F(Library, LaterStartWithACompleteFileLeavesNoError) {
    RunOnce();
    const std::string First = ReadAll(IniPath);
    WriteAll(LogPath, "stale\r\n");
    Start();
    EXPECT_FALSE(HasLastError());
    EXPECT_EQ(LastError.Context, "");
    EXPECT_EQ(ReadAll(LogPath), "Log begin\r\n");
    FinalizeLibrary();
    // The file keeps no trailing blank of a value: the one default text that ends in a
    // blank comes back without it, and stays so.
    EXPECT_EQ(ReadAll(IniPath), Edit(First, "string (%p1) \r\n", "string (%p1)\r\n"));
}

TEST_F(Library, BadLineAfterTheCatalogueIsTheErrorLeftOver) {
    RunOnce();
    std::string File = ReadAll(IniPath) + "\r\n[Zzz]\r\nno equals sign\r\n";
    const auto LineNo = static_cast<std::int32_t>(std::count(File.begin(), File.end(), '\n'));
    WriteAll(IniPath, File);
    Start();
    EXPECT_EQ(LastError, (TZQErrorRec{"lcLoad(After program loading)", "TZQIniFile", "InvalidParam",
                                      1, LineNo, nullptr}));
    EXPECT_EQ(LastFormattedErrorText(), "Class:TZQIniFile Content:lcLoad(After program loading) "
                                        "Message:(error) Invalid param (" +
                                            std::to_string(LineNo) + ")");
    EXPECT_EQ(ReadAll(LogPath), BadLineLog(IniPath, LineNo));
}

TEST_F(Library, BadLineBeforeTheCatalogueGivesWayToTheMisses) {
    WriteAll(IniPath, "[Aaa]\r\nno equals sign\r\n");
    Start();
    EXPECT_EQ(
        LastError.Context,
        "lcGetStringByKey \"TZQUserTypeList_DontHaveGetAsStringFunc\"(After program loading)");
    EXPECT_EQ(LastError.Ident, "KeyNotFound");
    // The misses took the load's place in LastError, not in the log.
    EXPECT_EQ(ReadAll(LogPath), BadLineLog(IniPath, 2));
}

TEST_F(Library, StartsOnceAndShutdownClearsEverything) {
    Start();
    TZQLog* Log = GlobalLog;
    TZQIniFile* IniFile = GlobalIniFile;
    InitializeLibrary({IniPath, LogPath});
    EXPECT_EQ(GlobalLog, Log);
    EXPECT_EQ(GlobalIniFile, IniFile);
    EXPECT_NE(GlobalClassesList->FindClass("TZQStringMap"), nullptr);
    EXPECT_EQ(GlobalClassesList->Count(), 4);

    ReportError("C", "G", "I", 1, 2);
    RegisterError("G", "I", "text");
    FinalizeLibrary();
    EXPECT_TRUE(ErrorMessages.empty());
    EXPECT_EQ(LastError, TZQErrorRec{});
    // The formatter is gone with the library.
    ReportError("C", "Global", "StringConversion", 1, 0);
    EXPECT_EQ(LastFormattedErrorText(), "");
    FinalizeLibrary(); // a second shutdown does nothing
}

TEST_F(Library, UncreatableLogEndsStartUpNamingTheFile) {
    fs::create_directory(LogPath); // a folder where the log file should be
    try {
        Start();
        FAIL() << "start-up must raise when the log cannot be created";
    } catch (const platform::IoError& E) {
        EXPECT_NE(std::string(E.what()).find(LogPath), std::string::npos) << E.what();
    }
    EXPECT_EQ(GlobalLog, nullptr);
    FinalizeLibrary();
    EXPECT_TRUE(fs::exists(IniPath)); // what start-up created is still shut down
    EXPECT_EQ(GlobalIniFile, nullptr);
}

// A log whose file is still open at shutdown closes it then; a failed close is an
// input/output error of shutdown like any other, raised once every step has run.
TEST_F(Library, FailedCloseOfTheLogIsRaisedByShutdown) {
    if (!testing_support::DescriptorsAreListed)
        GTEST_SKIP() << "no list of this process's open files to close one from";
    Start();
    GlobalLog->SetCloseAfterWrite(false);
    ASSERT_TRUE(testing_support::CloseDescriptorBehindItsBack(LogPath));
    EXPECT_THROW(FinalizeLibrary(), platform::IoError);
    EXPECT_EQ(GlobalLog, nullptr);
    EXPECT_EQ(GlobalClassesList, nullptr);
    ExpectCatalogueOnlyFile(ReadAll(IniPath));
}

// The two files go where start-up is told, each on its own: the installed program keeps
// its settings and its log in two different folders.
TEST_F(Library, SettingsFileAndLogGoWhereTheyAreNamed) {
    const fs::path Settings = Dir / "config" / "own.ZQIni";
    const fs::path Log = Dir / "state" / "other.Log";
    fs::create_directories(Settings.parent_path());
    fs::create_directories(Log.parent_path());
    InitializeLibrary({Settings.string(), Log.string()});
    FinalizeLibrary();
    ExpectCatalogueOnlyFile(ReadAll(Settings));
    EXPECT_EQ(ReadAll(Log), "Log begin\r\n");
    EXPECT_FALSE(fs::exists(IniPath));
    EXPECT_FALSE(fs::exists(LogPath));
}

#ifdef TARABAR_STARTUP_PROBE
// The real program's paths: a probe that only starts and ends the library, copied into a
// folder of its own, leaves its settings file and log beside itself: probe.ZQIni and
// probe.Log beside probe.exe on Windows, probe.ZQIni beside probe (no extension) on Linux.
TEST_F(Library, ProgramAroundNothingWritesBesideItself) {
    TARABAR_SKIP_IN_WEBASSEMBLY(testing_support::NoChildProcess);
    fs::path Probe = Dir / "probe";
    Probe += fs::path(TARABAR_STARTUP_PROBE).extension();
    fs::copy_file(TARABAR_STARTUP_PROBE, Probe);
    ASSERT_EQ(std::system(("\"" + Probe.string() + "\"").c_str()), 0);
    ExpectCatalogueOnlyFile(ReadAll(Dir / "probe.ZQIni"));
    EXPECT_EQ(ReadAll(Dir / "probe.Log"), "Log begin\r\n");
}
#endif

} // namespace
} // namespace zq
