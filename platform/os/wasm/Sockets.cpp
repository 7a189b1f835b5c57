#include "platform/os/Sockets.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

// A page reaches no TCP server, and emscripten's stand-in for one would open a WebSocket
// to the address instead. So a socket is made as on POSIX, but a connection is refused
// at once (as a port where nobody listens refuses it), and no server socket can be had.

int SocketsStartup(std::uint16_t) {
    return 0;
}

void SocketsCleanup() {}

SocketHandle NewTcpSocket() {
    const int Fd = ::socket(AF_INET, SOCK_STREAM, 0);
    return Fd < 0 ? InvalidSocket : Fd;
}

int LastSocketError() {
    return errno;
}

int SetNonBlocking(SocketHandle Socket, bool NonBlocking) {
    const int Flags = ::fcntl(Socket, F_GETFL);
    if (Flags < 0)
        return -1;
    return ::fcntl(Socket, F_SETFL, NonBlocking ? Flags | O_NONBLOCK : Flags & ~O_NONBLOCK) == 0
               ? 0
               : -1;
}

int ConnectIPv4(SocketHandle Socket, const std::array<std::uint8_t, 4>&, std::uint16_t) {
    errno = ::fcntl(Socket, F_GETFL) < 0 ? EBADF : ECONNREFUSED;
    return -1;
}

int BindIPv4(SocketHandle Socket, const std::array<std::uint8_t, 4>&, std::uint16_t) {
    errno = ::fcntl(Socket, F_GETFL) < 0 ? EBADF : EOPNOTSUPP;
    return -1;
}

int ListenSocket(SocketHandle Socket) {
    errno = ::fcntl(Socket, F_GETFL) < 0 ? EBADF : EOPNOTSUPP;
    return -1;
}

int CloseSocket(SocketHandle Socket) {
    return ::close(Socket) == 0 ? 0 : -1;
}

} // namespace platform
