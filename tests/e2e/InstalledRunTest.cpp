// Both programs installed from the build into a staging folder (DESTDIR) and run from there
// as an ordinary user with a home of their own: their files go into that user's folders
// and nothing beside the executables. Copied out of the build, they stay portable.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "tests/faults/FaultSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace {

namespace fs = faults::fs;

struct TOutcome {
    int ExitCode = -1;
    std::string Out, Err;
};

std::vector<std::string> Names(const fs::path& Folder) {
    std::vector<std::string> Result;
    for (const auto& Entry : fs::directory_iterator(Folder))
        Result.push_back(Entry.path().filename().string());
    std::sort(Result.begin(), Result.end());
    return Result;
}

fs::perms Mode(const fs::path& Path) {
    return fs::status(Path).permissions() & fs::perms::all;
}

// The first lines of a settings file the window wrote, and its window section.
void ExpectWindowSettings(const fs::path& File) {
    const std::string Text = testing_support::ReadAll(File);
    EXPECT_EQ(Text.rfind("; ZQIniFile\r\n", 0), 0u) << File;
    EXPECT_NE(Text.find("\r\n[Form_Form1]\r\n"), std::string::npos) << File;
    EXPECT_NE(Text.find("\r\n[ZQErrors]\r\n"), std::string::npos) << File;
}

class InstalledRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string Why;
        if (!faults::CanRunProgramUnprivileged(Why))
            GTEST_SKIP() << Why;
        const TOutcome Install =
            Run({TARABAR_CMAKE, "--install", TARABAR_BUILD_DIR, "--prefix", "/usr"},
                {{"DESTDIR", Stage.string()}}, false);
        ASSERT_EQ(Install.ExitCode, 0) << Install.Out << Install.Err;
        ASSERT_TRUE(fs::is_regular_file(Stage / "usr/share/tarabar/table.txt"));
        // The user may write beside the programs, so that nothing there is a real check.
        for (const fs::path& P : {Bin, Home, Runtime}) {
            fs::create_directories(P);
            faults::GiveToUnprivileged(P);
        }
        fs::permissions(Home, fs::perms::owner_all);
        fs::permissions(Runtime, fs::perms::owner_all);
    }

    // Command in the environment of a fresh session (HOME, no XDG folders set) plus Env,
    // as the unprivileged user unless told otherwise. A window is ended by SIGTERM, as a
    // session ends it, once its log Log exists; the signal closes the missing-table box as
    // its OK button would.
    TOutcome Run(const std::vector<std::string>& Command,
                 const std::vector<std::pair<std::string, std::string>>& Env = {},
                 bool Unprivileged = true, const std::optional<fs::path>& Log = std::nullopt) {
        const std::vector<std::string> Args =
            Unprivileged ? faults::AsUnprivileged(Command) : Command;
        platform::ChildProcess::Options Opts;
        Opts.WorkDir = Folder.Path().string();
        Opts.Env = {{"HOME", Home.string()},
                    {"XDG_RUNTIME_DIR", Runtime.string()},
                    {"QT_QPA_PLATFORM", "offscreen"}};
        Opts.Env.insert(Opts.Env.end(), Env.begin(), Env.end());
        Opts.Unset = {"XDG_CONFIG_HOME", "XDG_STATE_HOME"};
        for (const auto& [Name, Value] : Env)
            std::erase(Opts.Unset, Name);
        Opts.StdoutFile = (Folder / "stdout.txt").string();
        Opts.StderrFile = (Folder / "stderr.txt").string();

        platform::ChildProcess Child;
        if (!Child.Start(Args.front(), Args, Opts)) {
            ADD_FAILURE() << "cannot start " << Command.front();
            return {};
        }
        if (Log) {
            // The signals are watched before the log is made, and one that comes before the
            // window is up is acted on once it is.
            EXPECT_TRUE(testing_support::WaitUntil(
                [&] { return fs::exists(*Log) || !Child.Running(); }, 15))
                << "no log " << *Log;
            Child.SendSignal(SIGTERM);
        }
        if (!Child.WaitFor(15000)) {
            ADD_FAILURE() << Command.front() << " did not end";
            Child.SendSignal(SIGKILL);
            Child.WaitFor(5000);
        }
        return {Child.EndSignal() == 0 ? Child.ExitCode() : 128 + Child.EndSignal(),
                testing_support::ReadAll(Opts.StdoutFile),
                testing_support::ReadAll(Opts.StderrFile)};
    }

    // The window, ended once it is up; its log, new at every start, tells that it is.
    TOutcome RunWindow(const fs::path& Exe, const fs::path& Log,
                       const std::vector<std::pair<std::string, std::string>>& Env = {}) {
        std::error_code Ignored;
        fs::remove(Log, Ignored);
        return Run({Exe.string()}, Env, true, Log);
    }

    testing_support::TempFolder Folder;
    const fs::path Stage = Folder / "stage";
    const fs::path Bin = Stage / "usr/bin";
    const fs::path Home = Folder / "home";
    const fs::path Runtime = Folder / "runtime";
    const fs::path Config = Home / ".config/tarabar";
    const fs::path State = Home / ".local/state/tarabar";
};

