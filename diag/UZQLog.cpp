/*
 * Writes the log through one output file that is either held open between writes or reopened and
 * closed around each one. Texts, notes on a failed connection included, go through Write, which
 * takes the lock, uses the file and then calls the callback. SetCloseAfterWrite keeps the file's
 * open state in step with the flag that Write reads, so both work under the same lock.
 */
#include "diag/UZQLog.h"

#include "diag/UZQUtils.h"
#include "platform/os/ExePath.h"
#include "platform/os/Files.h"

#include <exception>

namespace zq {

TZQLog* GlobalLog = nullptr;

TZQLog::TZQLog(const std::string& FileName, const std::string& ServerAddress,
               const std::string& LogName, bool Rewrite)
    : FLogName(LogName) {
    // The file must be open before Connect, which writes its failures to it; such a line therefore
    // stands above "Log begin".
    OpenFile(FileName, Rewrite);
    Connect(ServerAddress);
    WriteLine("Log begin");
}

TZQLog::~TZQLog() noexcept(false) {
    // With close-after-write the file is already closed. The file's own destructor would
    // drop a failed close.
    if (!FFile.IsOpen())
        return;
    if (std::uncaught_exceptions() == 0) {
        FFile.Close();
        return;
    }
    try {
        FFile.Close();
    } catch (...) {
    }
}

void TZQLog::OpenFile(const std::string& FileName, bool Rewrite) {
    FFileName = FileName.empty() ? ChangeExt(platform::ExecutablePath(), ".Log") : FileName;
    if (!Rewrite && platform::CanOpenForReading(FFileName))
        FFile.OpenAppend(FFileName);
    else
        FFile.Create(FFileName);
}

void TZQLog::Connect(const std::string& ServerAddress) {
    if (ServerAddress.empty())
        return;
    const std::array<std::uint8_t, 4> Address = ParseAddress(ServerAddress);
    if (const int R = platform::SocketsStartup(0x0101); R != 0) {
        WriteLine("Error WSAStartup:" + IntToStr(R));
        return;
    }
    FSocket = platform::NewTcpSocket();
    if (FSocket == platform::InvalidSocket) {
        WriteLine("Error create socket:" + IntToStr(platform::LastSocketError()));
        // No socket exists yet, so only the library start is undone; the later failures have a
        // socket to close as well and use Abandon.
        platform::SocketsCleanup();
        return;
    }
    // Releasing the sockets library takes its sockets with it; here that is done by hand,
    // so that a failed attempt leaves no socket behind.
    auto Abandon = [this] {
        platform::CloseSocket(FSocket);
        FSocket = platform::InvalidSocket;
        platform::SocketsCleanup();
    };
    if (const int R = platform::SetNonBlocking(FSocket, false); R != 0) {
        WriteLine("Error ioctlsocket:" + IntToStr(R));
        Abandon();
        return;
    }
    if (const int R = platform::ConnectIPv4(FSocket, Address, ServerPort); R != 0) {
        WriteLine("Error connect:" + IntToStr(R));
        Abandon();
    }
}

std::array<std::uint8_t, 4> TZQLog::ParseAddress(std::string_view ServerAddress) {
    std::array<std::uint8_t, 4> Bytes{};
    std::string_view Remaining = ServerAddress;
    for (std::uint8_t& Byte : Bytes) {
        const std::size_t Dot = Remaining.find('.');
        const std::string_view Part =
            Dot == std::string_view::npos ? Remaining : Remaining.substr(0, Dot);
        // The mask wraps numbers outside a byte instead of refusing them: "300" gives 300 - 256 =
        // 44, and "-1" gives 255.
        Byte = static_cast<std::uint8_t>(static_cast<std::uint32_t>(StrToInt(Part)) & 0xFF);
        if (Dot != std::string_view::npos)
            Remaining = Remaining.substr(Dot + 1);
    }
    return Bytes;
}

void TZQLog::Write(std::string_view Text) {
    std::lock_guard<std::recursive_mutex> Guard(FLock);
    if (FCloseAfterWrite)
        FFile.OpenAppend(FFileName);
    FFile.Write(Text);
    if (FCloseAfterWrite)
        FFile.Close();
    // Runs after the file is closed again in close-after-write mode, so a nested Write from the
    // callback can reopen it; the recursive mutex lets that same thread in.
    if (FOnWrite)
        FOnWrite(*this, std::string(Text));
}

void TZQLog::SetOnWrite(TWriteEvent Event) {
    std::lock_guard<std::recursive_mutex> Guard(FLock);
    FOnWrite = std::move(Event);
}

void TZQLog::WriteLine(std::string_view Text) {
    std::string Line;
    Line.reserve(Text.size() + 2);
    Line.append(Text).append("\r\n");
    // Text and line end go out in one Write, so another thread's output cannot fall between them
    // and the callback is told once per line.
    Write(Line);
}

void TZQLog::SetCloseAfterWrite(bool Value) {
    // A Write on another thread must not find the file closed under it.
    std::lock_guard<std::recursive_mutex> Guard(FLock);
    // Without this test, a repeated off would open for appending a file that is already open.
    if (Value == FCloseAfterWrite)
        return;
    FCloseAfterWrite = Value;
    if (Value) {
        if (FFile.IsOpen())
            FFile.Close();
    } else {
        // With the flag off, Write no longer opens the file itself and relies on finding it open.
        FFile.OpenAppend(FFileName);
    }
}

} // namespace zq
