// The settings file under faults of the machine: no permission to write it or its folder,
// a full disc, the process killed while it writes; on Windows also another program holding
// it without sharing, and the read-only attribute. Whatever happens, the previous file or
// the new one is there, whole. The POSIX faults are made with POSIX means (another user, a
// resource limit, forked children): on Windows those tests are skipped, saying so.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "diag/UZQGlobals.h"
#include "platform/os/TextFiles.h"
#include "store/UZQIniFile.h"
#include "tests/faults/FaultSupport.h"
#include "tests/support/Capabilities.h"
#include "tests/support/LibraryState.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using faults::fs::path;

constexpr char Section[] = "Faults";

// Generation Gen of the settings: its number, then Keys lines that all carry it.
void Fill(zq::TZQIniFile& Ini, int Gen, int Keys) {
    zq::TZQStringMap* Map = Ini.GetSection(Section);
    Map->lcSetIntegerByKey("Gen", Gen);
    const std::string Tail(48, 'x');
    for (int K = 0; K < Keys; ++K) {
        char Key[16];
        std::snprintf(Key, sizeof Key, "Fill%05d", K);
        Map->lcSetStringByKey(Key, std::to_string(Gen) + ":" + Tail);
    }
}

void WriteGeneration(const path& File, int Gen, int Keys) {
    zq::TZQIniFile Ini(File.string());
    Fill(Ini, Gen, Keys);
}

#ifndef _WIN32
// The generation a file holds when it is one whole save of Fill, else -1 and why.
int WholeGeneration(const std::string& Bytes, int Keys, std::string& Why) {
    const std::string GenLine = "Gen=Integer@";
    const std::size_t At = Bytes.find("\r\n" + GenLine);
    if (At == std::string::npos) {
        Why = "no generation line (" + std::to_string(Bytes.size()) + " bytes)";
        return -1;
    }
    const int Gen = std::stoi(Bytes.substr(At + 2 + GenLine.size()));
    const std::string Value = "=String@" + std::to_string(Gen) + ":" + std::string(48, 'x');
    std::size_t From = 0;
    int Found = 0;
    while ((From = Bytes.find("\r\nFill", From)) != std::string::npos) {
        const std::size_t End = Bytes.find("\r\n", From + 2);
        if (End == std::string::npos || Bytes.compare(From + 11, End - From - 11, Value) != 0) {
            Why = "line " + std::to_string(Found) + " of generation " + std::to_string(Gen) +
                  " is cut or of another generation";
            return -1;
        }
        ++Found;
        From = End;
    }
    if (Found != Keys || !Bytes.ends_with("\r\n")) {
        Why = std::to_string(Found) + " of " + std::to_string(Keys) + " lines";
        return -1;
    }
    return Gen;
}

#endif // _WIN32

std::vector<std::string> FilesIn(const path& Folder) {
    std::vector<std::string> Names;
    for (const auto& Entry : faults::fs::directory_iterator(Folder))
        Names.push_back(Entry.path().filename().string());
    return Names;
}

class SettingsFaults : public testing_support::CleanLibraryTest {
protected:
    void SetUp() override {
        CleanLibraryTest::SetUp();
        File = Folder / "prog.ZQIni";
        WriteGeneration(File, 0, 10);
        Previous = testing_support::ReadAll(File);
    }

    testing_support::TempFolder Folder;
    path File;
    std::string Previous;
};

// Child results.
enum : int {
    Refused = 0,         // the save raised IoError naming the file
    FaultNotMade = 10,   // the child could write after all: the test proves nothing
    Written = 11,        // the save went through
    OtherError = 12,     // an IoError of another kind or naming another file
    OtherException = 13, // anything else
    NotRead = 14         // the file was there, but its settings were not read
};

// Loads the file, which must hold generation 0 unless another program keeps it from being
// read, and saves generation 1 into it.
int SaveGeneration(const path& File, int Keys, int ExpectedErrno, bool Readable = true) {
    bool Read = true;
    try {
        auto* Ini = new zq::TZQIniFile(File.string());
        Read = !Readable ||
               (Ini->GetSection(Section)->lcGetIntegerByKey("Gen") == 0 && !zq::HasLastError());
        Fill(*Ini, 1, Keys);
        delete Ini; // writes it, or throws
        return Read ? Written : NotRead;
    } catch (const platform::IoError& E) {
        if (!Read)
            return NotRead;
        // The file as the user knows it, never the new copy beside it.
        const bool Named = E.FileName() == File.string() &&
                           std::string(E.what()).find(File.string() + "\"") != std::string::npos;
        const bool Kind = ExpectedErrno == 0 || E.ErrorNumber() == ExpectedErrno;
        return Named && Kind ? Refused : OtherError;
    } catch (...) {
        return OtherException;
    }
}