TEST_F(InstalledRun, FilesGoIntoTheUsersFoldersAndNothingBesideTheProgram) {
    const TOutcome Words = Run({(Bin / "tarabar-words").string(), "-n", "3"});
    EXPECT_EQ(Words.ExitCode, 0) << Words.Err;
    EXPECT_EQ(std::count(Words.Out.begin(), Words.Out.end(), '\n'), 3) << Words.Out;
    EXPECT_TRUE(fs::is_empty(Home)) << "tarabar-words reads its table only";

    const TOutcome Window = RunWindow(Bin / "tarabar", State / "tarabar.Log");
    EXPECT_EQ(Window.ExitCode, 0) << Window.Err;
    ExpectWindowSettings(Config / "tarabar.ZQIni");
    EXPECT_EQ(testing_support::ReadAll(State / "tarabar.Log"), "Log begin\r\n");
    // Every folder the window made is the user's alone.
    for (const fs::path& Made :
         {Home / ".config", Config, Home / ".local", Home / ".local/state", State})
        EXPECT_EQ(Mode(Made), fs::perms::owner_all) << Made;
    EXPECT_EQ(Names(Bin), (std::vector<std::string>{"tarabar", "tarabar-words"}));
    EXPECT_EQ(Names(Config), (std::vector<std::string>{"tarabar.ZQIni"}));
}

TEST_F(InstalledRun, XdgBaseFoldersAreHonoured) {
    const fs::path OwnConfig = Folder / "config", OwnState = Folder / "state";
    for (const fs::path& P : {OwnConfig, OwnState}) {
        fs::create_directory(P);
        faults::GiveToUnprivileged(P);
    }
    const TOutcome Window =
        RunWindow(Bin / "tarabar", OwnState / "tarabar/tarabar.Log",
                  {{"XDG_CONFIG_HOME", OwnConfig.string()}, {"XDG_STATE_HOME", OwnState.string()}});
    EXPECT_EQ(Window.ExitCode, 0) << Window.Err;
    ExpectWindowSettings(OwnConfig / "tarabar/tarabar.ZQIni");
    EXPECT_EQ(testing_support::ReadAll(OwnState / "tarabar/tarabar.Log"), "Log begin\r\n");
    EXPECT_TRUE(fs::is_empty(Home));
    EXPECT_EQ(Names(Bin), (std::vector<std::string>{"tarabar", "tarabar-words"}));
}

TEST_F(InstalledRun, TheUsersOwnTableTakesOverFromTheShippedOne) {
    fs::create_directories(Config);
    testing_support::WriteAll(Config / "table.txt", "xy");
    const TOutcome Words = Run({(Bin / "tarabar-words").string(), "-l", "4", "-n", "2"});
    EXPECT_EQ(Words.ExitCode, 0) << Words.Err;
    EXPECT_EQ(Words.Out, "Xyxy\nXyxy\n");

    // A table of one's own that is refused is named, by both programs (tarabar-words with
    // the line at fault).
    testing_support::WriteAll(Config / "table.txt", "ba ro abc\r\n");
    for (const fs::path& P : {Home / ".config", Config, Config / "table.txt"})
        faults::GiveToUnprivileged(P);
    const std::string Named = "tarabar: " + (Config / "table.txt").string() + ": ";
    const TOutcome Refused = Run({(Bin / "tarabar-words").string()});
    EXPECT_EQ(Refused.ExitCode, 1);
    EXPECT_EQ(Refused.Err.rfind("tarabar-words: " + (Config / "table.txt").string() + ":1: ", 0),
              0u)
        << Refused.Err;
    const TOutcome Window = RunWindow(Bin / "tarabar", State / "tarabar.Log");
    EXPECT_EQ(Window.ExitCode, 0) << Window.Err;
    EXPECT_EQ(Window.Err.rfind(Named, 0), 0u) << Window.Err;
    ExpectWindowSettings(Config / "tarabar.ZQIni");
}

// A folder laid out as the build's (the programs and table.txt side by side) keeps
// everything beside the programs, whatever the user's folders hold, and a missing table
// there is the missing-table box, the settings written beside the program all the same.
TEST_F(InstalledRun, ABuildFolderStillRunsPortable) {
    const fs::path Portable = Folder / "portable";
    fs::create_directory(Portable);
    fs::copy_file(TARABAR_EXE, Portable / "tarabar");
    fs::copy_file(TARABAR_WORDS_EXE, Portable / "tarabar-words");
    fs::copy_file(TARABAR_TABLE, Portable / "table.txt");
    faults::GiveToUnprivileged(Portable);
    fs::create_directories(Config);
    testing_support::WriteAll(Config / "table.txt", "xy");
    for (const fs::path& P : {Home / ".config", Config, Config / "table.txt"})
        faults::GiveToUnprivileged(P);

    const TOutcome Words = Run({(Portable / "tarabar-words").string(), "-l", "4", "-n", "1"});
    EXPECT_EQ(Words.ExitCode, 0) << Words.Err;
    EXPECT_NE(Words.Out, "Xyxy\n") << "the user's table is for the installed program";
    const TOutcome Window = RunWindow(Portable / "tarabar", Portable / "tarabar.Log");
    EXPECT_EQ(Window.ExitCode, 0) << Window.Err;
    ExpectWindowSettings(Portable / "tarabar.ZQIni");
    EXPECT_EQ(testing_support::ReadAll(Portable / "tarabar.Log"), "Log begin\r\n");
    EXPECT_EQ(Names(Config), (std::vector<std::string>{"table.txt"}));
    EXPECT_FALSE(fs::exists(Home / ".local"));

    fs::remove(Portable / "table.txt");
    const TOutcome Missing = RunWindow(Portable / "tarabar", Portable / "tarabar.Log");
    EXPECT_EQ(Missing.ExitCode, 0) << Missing.Err;
    EXPECT_EQ(Missing.Err.rfind("tarabar: " + (Portable / "table.txt").string() + ": ", 0), 0u)
        << Missing.Err;
    ExpectWindowSettings(Portable / "tarabar.ZQIni");
}

} // namespace
