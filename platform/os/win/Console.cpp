#include "platform/os/Console.h"

#include "platform/os/CodePage1251.h"
#include "platform/os/win/WinText.h"

#include <algorithm>
#include <atomic>

#include <windows.h>

#include <shellapi.h>

namespace platform {

namespace {

std::atomic<bool> Interrupted{false};

BOOL WINAPI OnConsoleControl(DWORD Event) {
    if (Event != CTRL_C_EVENT && Event != CTRL_BREAK_EVENT)
        return FALSE; // closing the console or ending the session: the default
    Interrupted.store(true);
    return TRUE;
}

HANDLE Handle(TStdStream Stream) {
    return ::GetStdHandle(Stream == TStdStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE Handle) {
    DWORD Mode = 0;
    return ::GetConsoleMode(Handle, &Mode) != 0;
}

TWriteResult WriteBytes(HANDLE Handle, std::string_view Bytes) {
    while (!Bytes.empty()) {
        const DWORD Chunk = static_cast<DWORD>(std::min<std::size_t>(Bytes.size(), 1u << 30));
        DWORD Written = 0;
        if (!::WriteFile(Handle, Bytes.data(), Chunk, &Written, nullptr)) {
            // A pipe whose reader went away: "being closed" while it goes, "broken" after.
            const DWORD Error = ::GetLastError();
            return Error == ERROR_NO_DATA || Error == ERROR_BROKEN_PIPE ? TWriteResult::Closed
                                                                        : TWriteResult::Failed;
        }
        if (Written == 0)
            return TWriteResult::Failed;
        Bytes.remove_prefix(Written);
    }
    return TWriteResult::Written;
}

TWriteResult WriteToConsole(HANDLE Handle, std::wstring_view Text) {
    // In pieces, as older consoles refuse one large write; a pair of surrogates stays whole.
    constexpr std::size_t Piece = 8192;
    while (!Text.empty()) {
        std::size_t Count = std::min(Text.size(), Piece);
        if (Count < Text.size() && Text[Count - 1] >= 0xD800 && Text[Count - 1] <= 0xDBFF)
            --Count;
        DWORD Written = 0;
        if (!::WriteConsoleW(Handle, Text.data(), static_cast<DWORD>(Count), &Written, nullptr) ||
            Written == 0)
            return TWriteResult::Failed;
        Text.remove_prefix(Written);
    }
    return TWriteResult::Written;
}

} // namespace

std::vector<std::string> ProgramArguments(int, char**) {
    int Count = 0;
    wchar_t** Arguments = ::CommandLineToArgvW(::GetCommandLineW(), &Count);
    std::vector<std::string> Result;
    if (!Arguments)
        return Result;
    for (int I = 1; I < Count; ++I)
        Result.push_back(win::Utf8FromWide(Arguments[I]));
    ::LocalFree(Arguments);
    return Result;
}

std::string FileNameFromUtf8(std::string_view Utf8) {
    return Utf8ToCp1251(Utf8);
}

std::string FileNameToUtf8(std::string_view FileName) {
    return Cp1251ToUtf8(FileName);
}

TWriteResult WriteText(TStdStream Stream, std::string_view Utf8) {
    const HANDLE Out = Handle(Stream);
    if (Out == nullptr || Out == INVALID_HANDLE_VALUE)
        return TWriteResult::Failed;
    return IsConsole(Out) ? WriteToConsole(Out, win::WideFromUtf8(Utf8)) : WriteBytes(Out, Utf8);
}

TWriteResult WriteCp1251(TStdStream Stream, std::string_view Bytes) {
    const HANDLE Out = Handle(Stream);
    if (Out == nullptr || Out == INVALID_HANDLE_VALUE)
        return TWriteResult::Failed;
    return IsConsole(Out) ? WriteToConsole(Out, win::Wide(Bytes)) : WriteBytes(Out, Bytes);
}

std::optional<int> TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO Info{};
    const HANDLE Out = Handle(TStdStream::Output);
    if (!IsConsole(Out) || !::GetConsoleScreenBufferInfo(Out, &Info))
        return std::nullopt;
    const int Width = Info.srWindow.Right - Info.srWindow.Left + 1;
    return Width > 0 ? std::optional<int>(Width) : std::nullopt;
}

void WatchInterrupt() {
    static const bool Watched = ::SetConsoleCtrlHandler(&OnConsoleControl, TRUE) != 0;
    (void)Watched;
}

bool InterruptRequested() {
    return Interrupted.load();
}

} // namespace platform
