// The real program, run as an unprivileged user in a folder of its own, when it may not
// write its settings file or the folder that holds it: it reads the file all the same,
// starts and ends, tells the user that the settings were not saved, naming the file, ends
// with status 1, and the previous file stays whole.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/faults/FaultSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/WaitUntil.h"

namespace {

namespace fs = faults::fs;
using P = fs::perms;

class ProgramFaults : public ::testing::Test {
protected:
    void SetUp() override {
        std::string Why;
        if (!faults::CanRunProgramUnprivileged(Why))
            GTEST_SKIP() << Why;
        fs::copy_file(TARABAR_EXE, Exe);
        fs::copy_file(TARABAR_TABLE, Folder / "table.txt");
        // The toolkit's runtime folder, which it would otherwise make in /tmp.
        fs::create_directory(Runtime);
        fs::permissions(Runtime, P::owner_all);
        for (const fs::path& P : {Folder.Path(), Exe, Folder / "table.txt", Runtime})
            faults::GiveToUnprivileged(P);
    }

    // Program with Args as the unprivileged user; its standard error goes to Err.
    bool Start(platform::ChildProcess& Child, const std::vector<std::string>& Command) {
        const std::vector<std::string> Args = faults::AsUnprivileged(Command);
        platform::ChildProcess::Options Opts;
        Opts.WorkDir = Folder.Path().string();
        Opts.Env = {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", Runtime.string()}};
        Opts.StderrFile = Err.string();
        Opts.StdoutFile = (Folder / "stdout.txt").string();
        return Child.Start(Args.front(), Args, Opts);
    }

    // Whether the unprivileged user can write: a shell that appends nothing to File.
    bool UserCanAppend(const fs::path& File) {
        platform::ChildProcess Shell;
        if (!Start(Shell, {"/bin/sh", "-c", ": >> '" + File.string() + "'"}) ||
            !Shell.WaitFor(10000))
            return true;
        std::error_code Ignored;
        if (File.filename() == "probe")
            fs::remove(File, Ignored);
        return Shell.ExitCode() == 0;
    }

    struct Outcome {
        int ExitCode = -1;
        std::string Stderr;
    };

    // One run of the program, ended as a session ends it. With a fault at the end, the
    // second signal closes the box that tells of it, as its OK button would. Each signal is
    // sent as soon as the program can take it (the signals watched, the fault announced):
    // one that comes before the window or the box is up is acted on once it is.
    Outcome Run(bool ExpectFault) {
        platform::ChildProcess Child;
        EXPECT_TRUE(Start(Child, {Exe.string()}));
        EXPECT_TRUE(testing_support::WaitUntil(
            [&] {
                return Child.Catches({SIGTERM, SIGINT, SIGHUP}) || !Child.Running();
            },
            15))
            << "the program did not start";
        Child.SendSignal(SIGTERM);
        if (ExpectFault) {
            EXPECT_TRUE(testing_support::WaitUntil(
                [&] {
                    return testing_support::ReadAll(Err).find("tarabar:") != std::string::npos ||
                           !Child.Running();
                },
                15))
                << "no fault reported";
            Child.SendSignal(SIGTERM);
        }
        if (!Child.WaitFor(15000)) {
            ADD_FAILURE() << "the program did not end";
            Child.SendSignal(SIGKILL);
            Child.WaitFor(5000);
        }
        return {Child.EndSignal() == 0 ? Child.ExitCode() : 128 + Child.EndSignal(),
                testing_support::ReadAll(Err)};
    }

    testing_support::TempFolder Folder;
    const fs::path Exe = Folder / "tarabar";
    const fs::path Ini = Folder / "tarabar.ZQIni";
    const fs::path Err = Folder / "stderr.txt";
    const fs::path Runtime = Folder / "runtime";
};

struct LockCase {
    const char* Name;
    bool LockFile;
    bool LockFolder;
};

TEST_F(ProgramFaults, SettingsNotWritableIsShownAndThePreviousFileStays) {
    const LockCase Cases[] = {
        {"read-only settings file", true, false},
        {"folder without write permission", false, true},
    };
    for (const LockCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        fs::permissions(Folder.Path(), P::owner_all | P::others_read | P::others_exec);
        const Outcome First = Run(false);
        ASSERT_EQ(First.ExitCode, 0) << First.Stderr;
        const std::string Previous = testing_support::ReadAll(Ini);
        ASSERT_FALSE(Previous.empty());

        if (C.LockFile)
            fs::permissions(Ini, P::owner_read | P::others_read);
        if (C.LockFolder)
            fs::permissions(Folder.Path(),
                            P::owner_read | P::owner_exec | P::others_read | P::others_exec);
        // The fault must be real for the user the program runs as.
        ASSERT_FALSE(UserCanAppend(C.LockFile ? Ini : Folder / "probe"));

        const Outcome Faulty = Run(true);
        EXPECT_EQ(Faulty.ExitCode, 1) << Faulty.Stderr;
        EXPECT_NE(Faulty.Stderr.find(Ini.string()), std::string::npos) << Faulty.Stderr;
        EXPECT_EQ(testing_support::ReadAll(Ini), Previous);
        for (const auto& Entry : fs::directory_iterator(Folder.Path()))
            EXPECT_EQ(Entry.path().filename().string().find(".tmp"), std::string::npos)
                << Entry.path();

        fs::permissions(Folder.Path(), P::owner_all | P::others_read | P::others_exec);
        fs::permissions(Ini, P::owner_read | P::owner_write | P::others_read);
    }
}

// A settings file that the user may read but not write is used all the same: the window
// opens at its stored size. The file is made writable again once the program has started,
// so that what it stores at the end tells the size it had.
TEST_F(ProgramFaults, ReadOnlySettingsAreUsedAtStart) {
    const Outcome First = Run(false);
    ASSERT_EQ(First.ExitCode, 0) << First.Stderr;
    testing_support::WriteAll(Ini, "[Form_Form1]\r\nDesign=Boolean@True\r\nHeight=Integer@500\r\n"
                                   "Left=Integer@10\r\nTop=Integer@20\r\nWidth=Integer@400\r\n");
    fs::permissions(Ini, P::owner_read | P::others_read);
    ASSERT_FALSE(UserCanAppend(Ini));

    // The log is made once the settings file has been read.
    const fs::path Log = Folder / "tarabar.Log";
    fs::remove(Log);
    platform::ChildProcess Child;
    ASSERT_TRUE(Start(Child, {Exe.string()}));
    ASSERT_TRUE(testing_support::WaitUntil([&] { return fs::exists(Log) || !Child.Running(); }, 15))
        << "the program did not start";
    fs::permissions(Ini, P::owner_read | P::owner_write | P::others_read);
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] {
            return Child.Catches({SIGTERM, SIGINT, SIGHUP}) || !Child.Running();
        },
        15));
    Child.SendSignal(SIGTERM);
    ASSERT_TRUE(Child.WaitFor(15000));
    EXPECT_EQ(Child.ExitCode(), 0) << testing_support::ReadAll(Err);
    const std::string Written = testing_support::ReadAll(Ini);
    EXPECT_NE(Written.find("\r\nHeight=Integer@500\r\n"), std::string::npos)
        << Written.substr(0, 900);
    EXPECT_NE(Written.find("\r\nWidth=Integer@400\r\n"), std::string::npos)
        << Written.substr(0, 900);
}

} // namespace
