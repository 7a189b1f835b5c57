#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <initializer_list>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// Only async-signal-safe calls between fork and exec, apart from setenv/unsetenv, which
// are safe here because the checks that use this start children from one thread.
[[noreturn]] void ExecChild(const std::string& Program, const std::vector<char*>& Argv,
                            const ChildProcess::Options& Opts) {
    const auto Redirect = [](const std::string& File, int Target) {
        if (File.empty())
            return;
        const int Fd = ::open(File.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (Fd < 0 || ::dup2(Fd, Target) < 0)
            ::_exit(127);
    };
    Redirect(Opts.StdoutFile, STDOUT_FILENO);
    Redirect(Opts.StderrFile, STDERR_FILENO);
    if (!Opts.WorkDir.empty() && ::chdir(Opts.WorkDir.c_str()) != 0)
        ::_exit(127);
    for (const std::string& Name : Opts.Unset)
        ::unsetenv(Name.c_str());
    for (const auto& [Name, Value] : Opts.Env)
        ::setenv(Name.c_str(), Value.c_str(), 1);
    // A fresh signal state, whatever the parent blocks or ignores.
    sigset_t None;
    sigemptyset(&None);
    ::sigprocmask(SIG_SETMASK, &None, nullptr);
    for (const int Signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        ::signal(Signal, SIG_DFL);
    if (Opts.FileSizeLimit > 0) {
        const rlimit Limit{static_cast<rlim_t>(Opts.FileSizeLimit),
                           static_cast<rlim_t>(Opts.FileSizeLimit)};
        ::signal(SIGXFSZ, SIG_IGN); // kept across exec
        if (::setrlimit(RLIMIT_FSIZE, &Limit) != 0)
            ::_exit(127);
    }
    ::execv(Program.c_str(), Argv.data());
    ::_exit(127);
}

} // namespace

ChildProcess::~ChildProcess() {
    if (FPid > 0 && !Reap(false)) {
        ::kill(FPid, SIGKILL);
        Reap(true);
    }
}

bool ChildProcess::Start(const std::string& Program, const std::vector<std::string>& Args,
                         const Options& Opts) {
    if (FPid > 0)
        return false;
    for (const std::string* File : {&Opts.StdoutFile, &Opts.StderrFile}) {
        if (File->empty())
            continue;
        const int Fd = ::open(File->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (Fd < 0)
            return false;
        ::close(Fd);
    }
    std::vector<std::string> Copies = Args;
    std::vector<char*> Argv;
    for (std::string& Arg : Copies)
        Argv.push_back(Arg.data());
    Argv.push_back(nullptr);
    const pid_t Pid = ::fork();
    if (Pid < 0)
        return false;
    if (Pid == 0)
        ExecChild(Program, Argv, Opts);
    FPid = Pid;
    FExitCode = -1;
    FEndSignal = 0;
    return true;
}

bool ChildProcess::Reap(bool Block) {
    int Status = 0;
    pid_t Result;
    do
        Result = ::waitpid(FPid, &Status, Block ? 0 : WNOHANG);
    while (Result < 0 && errno == EINTR);
    if (Result == 0)
        return false;
    if (Result == FPid) {
        if (WIFEXITED(Status))
            FExitCode = WEXITSTATUS(Status);
        else if (WIFSIGNALED(Status))
            FEndSignal = WTERMSIG(Status);
    }
    FPid = -1;
    return true;
}

bool ChildProcess::SendSignal(int Signal) {
    return Running() && ::kill(FPid, Signal) == 0;
}

bool ChildProcess::Running() {
    return FPid > 0 && !Reap(false);
}

bool ChildProcess::Catches(std::initializer_list<int> Signals) {
    if (!Running())
        return false;
    std::ifstream Status("/proc/" + std::to_string(FPid) + "/status");
    for (std::string Line; std::getline(Status, Line);) {
        if (Line.rfind("SigCgt:", 0) != 0)
            continue;
        const unsigned long long Caught = std::stoull(Line.substr(7), nullptr, 16);
        for (const int Signal : Signals)
            if (Signal < 1 || Signal > 64 || ((Caught >> (Signal - 1)) & 1u) == 0)
                return false;
        return true;
    }
    return false;
}

bool ChildProcess::WaitFor(int Milliseconds) {
    const auto Deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    while (Running()) {
        if (std::chrono::steady_clock::now() >= Deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace platform
