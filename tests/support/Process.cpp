#include "tests/support/Process.h"

#include <cerrno>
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
    TProcessResult Result;
    TPipe Out, Err;
    if (::pipe2(Out.Fd, O_CLOEXEC) != 0 || ::pipe2(Err.Fd, O_CLOEXEC) != 0) {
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
    ::posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&Actions, Out.Fd[1], 1);
    ::posix_spawn_file_actions_adddup2(&Actions, Err.Fd[1], 2);
    pid_t Pid = 0;
    const int Spawned =
        ::posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&Actions);
    Out.CloseEnd(1);
    Err.CloseEnd(1);
    if (Spawned != 0) {
        Result.Err = std::strerror(Spawned);
        return Result;
    }

    // Both pipes are drained together so that a child filling one never blocks.
    pollfd Fds[2] = {{Out.Fd[0], POLLIN, 0}, {Err.Fd[0], POLLIN, 0}};
    std::string* Sinks[2] = {&Result.Out, &Result.Err};
    int Open = 2;
    char Buffer[65536];
    while (Open > 0) {
        if (::poll(Fds, 2, -1) < 0) {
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
        }
    }
    int Status = 0;
    while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
    }
    Result.ExitStatus = WIFEXITED(Status)     ? WEXITSTATUS(Status)
                        : WIFSIGNALED(Status) ? 128 + WTERMSIG(Status)
                                              : -1;
    return Result;
}

} // namespace platform
