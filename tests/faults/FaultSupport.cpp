#include "tests/faults/FaultSupport.h"

#include <cerrno>
#include <chrono>
#include <new>
#include <system_error>

#include <csignal>
#include <ctime>
#include <grp.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace faults {

namespace {

const passwd* Nobody() {
    return ::getpwnam("nobody");
}

bool DropPrivileges() {
    if (::geteuid() != 0)
        return true;
    unsigned Uid = 0, Gid = 0;
    UnprivilegedIds(Uid, Gid);
    return ::setgroups(0, nullptr) == 0 && ::setgid(Gid) == 0 && ::setuid(Uid) == 0 &&
           ::geteuid() != 0;
}

void ApplyFault(const ChildFault& Fault) {
    if (Fault.FileSizeLimit > 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit Limit{};
        ::getrlimit(RLIMIT_FSIZE, &Limit);
        Limit.rlim_cur = static_cast<rlim_t>(Fault.FileSizeLimit);
        if (::setrlimit(RLIMIT_FSIZE, &Limit) != 0)
            ::_exit(120);
    }
    if (Fault.Unprivileged && !DropPrivileges())
        ::_exit(121);
}

int Reap(int Pid) {
    int Status = 0;
    while (::waitpid(Pid, &Status, 0) < 0)
        if (errno != EINTR)
            return -1;
    if (WIFEXITED(Status))
        return WEXITSTATUS(Status);
    return WIFSIGNALED(Status) ? 128 + WTERMSIG(Status) : -1;
}

} // namespace

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

bool CanRunUnprivileged(std::string& Why) {
    if (::geteuid() != 0)
        return true;
    const passwd* User = Nobody();
    if (!User || User->pw_uid == 0) {
        Why = "running as root and there is no user \"nobody\" to drop to";
        return false;
    }
    return true;
}

void UnprivilegedIds(unsigned& Uid, unsigned& Gid) {
    if (::geteuid() != 0) {
        Uid = ::geteuid();
        Gid = ::getegid();
        return;
    }
    const passwd* User = Nobody();
    Uid = User->pw_uid;
    Gid = User->pw_gid;
    if (const group* NoGroup = ::getgrnam("nogroup"))
        Gid = NoGroup->gr_gid;
}

void GiveToUnprivileged(const fs::path& Path) {
    unsigned Uid = 0, Gid = 0;
    UnprivilegedIds(Uid, Gid);
    if (::chown(Path.c_str(), Uid, Gid) != 0)
        throw fs::filesystem_error("chown", Path, std::error_code(errno, std::generic_category()));
}

namespace {

const std::string Setpriv = "/usr/bin/setpriv";

} // namespace

bool CanRunProgramUnprivileged(std::string& Why) {
    if (!CanRunUnprivileged(Why))
        return false;
    std::error_code Ignored;
    if (RunningAsRoot() && !fs::exists(Setpriv, Ignored)) {
        Why = "running as root and " + Setpriv +
              " (util-linux) is missing to drop to an unprivileged user";
        return false;
    }
    return true;
}

std::vector<std::string> AsUnprivileged(const std::vector<std::string>& Command) {
    std::vector<std::string> Args;
    if (RunningAsRoot())
        Args = {Setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    Args.insert(Args.end(), Command.begin(), Command.end());
    return Args;
}

int RunInChild(const ChildFault& Fault, const std::function<int()>& Body) {
    const pid_t Pid = ::fork();
    if (Pid < 0)
        return -1;
    if (Pid == 0) {
        ApplyFault(Fault);
        const int Result = Body();
        ::_exit(Result);
    }
    return Reap(Pid);
}

RunningChild::RunningChild(const std::function<void()>& Body) {
    FPid = ::fork();
    if (FPid == 0) {
        Body();
        ::_exit(0);
    }
}

RunningChild::~RunningChild() {
    if (FPid > 0)
        Kill();
}

bool RunningChild::Kill() {
    if (FPid <= 0)
        return false;
    ::kill(FPid, SIGKILL);
    const int Status = Reap(FPid);
    FPid = -1;
    return Status == 128 + SIGKILL;
}

void SleepMs(int Milliseconds) {
    timespec Wait{Milliseconds / 1000, (Milliseconds % 1000) * 1000000L};
    while (::nanosleep(&Wait, &Wait) != 0 && errno == EINTR) {
    }
}

SharedNumber::SharedNumber()
    : FMemory(::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                     MAP_SHARED | MAP_ANONYMOUS, -1, 0)) {
    if (FMemory == MAP_FAILED)
        throw std::system_error(errno, std::generic_category(), "mmap");
    new (FMemory) std::atomic<int>(0);
}

SharedNumber::~SharedNumber() {
    ::munmap(FMemory, sizeof(std::atomic<int>));
}

void SharedNumber::Set(int Value) {
    static_cast<std::atomic<int>*>(FMemory)->store(Value);
}

int SharedNumber::Get() const {
    return static_cast<const std::atomic<int>*>(FMemory)->load();
}

bool WaitUntil(const std::function<bool()>& Done, int Seconds) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    while (!Done())
        if (std::chrono::steady_clock::now() >= Deadline)
            return false;
    return true;
}

} // namespace faults
