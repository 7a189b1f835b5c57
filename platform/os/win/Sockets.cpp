#include "platform/os/Sockets.h"

#include <cstring>

#include <winsock2.h>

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

SOCKET Native(SocketHandle Socket) {
    return static_cast<SOCKET>(Socket);
}

} // namespace

static_assert(InvalidSocket == INVALID_SOCKET);

int SocketsStartup(std::uint16_t Version) {
    WSADATA Data;
    return ::WSAStartup(Version, &Data);
}

void SocketsCleanup() {
    ::WSACleanup();
}

SocketHandle NewTcpSocket() {
    return static_cast<SocketHandle>(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
}

int LastSocketError() {
    return ::WSAGetLastError();
}

int SetNonBlocking(SocketHandle Socket, bool NonBlocking) {
    u_long Arg = NonBlocking ? 1 : 0;
    return ::ioctlsocket(Native(Socket), static_cast<long>(FIONBIO), &Arg);
}

int ConnectIPv4(SocketHandle Socket, const std::array<std::uint8_t, 4>& Address,
                std::uint16_t Port) {
    const sockaddr_in Addr = MakeAddress(Address, Port);
    return ::connect(Native(Socket), reinterpret_cast<const sockaddr*>(&Addr), sizeof(Addr));
}

int BindIPv4(SocketHandle Socket, const std::array<std::uint8_t, 4>& Address, std::uint16_t Port) {
    // Reusing an address on Windows would let the bind succeed on a port in use.
    const BOOL On = TRUE;
    if (::setsockopt(Native(Socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                     reinterpret_cast<const char*>(&On), sizeof(On)) != 0)
        return -1;
    const sockaddr_in Addr = MakeAddress(Address, Port);
    return ::bind(Native(Socket), reinterpret_cast<const sockaddr*>(&Addr), sizeof(Addr));
}

int ListenSocket(SocketHandle Socket) {
    return ::listen(Native(Socket), 4);
}

int CloseSocket(SocketHandle Socket) {
    return ::closesocket(Native(Socket));
}

} // namespace platform
