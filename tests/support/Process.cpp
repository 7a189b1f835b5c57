#include "tests/support/Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

struct TPipe {
    int Fd[2] = {-1, -1};
    ~TPipe() {
        for (const int F : Fd)
            if (F >= 0)
                ::close(F);
    }
    void CloseEnd(int I) {
        if (Fd[I] >= 0)
            ::close(Fd[I]);
        Fd[I] = -1;
    }
};

} // namespace

TProcessResult RunProcess(const std::string& Program, const std::vector<std::string>& Arguments) {
    return RunProcess(Program, Arguments, TProcessOptions());
}

TProcessResult RunProcess(const std::string& Program, const std::vector<std::string>& Arguments,
                          const TProcessOptions& Options) {
    TProcessResult Result;
    TPipe In, Out, Err;
    if (::pipe2(In.Fd, O_CLOEXEC) != 0 || ::pipe2(Out.Fd, O_CLOEXEC) != 0 ||
        ::pipe2(Err.Fd, O_CLOEXEC) != 0) {
        Result.Err = std::strerror(errno);
        return Result;
    }
    std::vector<char*> Argv;
    Argv.push_back(const_cast<char*>(Program.c_str()));
    for (const std::string& A : Arguments)
        Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);

    posix_spawn_file_actions_t Actions;
    ::posix_spawn_file_actions_init(&Actions);
    ::posix_spawn_file_actions_adddup2(&Actions, In.Fd[0], 0);
    ::posix_spawn_file_actions_adddup2(&Actions, Out.Fd[1], 1);
    ::posix_spawn_file_actions_adddup2(&Actions, Err.Fd[1], 2);
    // The child gets SIGPIPE's default whatever this process does with it.
    posix_spawnattr_t Attributes;
    ::posix_spawnattr_init(&Attributes);
    sigset_t Default;
    sigemptyset(&Default);
    sigaddset(&Default, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&Attributes, &Default);
    ::posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t Pid = 0;
    const int Spawned =
        ::posix_spawn(&Pid, Program.c_str(), &Actions, &Attributes, Argv.data(), environ);
    ::posix_spawnattr_destroy(&Attributes);
    ::posix_spawn_file_actions_destroy(&Actions);
    In.CloseEnd(0);
    Out.CloseEnd(1);
    Err.CloseEnd(1);
    if (Spawned != 0) {
        Result.Err = std::strerror(Spawned);
        return Result;
    }

    // The input is written and both outputs drained together, so that a child filling one
    // pipe never blocks. A child that stops reading must not end this process.
    const auto OldPipe = std::signal(SIGPIPE, SIG_IGN);
    std::string_view Input = Options.Input;
    if (Input.empty())
        In.CloseEnd(1);
    else
        ::fcntl(In.Fd[1], F_SETFL, O_NONBLOCK);
    pollfd Fds[3] = {{Out.Fd[0], POLLIN, 0}, {Err.Fd[0], POLLIN, 0}, {In.Fd[1], POLLOUT, 0}};
    std::string* Sinks[2] = {&Result.Out, &Result.Err};
    int Open = 2;
    char Buffer[65536];
    while (Open > 0) {
        if (::poll(Fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int I = 0; I < 2; ++I) {
            if (Fds[I].fd < 0 || Fds[I].revents == 0)
                continue;
            const ssize_t Got = ::read(Fds[I].fd, Buffer, sizeof Buffer);
            if (Got > 0) {
                Sinks[I]->append(Buffer, static_cast<size_t>(Got));
            } else if (Got == 0 || errno != EINTR) {
                Fds[I].fd = -1;
                --Open;
            }
            if (I == 0 && Fds[0].fd >= 0 && Options.CloseOutputAfter != 0 &&
                Result.Out.size() >= Options.CloseOutputAfter) {
                Out.CloseEnd(0);
                Fds[0].fd = -1;
                --Open;
            }
        }
        if (Fds[2].fd >= 0 && Fds[2].revents != 0) {
            const ssize_t Put = ::write(Fds[2].fd, Input.data(), Input.size());
            if (Put > 0)
                Input.remove_prefix(static_cast<size_t>(Put));
            if (Input.empty() || (Put < 0 && errno != EINTR && errno != EAGAIN)) {
                In.CloseEnd(1);
                Fds[2].fd = -1;
            }
        }
    }
    In.CloseEnd(1);
    std::signal(SIGPIPE, OldPipe);
    int Status = 0;
    while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
    }
    Result.ExitStatus = WIFEXITED(Status)     ? WEXITSTATUS(Status)
                        : WIFSIGNALED(Status) ? 128 + WTERMSIG(Status)
                                              : -1;
    return Result;
}

} // namespace platform
