#include "platform/os/OutFile.h"

#include "platform/os/win/WinText.h"

#include <algorithm>

#include <windows.h>

namespace platform {

namespace {

HANDLE Handle(std::intptr_t File) {
    return reinterpret_cast<HANDLE>(File);
}

// Others may read and write the file meanwhile, as a log is read while it grows. A
// read-only file is refused as the system refuses it, also where an administrator's open
// (Wine run as root) would pass over the attribute.
std::intptr_t Open(const std::string& FileName, DWORD Access, DWORD Disposition,
                   const char* Operation) {
    const std::wstring Name = win::Wide(FileName);
    if (win::IsReadOnly(Name))
        throw IoError(Operation, FileName, ERROR_ACCESS_DENIED);
    const HANDLE File = ::CreateFileW(Name.c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, Disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE)
        throw IoError(Operation, FileName, static_cast<int>(::GetLastError()));
    return reinterpret_cast<std::intptr_t>(File);
}

} // namespace

OutFile::~OutFile() {
    if (IsOpen())
        ::CloseHandle(Handle(FHandle));
}

void OutFile::Create(const std::string& FileName) {
    if (IsOpen())
        Close();
    FHandle = Open(FileName, GENERIC_WRITE, CREATE_ALWAYS, "Cannot create file");
    FFileName = FileName;
}

void OutFile::OpenAppend(const std::string& FileName) {
    if (IsOpen())
        Close();
    // Append access alone: every write lands at the end, wherever others have written.
    FHandle = Open(FileName, FILE_APPEND_DATA, OPEN_EXISTING, "Cannot open file for appending");
    FFileName = FileName;
}

void OutFile::Write(std::string_view Text) {
    if (!IsOpen())
        throw IoError("File not open for writing", FFileName, ERROR_INVALID_HANDLE);
    while (!Text.empty()) {
        const DWORD Chunk = static_cast<DWORD>(std::min<std::size_t>(Text.size(), 1u << 30));
        DWORD Written = 0;
        if (!::WriteFile(Handle(FHandle), Text.data(), Chunk, &Written, nullptr))
            throw IoError("Cannot write file", FFileName, static_cast<int>(::GetLastError()));
        // Nothing taken and no error: it would take nothing again.
        if (Written == 0)
            throw IoError("Cannot write file", FFileName, ERROR_WRITE_FAULT);
        Text.remove_prefix(Written);
    }
}

void OutFile::Close() {
    if (!IsOpen())
        throw IoError("File not open", FFileName, ERROR_INVALID_HANDLE);
    const HANDLE File = Handle(FHandle);
    FHandle = NoFile;
    if (!::CloseHandle(File))
        throw IoError("Cannot close file", FFileName, static_cast<int>(::GetLastError()));
}

} // namespace platform
