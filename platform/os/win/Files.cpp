#include "platform/os/Files.h"

#include "platform/os/win/WinText.h"

#include <windows.h>

namespace platform {

namespace {

// A file that another program holds without sharing it this way does not open. A
// read-only file does not open for writing, even where an administrator's open (Wine run
// as root) would pass over the attribute.
bool CanOpen(const std::string& FileName, DWORD Access) {
    const std::wstring Name = win::Wide(FileName);
    if ((Access & GENERIC_WRITE) != 0 && win::IsReadOnly(Name))
        return false;
    const HANDLE File = ::CreateFileW(Name.c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(File);
    return true;
}

} // namespace

bool CanOpenForReadWrite(const std::string& FileName) {
    return CanOpen(FileName, GENERIC_READ | GENERIC_WRITE);
}

bool CanOpenForReading(const std::string& FileName) {
    return CanOpen(FileName, GENERIC_READ);
}

} // namespace platform
