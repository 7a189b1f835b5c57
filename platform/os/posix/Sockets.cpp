#include "platform/os/Sockets.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {
sockaddr_in MakeAddress(const std::array<std::uint8_t, 4>& Address, std::uint16_t Port) {
    sockaddr_in Addr;
    std::memset(&Addr, 0, sizeof(Addr));
    Addr.sin_family = AF_INET;
    Addr.sin_port = htons(Port);
    std::memcpy(&Addr.sin_addr, Address.data(), Address.size());
    return Addr;
}
} // namespace

int SocketsStartup(std::uint16_t) {
    return 0;
}

void SocketsCleanup() {}

SocketHandle NewTcpSocket() {
    const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return Fd < 0 ? InvalidSocket : Fd;
}

int LastSocketError() {
    return errno;
}

int SetNonBlocking(SocketHandle Socket, bool NonBlocking) {
    int Arg = NonBlocking ? 1 : 0;
    return ::ioctl(Socket, FIONBIO, &Arg) == 0 ? 0 : -1;
}

int ConnectIPv4(SocketHandle Socket, const std::array<std::uint8_t, 4>& Address,
                std::uint16_t Port) {
    const sockaddr_in Addr = MakeAddress(Address, Port);
    return ::connect(Socket, reinterpret_cast<const sockaddr*>(&Addr), sizeof(Addr)) == 0 ? 0 : -1;
}

int BindIPv4(SocketHandle Socket, const std::array<std::uint8_t, 4>& Address, std::uint16_t Port) {
    const int On = 1;
    if (::setsockopt(Socket, SOL_SOCKET, SO_REUSEADDR, &On, sizeof(On)) != 0)
        return -1;
    const sockaddr_in Addr = MakeAddress(Address, Port);
    return ::bind(Socket, reinterpret_cast<const sockaddr*>(&Addr), sizeof(Addr)) == 0 ? 0 : -1;
}

int ListenSocket(SocketHandle Socket) {
    return ::listen(Socket, 4) == 0 ? 0 : -1;
}

int CloseSocket(SocketHandle Socket) {
    return ::close(Socket) == 0 ? 0 : -1;
}

} // namespace platform
