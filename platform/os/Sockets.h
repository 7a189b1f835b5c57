// TCP sockets of the operating system, behind small functions with WinSock-like results:
// a call that fails answers -1 (InvalidSocket for a new socket) and LastSocketError()
// gives the system's code for it.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

using SocketHandle = int;
inline constexpr SocketHandle InvalidSocket = -1;

// Starts the sockets library for the requested version word. Answers 0 on success, or
// the library's error code. This platform needs no start-up, so it always answers 0.
int SocketsStartup(std::uint16_t Version);
// Releases what SocketsStartup took. Nothing to release here.
void SocketsCleanup();

// A new IPv4 stream socket for TCP, or InvalidSocket.
SocketHandle NewTcpSocket();
// The code of the last failed socket call of this thread.
int LastSocketError();
// Switches non-blocking mode on or off. Answers 0, or -1 on failure.
int SetNonBlocking(SocketHandle Socket, bool NonBlocking);
// Connects to Address (its four bytes in order) and Port (host order). A blocking socket
// waits for the outcome. Answers 0, or -1 on failure.
int ConnectIPv4(SocketHandle Socket, const std::array<std::uint8_t, 4>& Address,
                std::uint16_t Port);
// Binds to Address and Port, reusing an address left in TIME_WAIT. Answers 0 or -1.
int BindIPv4(SocketHandle Socket, const std::array<std::uint8_t, 4>& Address, std::uint16_t Port);
// Starts listening on a bound socket. Answers 0 or -1.
int ListenSocket(SocketHandle Socket);
// Closes the socket. Answers 0 or -1.
int CloseSocket(SocketHandle Socket);

} // namespace platform
