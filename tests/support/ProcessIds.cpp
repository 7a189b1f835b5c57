#include "tests/support/ProcessIds.h"

#ifdef _WIN32
#include <string>
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace testing_support {

#ifdef _WIN32

unsigned long ThisProcessId() {
    return ::GetCurrentProcessId();
}

unsigned long EndedProcessId() {
    // This very program again, asked for no test at all.
    std::wstring Self(32768, L'\0');
    Self.resize(::GetModuleFileNameW(nullptr, Self.data(), static_cast<DWORD>(Self.size())));
    std::wstring Command = L"\"" + Self + L"\" --gtest_filter=NoTestIsNamedSo";
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    PROCESS_INFORMATION Process{};
    if (!::CreateProcessW(Self.c_str(), Command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                          nullptr, nullptr, &Startup, &Process))
        return 0;
    ::WaitForSingleObject(Process.hProcess, INFINITE);
    ::CloseHandle(Process.hThread);
    ::CloseHandle(Process.hProcess);
    return Process.dwProcessId;
}

#else

unsigned long ThisProcessId() {
    return static_cast<unsigned long>(::getpid());
}

unsigned long EndedProcessId() {
    const pid_t Child = ::fork();
    if (Child == 0)
        ::_exit(0);
    if (Child < 0)
        return 0;
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    return static_cast<unsigned long>(Child);
}

#endif

} // namespace testing_support
