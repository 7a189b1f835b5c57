#include "tests/support/Process.h"

#include "platform/os/win/WinText.h"

#include <algorithm>
#include <string_view>
#include <thread>

#include <windows.h>

namespace platform {

namespace {

// One argument as the system's command-line parser (CommandLineToArgvW) reads it back:
// quoted when it holds blanks or quotes or is empty, a quote escaped by a backslash, and
// the backslashes in front of a quote doubled.
void AppendArgument(std::wstring& Line, const std::wstring& Argument) {
    if (!Argument.empty() && Argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        Line += Argument;
        return;
    }
    Line += L'"';
    std::size_t Backslashes = 0;
    for (const wchar_t C : Argument) {
        if (C == L'\\') {
            ++Backslashes;
            continue;
        }
        Line.append(C == L'"' ? 2 * Backslashes + 1 : Backslashes, L'\\');
        Backslashes = 0;
        Line += C;
    }
    Line.append(2 * Backslashes, L'\\');
    Line += L'"';
}

class Handle {
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    HANDLE* Out() { return &FHandle; }
    HANDLE Get() const { return FHandle; }
    void Close() {
        if (FHandle != nullptr && FHandle != INVALID_HANDLE_VALUE)
            ::CloseHandle(FHandle);
        FHandle = nullptr;
    }

private:
    HANDLE FHandle = nullptr;
};

// Reads Pipe until it ends, or until Sink holds at least Enough bytes when that is not 0.
void Drain(HANDLE Pipe, std::string& Sink, std::size_t Enough = 0) {
    char Buffer[65536];
    DWORD Got = 0;
    while ((Enough == 0 || Sink.size() < Enough) &&
           ::ReadFile(Pipe, Buffer, sizeof Buffer, &Got, nullptr) && Got > 0)
        Sink.append(Buffer, Got);
}

} // namespace

TProcessResult RunProcess(const std::string& Program, const std::vector<std::string>& Arguments) {
    return RunProcess(Program, Arguments, TProcessOptions());
}

TProcessResult RunProcess(const std::string& Program, const std::vector<std::string>& Arguments,
                          const TProcessOptions& Options) {
    TProcessResult Result;
    SECURITY_ATTRIBUTES Inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle OutRead, OutWrite, ErrRead, ErrWrite, Input, InputWrite;
    if (!::CreatePipe(OutRead.Out(), OutWrite.Out(), &Inherit, 0) ||
        !::CreatePipe(ErrRead.Out(), ErrWrite.Out(), &Inherit, 0) ||
        !::CreatePipe(Input.Out(), InputWrite.Out(), &Inherit, 0)) {
        Result.Err = win::SystemErrorText(::GetLastError());
        return Result;
    }
    // Only the child's ends are inherited.
    ::SetHandleInformation(OutRead.Get(), HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(ErrRead.Get(), HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(InputWrite.Get(), HANDLE_FLAG_INHERIT, 0);

    const std::wstring Path = win::WideFromUtf8(Program);
    std::wstring Line;
    AppendArgument(Line, Path);
    for (const std::string& Argument : Arguments) {
        Line += L' ';
        AppendArgument(Line, win::WideFromUtf8(Argument));
    }
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    Startup.dwFlags = STARTF_USESTDHANDLES;
    Startup.hStdInput = Input.Get();
    Startup.hStdOutput = OutWrite.Get();
    Startup.hStdError = ErrWrite.Get();
    PROCESS_INFORMATION Process{};
    if (!::CreateProcessW(Path.c_str(), Line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &Startup, &Process)) {
        Result.Err = win::SystemErrorText(::GetLastError());
        return Result;
    }
    ::CloseHandle(Process.hThread);
    OutWrite.Close();
    ErrWrite.Close();
    Input.Close();
    // The input is written and both pipes drained together so that a child filling one
    // never blocks.
    std::thread Writer([&] {
        std::string_view Rest = Options.Input;
        DWORD Put = 0;
        while (!Rest.empty() &&
               ::WriteFile(InputWrite.Get(), Rest.data(),
                           static_cast<DWORD>(std::min<std::size_t>(Rest.size(), 65536)), &Put,
                           nullptr))
            Rest.remove_prefix(Put);
        InputWrite.Close();
    });
    std::thread ErrReader([&] { Drain(ErrRead.Get(), Result.Err); });
    Drain(OutRead.Get(), Result.Out, Options.CloseOutputAfter);
    OutRead.Close();
    ErrReader.join();
    Writer.join();
    ::WaitForSingleObject(Process.hProcess, INFINITE);
    DWORD Code = 0;
    Result.ExitStatus = ::GetExitCodeProcess(Process.hProcess, &Code) ? static_cast<int>(Code) : -1;
    ::CloseHandle(Process.hProcess);
    return Result;
}

} // namespace platform
