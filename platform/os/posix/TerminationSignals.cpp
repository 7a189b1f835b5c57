#include "platform/os/TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace platform {

namespace {

int ReadEnd = -1;
int WriteEnd = -1;

extern "C" void OnTerminationSignal(int Signal) {
    const int Saved = errno;
    const unsigned char Byte = static_cast<unsigned char>(Signal);
    // A full pipe already holds enough to wake the loop: the byte may be dropped.
    [[maybe_unused]] const ssize_t Written = ::write(WriteEnd, &Byte, 1);
    errno = Saved;
}

} // namespace

int WatchTerminationSignals() {
    if (ReadEnd >= 0)
        return ReadEnd;
    int Ends[2];
    if (::pipe2(Ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    ReadEnd = Ends[0];
    WriteEnd = Ends[1];
    struct sigaction Action = {};
    Action.sa_handler = &OnTerminationSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (const int Signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(Signal, &Action, nullptr);
    return ReadEnd;
}

int TakeTerminationSignal() {
    if (ReadEnd < 0)
        return 0;
    int Last = 0;
    unsigned char Bytes[64];
    for (;;) {
        const ssize_t Count = ::read(ReadEnd, Bytes, sizeof Bytes);
        if (Count > 0) {
            Last = Bytes[Count - 1];
            continue;
        }
        if (Count < 0 && errno == EINTR)
            continue;
        return Last;
    }
}

} // namespace platform
