#include "platform/os/Console.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<bool> Interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int) {
    Interrupted.store(true, std::memory_order_relaxed);
}

int Descriptor(TStdStream Stream) {
    return Stream == TStdStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

} // namespace

std::vector<std::string> ProgramArguments(int Argc, char** Argv) {
    return Argc > 1 ? std::vector<std::string>(Argv + 1, Argv + Argc) : std::vector<std::string>();
}

std::string FileNameFromUtf8(std::string_view Utf8) {
    return std::string(Utf8);
}

std::string FileNameToUtf8(std::string_view FileName) {
    return std::string(FileName);
}

TWriteResult WriteText(TStdStream Stream, std::string_view Utf8) {
#ifdef F_SETPIPE_SZ
    // Large writes into a pipe: a pipe of 64 KB wakes its reader for every sixteenth of a
    // block; 1 MB (the most an ordinary user may ask for) moves a block in one go. A pipe
    // that refuses stays as it is.
    static const bool Widened = [] {
        struct stat Status {};
        if (::fstat(STDOUT_FILENO, &Status) == 0 && S_ISFIFO(Status.st_mode))
            ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
        return true;
    }();
    (void)Widened;
#endif
    while (!Utf8.empty()) {
        const ssize_t Written = ::write(Descriptor(Stream), Utf8.data(), Utf8.size());
        if (Written < 0) {
            if (errno == EINTR)
                continue;
            return errno == EPIPE ? TWriteResult::Closed : TWriteResult::Failed;
        }
        Utf8.remove_prefix(static_cast<std::size_t>(Written));
    }
    return TWriteResult::Written;
}

TWriteResult WriteCp1251(TStdStream Stream, std::string_view Bytes) {
    return WriteText(Stream, Bytes);
}

std::optional<int> TerminalColumns() {
    struct winsize Size {};
    if (!::isatty(STDOUT_FILENO) || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &Size) != 0 ||
        Size.ws_col == 0)
        return std::nullopt;
    return static_cast<int>(Size.ws_col);
}

void WatchInterrupt() {
    struct sigaction Action = {};
    Action.sa_handler = &OnInterrupt;
    sigemptyset(&Action.sa_mask);
    // A write under way finishes: what is written is whole.
    Action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &Action, nullptr);
}

bool InterruptRequested() {
    return Interrupted.load(std::memory_order_relaxed);
}

} // namespace platform
