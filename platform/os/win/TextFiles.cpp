#include "platform/os/TextFiles.h"

#include "platform/os/win/WinText.h"

#include <algorithm>
#include <atomic>

#include <windows.h>

namespace platform {

namespace {

std::string Describe(std::string_view Operation, const std::string& FileName, int ErrorNumber) {
    std::string Text(Operation);
    Text.append(" \"").append(FileName).append("\": ");
    return Text.append(win::SystemErrorText(static_cast<unsigned long>(ErrorNumber)));
}

int LastError() {
    return static_cast<int>(::GetLastError());
}

// Closes on every path; the result of an explicit Close is checked by the caller.
class FileHandle {
public:
    explicit FileHandle(HANDLE Handle) : FHandle(Handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (Valid())
            ::CloseHandle(FHandle);
    }
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return FHandle; }
    bool Close() {
        const HANDLE Handle = FHandle;
        FHandle = INVALID_HANDLE_VALUE;
        return ::CloseHandle(Handle) != 0;
    }

private:
    HANDLE FHandle;
};

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A name beside FileName that no other writer in this or another process uses.
std::string SiblingName(const std::string& FileName) {
    static std::atomic<unsigned> Counter{0};
    return FileName + ".tmp" + std::to_string(::GetCurrentProcessId()) + "_" +
           std::to_string(++Counter);
}

void WriteAll(HANDLE File, std::string_view Bytes, const std::string& FileName) {
    while (!Bytes.empty()) {
        const DWORD Chunk = static_cast<DWORD>(std::min<std::size_t>(Bytes.size(), 1u << 30));
        DWORD Written = 0;
        if (!::WriteFile(File, Bytes.data(), Chunk, &Written, nullptr))
            throw IoError("write", FileName, LastError());
        // Nothing taken and no error: it would take nothing again.
        if (Written == 0)
            throw IoError("write", FileName, ERROR_WRITE_FAULT);
        Bytes.remove_prefix(Written);
    }
}

} // namespace

IoError::IoError(std::string_view Operation, const std::string& FileName, int ErrorNumber)
    : std::runtime_error(Describe(Operation, FileName, ErrorNumber)), FFileName(FileName),
      FErrorNumber(ErrorNumber) {}

std::string ReadWholeFile(const std::string& FileName) {
    FileHandle File(::CreateFileW(win::Wide(FileName).c_str(), GENERIC_READ, ShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!File.Valid())
        throw IoError("open", FileName, LastError());
    // Read straight into the result, sized by the file and grown if it grows meanwhile.
    LARGE_INTEGER Size{};
    std::size_t Expected = 0;
    if (::GetFileSizeEx(File.Get(), &Size) && Size.QuadPart > 0)
        Expected = static_cast<std::size_t>(Size.QuadPart);
    std::string Bytes(Expected + 1, '\0');
    std::size_t Done = 0;
    for (;;) {
        if (Done == Bytes.size())
            Bytes.resize(Bytes.size() * 2 + 4096);
        const DWORD Chunk =
            static_cast<DWORD>(std::min<std::size_t>(Bytes.size() - Done, 1u << 30));
        DWORD Got = 0;
        if (!::ReadFile(File.Get(), Bytes.data() + Done, Chunk, &Got, nullptr))
            throw IoError("read", FileName, LastError());
        if (Got == 0)
            break;
        Done += Got;
    }
    Bytes.resize(Done);
    return Bytes;
}

void ReplaceWholeFile(const std::string& FileName, std::string_view Bytes) {
    const std::wstring Target = win::Wide(FileName);
    // A file that is read-only or that another program holds without sharing it stays as
    // it is, before anything is written beside it. The attribute is asked for itself, since
    // an administrator's open (Wine run as root) would pass over it.
    if (win::IsReadOnly(Target))
        throw IoError("open", FileName, ERROR_ACCESS_DENIED);
    {
        FileHandle Existing(::CreateFileW(Target.c_str(), GENERIC_WRITE, ShareAll, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD Error = ::GetLastError();
        if (!Existing.Valid() && Error != ERROR_FILE_NOT_FOUND && Error != ERROR_PATH_NOT_FOUND)
            throw IoError("open", FileName, static_cast<int>(Error));
    }
    std::string TempName;
    std::wstring Temp;
    HANDLE Created = INVALID_HANDLE_VALUE;
    do {
        TempName = SiblingName(FileName);
        Temp = win::Wide(TempName);
        Created = ::CreateFileW(Temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    } while (Created == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS);
    if (Created == INVALID_HANDLE_VALUE)
        throw IoError("create", TempName, LastError());
    FileHandle File(Created);
    try {
        WriteAll(File.Get(), Bytes, TempName);
        if (!::FlushFileBuffers(File.Get()))
            throw IoError("flush", TempName, LastError());
        if (!File.Close())
            throw IoError("close", TempName, LastError());
        if (!::MoveFileExW(Temp.c_str(), Target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw IoError("rename", FileName, LastError());
    } catch (...) {
        if (File.Valid())
            File.Close();
        ::DeleteFileW(Temp.c_str());
        throw;
    }
}

} // namespace platform