struct PermissionCase {
    const char* Name;
    bool LockFile;   // the settings file read-only
    bool LockFolder; // its folder without write permission
};

// The file is read all the same, whatever may not be written.
TEST_F(SettingsFaults, NoWritePermissionRefusesTheSaveAndKeepsTheFile) {
    TARABAR_SKIP_IN_WEBASSEMBLY(testing_support::NoChildProcess);
#ifdef _WIN32
    GTEST_SKIP() << "switching to an unprivileged user is POSIX only";
#else
    std::string Why;
    if (!faults::CanRunUnprivileged(Why))
        GTEST_SKIP() << Why;
    const PermissionCase Cases[] = {
        {"read-only file", true, false},
        {"folder without write permission", false, true},
        {"both", true, true},
    };
    faults::GiveToUnprivileged(Folder.Path());
    faults::GiveToUnprivileged(File);
    for (const PermissionCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        using P = faults::fs::perms;
        faults::fs::permissions(File, C.LockFile ? P::owner_read | P::group_read | P::others_read
                                                 : P::owner_read | P::owner_write | P::group_read |
                                                       P::others_read);
        faults::fs::permissions(Folder.Path(),
                                C.LockFolder ? P::owner_read | P::owner_exec | P::others_read |
                                                   P::others_exec
                                             : P::owner_all | P::others_read | P::others_exec);
        const int Result = faults::RunInChild({.Unprivileged = true}, [&] {
            // The fault must be real for this user, whoever runs the test.
            std::FILE* F = std::fopen(File.c_str(), "r+");
            const bool CanWriteFile = F != nullptr;
            if (F)
                std::fclose(F);
            const path Probe = Folder / "probe";
            std::FILE* P = std::fopen(Probe.c_str(), "w");
            if (P) {
                std::fclose(P);
                std::remove(Probe.c_str());
            }
            if ((C.LockFile && CanWriteFile) || (C.LockFolder && P))
                return static_cast<int>(FaultNotMade);
            return SaveGeneration(File, 10, EACCES);
        });
        EXPECT_EQ(Result, Refused);
        EXPECT_EQ(testing_support::ReadAll(File), Previous);
        EXPECT_EQ(FilesIn(Folder.Path()), std::vector<std::string>{"prog.ZQIni"});
    }
#endif
}

TEST_F(SettingsFaults, FullDiscKeepsThePreviousFile) {
    TARABAR_SKIP_IN_WEBASSEMBLY(testing_support::NoChildProcess);
#ifdef _WIN32
    GTEST_SKIP() << "a full disc is made with a POSIX resource limit (RLIMIT_FSIZE)";
#else
    // The previous file fits under the limit; the new one, some 130 kB, does not.
    const int Result = faults::RunInChild({.FileSizeLimit = 16 * 1024},
                                          [&] { return SaveGeneration(File, 2000, EFBIG); });
    EXPECT_EQ(Result, Refused);
    EXPECT_EQ(testing_support::ReadAll(File), Previous);
    EXPECT_EQ(FilesIn(Folder.Path()), std::vector<std::string>{"prog.ZQIni"});
#endif
}

