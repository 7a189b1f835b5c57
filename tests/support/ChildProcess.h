// Another program run as a child process, for the checks that start the real executable:
// started in a folder with extra environment variables and its output in files, sent
// signals, waited for with a bound.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class ChildProcess {
public:
    struct Options {
        std::string WorkDir;                                  // "" : the current folder
        std::vector<std::pair<std::string, std::string>> Env; // set on top of ours
        std::vector<std::string> Unset;                       // removed from ours
        std::string StdoutFile, StderrFile;                   // "" : inherited
        // > 0: no file of the child grows beyond this many bytes; a write past it fails
        // (EFBIG) as on a full disc, instead of the signal that would end the child.
        long long FileSizeLimit = 0;
    };

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A child still running is killed (SIGKILL) and reaped.
    ~ChildProcess();

    // Runs Program (a path) with Args (Program itself is argument 0). False when the
    // process cannot be made; a program that cannot be executed ends with exit code 127.
    // The output files are empty when it returns, so that what is read from them after
    // is this run's, never an earlier one's.
    bool Start(const std::string& Program, const std::vector<std::string>& Args,
               const Options& Opts);

    // Sends Signal (SIGTERM, SIGKILL, ...) to a running child; false when none is running.
    bool SendSignal(int Signal);

    // Waits at most Milliseconds for the child to end; true when it has ended.
    bool WaitFor(int Milliseconds);
    bool Running();

    // Whether the running child has a handler of its own for each of Signals (its caught
    // signals in /proc): from then on they no longer end it by their default action.
    bool Catches(std::initializer_list<int> Signals);

    // After the end: the exit code (-1 when it ended by a signal) and the ending signal
    // (0 when it exited). A core dump counts as ending by its signal.
    int ExitCode() const { return FExitCode; }
    int EndSignal() const { return FEndSignal; }
    int Pid() const { return FPid; }

private:
    bool Reap(bool Block);

    int FPid = -1;
    int FExitCode = -1;
    int FEndSignal = 0;
};

} // namespace platform
