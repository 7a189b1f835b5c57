// A Windows program run as a user meets it, for the tests that drive it through the
// system's windows: started, its windows found and their texts read, closed, its exit
// status taken.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

std::wstring ClassOf(HWND Window);
// The text of Window (a caption, an edit control's text), asked for with a time limit, so
// that a program that hangs fails the test instead of blocking it.
std::wstring TextOf(HWND Window);
// The top-level windows of the process, visible or not.
std::vector<HWND> WindowsOf(DWORD Process);
HWND ChildOfClass(HWND Parent, const wchar_t* Class);

// One run of a program. The object ends a program that is still running when it goes.
class TWindowsProgram {
public:
    TWindowsProgram() = default;
    ~TWindowsProgram();
    TWindowsProgram(const TWindowsProgram&) = delete;
    TWindowsProgram& operator=(const TWindowsProgram&) = delete;

    // Starts Exe, without arguments, in the folder Folder; false when it cannot start.
    bool Start(const std::filesystem::path& Exe, const std::filesystem::path& Folder);
    DWORD Id() const { return FProcess.dwProcessId; }
    // The process, while it runs (nullptr before Start and once it has ended).
    HANDLE Handle() const { return FProcess.hProcess; }
    // The first visible window of the program of class Class; nullptr when none shows
    // within 20 s.
    HWND WaitForWindow(const wchar_t* Class) const;
    // The exit status once the program has ended; -1 when it does not within 30 s.
    int Finish();
    // Closes Window as the user does (WM_CLOSE), then Finish().
    int CloseAndFinish(HWND Window);

private:
    void End();

    PROCESS_INFORMATION FProcess{};
};

} // namespace testing_support