TEST_F(SettingsFaults, KillDuringSaveLeavesOneWholeGeneration) {
    TARABAR_SKIP_IN_WEBASSEMBLY(testing_support::NoChildProcess);
#ifdef _WIN32
    GTEST_SKIP() << "the saving child is made by fork, which is POSIX only";
#else
    constexpr int Keys = 2000;
    constexpr int Rounds = 20;
    // Kills land anywhere within a few saves; how long one takes depends on the machine.
    const auto Start = std::chrono::steady_clock::now();
    WriteGeneration(File, 0, Keys);
    const auto SaveMs = std::max<long>(1, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - Start)
                                              .count());
    std::mt19937 Random(std::random_device{}());
    std::uniform_int_distribution<long> Delay(0, 4 * SaveMs);

    // 1 while the child is inside Save, building, writing or renaming the new file.
    faults::SharedNumber InSave;
    int KilledInSave = 0, LeftNewCopy = 0;
    int LastGen = 0;
    for (int Round = 0; Round < Rounds; ++Round) {
        SCOPED_TRACE("round " + std::to_string(Round));
        InSave.Set(0);
        faults::RunningChild Child([&] {
            zq::TZQIniFile Ini(File.string());
            for (int Gen = LastGen + 1;; ++Gen) {
                Fill(Ini, Gen, Keys);
                InSave.Set(1);
                Ini.Save();
                InSave.Set(0);
            }
        });
        ASSERT_TRUE(Child.Started());
        // Every other round waits for a save to begin, so that some kills surely land in
        // one however slow the machine is; the others kill at a random moment.
        if (Round % 2 == 1)
            ASSERT_TRUE(faults::WaitUntil([&] { return InSave.Get() == 1; }, 60))
                << "the child never began a save";
        else
            faults::SleepMs(static_cast<int>(Delay(Random)));
        ASSERT_TRUE(Child.Kill());
        KilledInSave += InSave.Get();

        std::string Why;
        const int Gen = WholeGeneration(testing_support::ReadAll(File), Keys, Why);
        ASSERT_GE(Gen, LastGen) << Why;
        LastGen = Gen;
        // A half-written new copy may stay beside the file; it is never read, and the next
        // start removes it.
        LeftNewCopy += static_cast<int>(FilesIn(Folder.Path()).size()) - 1;
        {
            zq::TZQIniFile Start(File.string());
            EXPECT_EQ(FilesIn(Folder.Path()), std::vector<std::string>{"prog.ZQIni"});
        }
    }
    EXPECT_GT(KilledInSave, 0) << "no kill came in the middle of a save";
    RecordProperty("KilledInSave", KilledInSave);
    RecordProperty("KilledWhileWritingTheNewCopy", LeftNewCopy);
#endif
}

#ifdef _WIN32
// Another program's hold on a file: a handle of its own, sharing the file as it says.
class HeldFile {
public:
    HeldFile(const path& File, DWORD Share)
        : FHandle(::CreateFileW(File.c_str(), GENERIC_READ, Share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() {
        if (Held())
            ::CloseHandle(FHandle);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool Held() const { return FHandle != INVALID_HANDLE_VALUE; }

private:
    HANDLE FHandle;
};

TEST_F(SettingsFaults, FileHeldWithoutSharingRefusesTheSaveAndStaysWhole) {
    const struct {
        const char* Name;
        DWORD Share;
    } Cases[] = {
        {"not shared at all", 0},
        {"shared for reading", FILE_SHARE_READ},
        // Writing it in place would be allowed; replacing it is not.
        {"shared for reading and writing, not deleting", FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        {
            HeldFile Other(File, C.Share);
            ASSERT_TRUE(Other.Held());
            EXPECT_EQ(SaveGeneration(File, 10, 0, C.Share != 0), Refused);
        }
        EXPECT_EQ(testing_support::ReadAll(File), Previous);
        EXPECT_EQ(FilesIn(Folder.Path()), std::vector<std::string>{"prog.ZQIni"});
    }
    // Once the other program lets go, the save goes through.
    EXPECT_EQ(SaveGeneration(File, 10, 0), Written);
    EXPECT_NE(testing_support::ReadAll(File), Previous);
}

// A program that holds the file for a moment only (a virus scanner, the indexer) is waited
// for: the save goes through once it lets go, a few hundred milliseconds at most.
TEST_F(SettingsFaults, FileHeldForAMomentIsWaitedFor) {
    const struct {
        const char* Name;
        DWORD Share;
    } Cases[] = {
        {"not shared at all", 0},
        {"shared for reading and writing, not deleting", FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    int Gen = 1;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        zq::TZQIniFile Ini(File.string());
        Fill(Ini, Gen, 10);
        auto Other = std::make_unique<HeldFile>(File, C.Share);
        ASSERT_TRUE(Other->Held());
        std::thread LetGo([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            Other.reset();
        });
        EXPECT_NO_THROW(Ini.Save());
        LetGo.join();
        EXPECT_NE(testing_support::ReadAll(File).find("\r\nGen=Integer@" + std::to_string(Gen)),
                  std::string::npos);
        EXPECT_EQ(FilesIn(Folder.Path()), std::vector<std::string>{"prog.ZQIni"});
        ++Gen;
    }
}

TEST_F(SettingsFaults, ReadOnlyFileRefusesTheSaveAndStaysWhole) {
    ASSERT_TRUE(::SetFileAttributesW(File.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(SaveGeneration(File, 10, ERROR_ACCESS_DENIED), Refused);
    EXPECT_EQ(testing_support::ReadAll(File), Previous);
    EXPECT_EQ(FilesIn(Folder.Path()), std::vector<std::string>{"prog.ZQIni"});
    EXPECT_NE(::GetFileAttributesW(File.c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
        << "still read-only";
    ASSERT_TRUE(::SetFileAttributesW(File.c_str(), FILE_ATTRIBUTE_NORMAL));
}
#endif

} // namespace
