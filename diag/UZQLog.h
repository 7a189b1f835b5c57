// The log: lines of text in a file next to the executable, written under a re-entrant
// lock, optionally closed after every write so that each line is on disk when Write
// returns, with a callback told of every write and an optional TCP connection to a log
// server made when the log is created (nothing is ever sent on it).
//
// Input/output errors of the file (create, empty, reopen for appending, write, close)
// are not caught: they leave the operation that met them as platform::IoError (naming
// the file), and the lock is free again afterwards.
#pragma once

#include "platform/os/OutFile.h"
#include "platform/os/Sockets.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace zq {

class TZQLog {
public:
    // Called after every write, inside the lock, with the text as written (a line with
    // its CR LF). A callback may write to the log again on the same thread.
    using TWriteEvent = std::function<void(TZQLog& Sender, const std::string& Text)>;

    // Create: opens the file (OpenFile rules below), connects to ServerAddress unless it
    // is empty (a failure is written as a line such as "Error connect:-1" and the log goes
    // on without a connection), then writes the line "Log begin". Close-after-write is off
    // and there is no callback.
    //
    // The file is FileName, or when FileName is empty the executable's path with its
    // extension replaced by ".Log" (appended when it has none). With Rewrite the file is
    // created or emptied; without it an existing file that opens for reading is appended
    // to, and any other is created. Throws platform::IoError when that fails.
    TZQLog(const std::string& FileName, const std::string& ServerAddress,
           const std::string& LogName, bool Rewrite);
    // Destroy: closes the file when it is open; a failed close throws platform::IoError,
    // except while another exception is already unwinding the stack: that one then goes on.
    // A connection stays open until the process ends.
    ~TZQLog() noexcept(false);
    TZQLog(const TZQLog&) = delete;
    TZQLog& operator=(const TZQLog&) = delete;

    // Writes Text byte for byte, nothing added; with close-after-write on, the file is
    // reopened for appending before and closed after. Then the callback, if any.
    void Write(std::string_view Text);
    // Write of Text followed by CR LF.
    void WriteLine(std::string_view Text);

    // On: the open file is closed at once and every later Write reopens and closes it.
    // Off after on: the file is reopened for appending, so that writing goes on.
    // Setting the value it already has changes nothing. Waits for a Write in progress.
    void SetCloseAfterWrite(bool Value);
    bool CloseAfterWrite() const { return FCloseAfterWrite; }

    // Replaces the callback (an empty one: none). Waits for a Write in progress.
    void SetOnWrite(TWriteEvent Event);
    const std::string& LogName() const { return FLogName; }
    const std::string& FileName() const { return FFileName; }
    // The log-server connection, or platform::InvalidSocket.
    platform::SocketHandle Socket() const { return FSocket; }

    // The four address bytes of a dotted text: each part before a "." in turn, or the
    // rest when no "." is left (so "10.1" gives 10, 1, 1, 1); each byte is the low 8 bits
    // of StrToInt of its part. A part that is not a number records StrToInt's
    // "StringConversion" error and gives 0. Parts after the fourth are ignored.
    static std::array<std::uint8_t, 4> ParseAddress(std::string_view ServerAddress);

    // The port of the log server.
    static constexpr std::uint16_t ServerPort = 3000;

private:
    void OpenFile(const std::string& FileName, bool Rewrite);
    void Connect(const std::string& ServerAddress);

    std::recursive_mutex FLock;
    TWriteEvent FOnWrite;
    std::string FLogName;
    std::string FFileName;
    platform::OutFile FFile;
    platform::SocketHandle FSocket = platform::InvalidSocket;
    bool FCloseAfterWrite = false;
};

// The program's log: created by library start-up, destroyed by library shutdown; nullptr
// before and after. A plain pointer, since its destruction may throw: shut down with
// delete std::exchange(GlobalLog, nullptr).
extern TZQLog* GlobalLog;

} // namespace zq
