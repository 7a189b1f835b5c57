// TCP sockets of the operating system, behind small functions with WinSock-like results:
// a call that fails answers -1 (InvalidSocket for a new socket) and LastSocketError()
// gives the system's code for it. On Windows these are the calls of Windows Sockets
// (WSAStartup, socket, ioctlsocket, connect, WSAGetLastError, WSACleanup), unchanged.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

#ifdef _WIN32
using SocketHandle = std::uintptr_t; // SOCKET
inline constexpr SocketHandle InvalidSocket = ~SocketHandle{0};
#else
using SocketHandle = int;
inline constexpr SocketHandle InvalidSocket = -1;
#endif

// Starts the sockets library for the requested version word (0x0101: version 1.1).
// Answers 0 on success, or the library's error code. POSIX needs no start-up: there it
// always answers 0. Every socket call needs it on Windows, one SocketsCleanup per success.
int SocketsStartup(std::uint16_t Version);
// Releases what SocketsStartup took (nothing on POSIX).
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
// Binds to Address and Port, reusing an address left in TIME_WAIT (POSIX), never one
// that another socket holds (Windows: exclusive use). Answers 0 or -1.
int BindIPv4(SocketHandle Socket, const std::array<std::uint8_t, 4>& Address, std::uint16_t Port);
// Starts listening on a bound socket. Answers 0 or -1.
int ListenSocket(SocketHandle Socket);
// Closes the socket. Answers 0 or -1.
int CloseSocket(SocketHandle Socket);

} // namespace platform
