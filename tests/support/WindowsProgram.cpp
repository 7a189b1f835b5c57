#include "tests/support/WindowsProgram.h"

#include "tests/support/WaitUntil.h"

namespace testing_support {

std::wstring ClassOf(HWND Window) {
    wchar_t Name[64] = {};
    GetClassNameW(Window, Name, 64);
    return Name;
}

std::wstring TextOf(HWND Window) {
    DWORD_PTR Length = 0;
    SendMessageTimeoutW(Window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &Length);
    std::wstring Text(Length + 1, L'\0');
    DWORD_PTR Copied = 0;
    SendMessageTimeoutW(Window, WM_GETTEXT, Text.size(), reinterpret_cast<LPARAM>(Text.data()),
                        SMTO_ABORTIFHUNG, 5000, &Copied);
    Text.resize(Copied);
    return Text;
}

std::vector<HWND> WindowsOf(DWORD Process) {
    struct TSearch {
        DWORD Process;
        std::vector<HWND> Found;
    } Search{Process, {}};
    EnumWindows(
        [](HWND Window, LPARAM Data) -> BOOL {
            auto& S = *reinterpret_cast<TSearch*>(Data);
            DWORD Owner = 0;
            GetWindowThreadProcessId(Window, &Owner);
            if (Owner == S.Process)
                S.Found.push_back(Window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&Search));
    return Search.Found;
}

HWND ChildOfClass(HWND Parent, const wchar_t* Class) {
    return FindWindowExW(Parent, nullptr, Class, nullptr);
}

TWindowsProgram::~TWindowsProgram() {
    if (FProcess.hProcess != nullptr) {
        TerminateProcess(FProcess.hProcess, 99);
        WaitForSingleObject(FProcess.hProcess, 10000);
        End();
    }
}

bool TWindowsProgram::Start(const std::filesystem::path& Exe, const std::filesystem::path& Folder) {
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    std::wstring Command = L"\"" + Exe.wstring() + L"\"";
    return CreateProcessW(Exe.wstring().c_str(), Command.data(), nullptr, nullptr, FALSE, 0,
                          nullptr, Folder.wstring().c_str(), &Startup, &FProcess) != FALSE;
}

HWND TWindowsProgram::WaitForWindow(const wchar_t* Class) const {
    HWND Found = nullptr;
    WaitUntil(
        [&] {
            for (HWND Window : WindowsOf(FProcess.dwProcessId))
                if (ClassOf(Window) == Class && IsWindowVisible(Window))
                    Found = Window;
            return Found != nullptr;
        },
        20);
    return Found;
}

int TWindowsProgram::Finish() {
    if (WaitForSingleObject(FProcess.hProcess, 30000) != WAIT_OBJECT_0)
        return -1;
    DWORD Status = 0;
    GetExitCodeProcess(FProcess.hProcess, &Status);
    End();
    return static_cast<int>(Status);
}

int TWindowsProgram::CloseAndFinish(HWND Window) {
    PostMessageW(Window, WM_CLOSE, 0, 0);
    return Finish();
}

void TWindowsProgram::End() {
    CloseHandle(FProcess.hThread);
    CloseHandle(FProcess.hProcess);
    FProcess = {};
}

} // namespace testing_support
