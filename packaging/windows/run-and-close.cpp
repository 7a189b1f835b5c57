// For the package check: starts a window program, waits for its visible top-level window
// of window class CLASS, closes it as the user would (WM_CLOSE) and waits for the program
// to end.
//   run-and-close.exe CLASS PROGRAM
// The program starts in the caller's folder. Exit status: the program's own; 100 when
// it cannot be started, 101 when no such window shows, 102 when it does not end once
// closed.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct TSearch {
    DWORD Process;
    const wchar_t* Class;
    HWND Found;
};

BOOL CALLBACK FindVisible(HWND Window, LPARAM Data) {
    auto& Search = *reinterpret_cast<TSearch*>(Data);
    DWORD Owner = 0;
    GetWindowThreadProcessId(Window, &Owner);
    wchar_t Class[64] = {};
    GetClassNameW(Window, Class, 64);
    if (Owner != Search.Process || !IsWindowVisible(Window) || lstrcmpW(Class, Search.Class) != 0)
        return TRUE;
    Search.Found = Window;
    return FALSE;
}

HWND VisibleWindowOf(DWORD Process, const wchar_t* Class, DWORD Milliseconds) {
    for (DWORD Waited = 0; Waited < Milliseconds; Waited += 50) {
        TSearch Search{Process, Class, nullptr};
        EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&Search));
        if (Search.Found != nullptr)
            return Search.Found;
        Sleep(50);
    }
    return nullptr;
}

} // namespace

int wmain(int Argc, wchar_t** Argv) {
    if (Argc != 3) {
        std::fputs("usage: run-and-close CLASS PROGRAM\n", stderr);
        return 100;
    }
    const wchar_t* Program = Argv[2];
    std::wstring Command = L"\"" + std::wstring(Program) + L"\"";
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    PROCESS_INFORMATION Process{};
    if (!CreateProcessW(Program, Command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &Startup, &Process)) {
        std::fprintf(stderr, "cannot start the program: error %lu\n", GetLastError());
        return 100;
    }
    int Status = 0;
    if (HWND Window = VisibleWindowOf(Process.dwProcessId, Argv[1], 30000); Window == nullptr) {
        std::fputs("the program showed no such window\n", stderr);
        TerminateProcess(Process.hProcess, 1);
        Status = 101;
    } else {
        PostMessageW(Window, WM_CLOSE, 0, 0);
        DWORD Exit = 0;
        if (WaitForSingleObject(Process.hProcess, 30000) != WAIT_OBJECT_0) {
            std::fputs("the program did not end once its window was closed\n", stderr);
            TerminateProcess(Process.hProcess, 1);
            Status = 102;
        } else {
            GetExitCodeProcess(Process.hProcess, &Exit);
            Status = static_cast<int>(Exit);
        }
    }
    CloseHandle(Process.hThread);
    CloseHandle(Process.hProcess);
    return Status;
}
