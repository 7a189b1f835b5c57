// Library start-up when its log cannot be created: the error names the log file and the
// library still shuts down, writing the settings file when it can.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "diag/UZQGlobals.h"
#include "diag/UZQLibrary.h"
#include "platform/os/TextFiles.h"
#include "tests/faults/FaultSupport.h"
#include "tests/support/Capabilities.h"

namespace {

enum : int {
    Named = 0, // start-up raised IoError naming the log; shutdown then behaved
    FaultNotMade = 10,
    Started = 11, // start-up went through
    OtherError = 12,
    ShutdownFailed = 13
};

class StartupFaults : public ::testing::Test {
protected:
    // Starts and stops the library in a child; LockedFolder: the child may not write in
    // the folder at all, so shutdown must refuse the settings file too, naming it. Without
    // fork (Windows, WebAssembly) an unlocked run is made in this process: shutdown resets
    // the library.
    int StartAndStop(bool LockedFolder) {
        const auto Body = [&] {
            if (LockedFolder) {
                if (std::FILE* F = std::fopen(Log.c_str(), "w")) {
                    std::fclose(F);
                    return static_cast<int>(FaultNotMade);
                }
            }
            int Outcome = Started;
            try {
                zq::InitializeLibrary({Ini, Log});
            } catch (const platform::IoError& E) {
                const bool NamesLog =
                    E.FileName() == Log && std::string(E.what()).find(Log) != std::string::npos;
                Outcome = NamesLog ? Named : OtherError;
            }
            try {
                zq::FinalizeLibrary();
                if (LockedFolder)
                    return static_cast<int>(ShutdownFailed);
            } catch (const platform::IoError& E) {
                // The new copy that could not be made beside it bears its name.
                if (!LockedFolder || !E.FileName().starts_with(Ini))
                    return static_cast<int>(ShutdownFailed);
            }
            return Outcome;
        };
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
        return LockedFolder ? -1 : Body();
#else
        return faults::RunInChild({.Unprivileged = LockedFolder}, Body);
#endif
    }

    testing_support::TempFolder Folder;
    const std::string Exe = (Folder / "prog").string();
    const std::string Log = Exe + ".Log";
    const std::string Ini = Exe + ".ZQIni";
};

TEST_F(StartupFaults, LogNameTakenByAFolder) {
    faults::fs::create_directory(Log);
    EXPECT_EQ(StartAndStop(false), Named);
    EXPECT_TRUE(faults::fs::is_regular_file(Ini)) << "settings not written at shutdown";
}

TEST_F(StartupFaults, FolderWithoutWritePermission) {
    TARABAR_SKIP_IN_WEBASSEMBLY(testing_support::NoChildProcess);
#ifdef _WIN32
    GTEST_SKIP() << "switching to an unprivileged user is POSIX only";
#else
    std::string Why;
    if (!faults::CanRunUnprivileged(Why))
        GTEST_SKIP() << Why;
    faults::GiveToUnprivileged(Folder.Path());
    faults::fs::permissions(Folder.Path(),
                            faults::fs::perms::owner_read | faults::fs::perms::owner_exec);
    EXPECT_EQ(StartAndStop(true), Named);
#endif
}

// A log that is read-only is not written over, as a read-only settings file is not: start-up
// fails naming it, and it keeps its lines. On Windows the attribute binds an administrator
// too (Wine run as root); on POSIX the file's mode binds an unprivileged user.
TEST_F(StartupFaults, ReadOnlyLogIsNotWrittenOver) {
    const std::string Old = "Log begin\r\nwhat the last run wrote\r\n";
    testing_support::WriteAll(Log, Old);
    using P = faults::fs::perms;
    const auto Body = [&] {
#ifndef _WIN32
        if (std::FILE* F = std::fopen(Log.c_str(), "a")) {
            std::fclose(F);
            return static_cast<int>(FaultNotMade);
        }
#endif
        int Outcome = Started;
        try {
            zq::InitializeLibrary({Ini, Log});
        } catch (const platform::IoError& E) {
            Outcome = E.FileName() == Log ? Named : OtherError;
        }
        try {
            zq::FinalizeLibrary();
        } catch (...) {
            return static_cast<int>(ShutdownFailed);
        }
        return Outcome;
    };
#ifdef _WIN32
    faults::fs::permissions(Log, P::owner_read);
    EXPECT_EQ(Body(), Named);
#else
    std::string Why;
    if (!faults::CanRunUnprivileged(Why))
        GTEST_SKIP() << Why;
    faults::GiveToUnprivileged(Folder.Path());
    faults::GiveToUnprivileged(Log);
    faults::fs::permissions(Log, P::owner_read | P::group_read | P::others_read);
    EXPECT_EQ(faults::RunInChild({.Unprivileged = true}, Body), Named);
#endif
    EXPECT_EQ(testing_support::ReadAll(Log), Old);
    EXPECT_EQ(faults::fs::status(Log).permissions() & P::owner_write, P::none) << "still read-only";
    faults::fs::permissions(Log, P::owner_read | P::owner_write);
}

} // namespace
