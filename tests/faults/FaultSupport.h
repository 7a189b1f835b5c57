// What the fault tests need from the operating system: children made by fork that run a
// piece of this test program under a fault (an unprivileged user, a file size limit),
// killing such a child, and other programs run as the unprivileged user. Their folders
// and files come from tests/support/TestFiles.h. All of it is POSIX only: on Windows the
// tests that need it are skipped, saying so.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

namespace faults {

namespace fs = std::filesystem;

#ifndef _WIN32

// How a child is made worse than its parent.
struct ChildFault {
    // Run as an unprivileged user: as root this is "nobody" (permissions bind it);
    // otherwise the current user already is one.
    bool Unprivileged = false;
    // > 0: files may not grow beyond this many bytes; SIGXFSZ is ignored, so a write
    // past it fails with EFBIG as on a full disc.
    long FileSizeLimit = 0;
};

bool RunningAsRoot();
// Whether an unprivileged child can be made here, and if not, why.
bool CanRunUnprivileged(std::string& Why);
// The user and group an unprivileged child runs as (the current ones when not root).
void UnprivilegedIds(unsigned& Uid, unsigned& Gid);
// Gives Path to the unprivileged user, so that only its permission bits bind the child.
void GiveToUnprivileged(const fs::path& Path);

// Whether another program can be run here as the unprivileged user (as root that takes
// setpriv, of util-linux), and if not, why.
bool CanRunProgramUnprivileged(std::string& Why);
// Command run as the unprivileged user: behind setpriv as root, as it stands otherwise.
std::vector<std::string> AsUnprivileged(const std::vector<std::string>& Command);

// Runs Body in a forked child under Fault and answers its exit status (Body's result),
// or 128 + the signal that ended it, or -1 when no child could be made.
int RunInChild(const ChildFault& Fault, const std::function<int()>& Body);

// A child running Body (which should not return) until it is killed.
class RunningChild {
public:
    explicit RunningChild(const std::function<void()>& Body);
    ~RunningChild(); // kills and reaps a child still running
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;
    bool Started() const { return FPid > 0; }
    // SIGKILL, then waits for the end; true when the kill ended it.
    bool Kill();

private:
    int FPid = -1;
};

// A number that a parent and its forked children share.
class SharedNumber {
public:
    SharedNumber();
    ~SharedNumber();
    SharedNumber(const SharedNumber&) = delete;
    SharedNumber& operator=(const SharedNumber&) = delete;
    void Set(int Value);
    int Get() const;

private:
    void* FMemory;
};

// Milliseconds of sleep in this process.
void SleepMs(int Milliseconds);
// Polls Done (without pause) until it holds or Seconds have passed; whether it held.
bool WaitUntil(const std::function<bool()>& Done, int Seconds);

#endif // _WIN32

} // namespace faults
