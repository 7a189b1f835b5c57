#include "platform/os/TextFiles.h"

#include "platform/os/CopyNames.h"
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

// A name beside Target that no other writer in this or another process uses.
std::wstring SiblingName(const std::wstring& Target) {
    static std::atomic<unsigned> Counter{0};
    return Target + win::Wide(CopyName("", ::GetCurrentProcessId(), ++Counter));
}

// The file that a save of Name replaces: Name, or when it is a symbolic link (a reparse
// point), the file it leads to, as the system names it, so that the link stays a link.
std::wstring ReplacedFile(const std::wstring& Name) {
    const DWORD Attributes = ::GetFileAttributesW(Name.c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES || (Attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return Name;
    FileHandle Link(::CreateFileW(Name.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!Link.Valid())
        return Name;
    std::wstring Final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD Length = ::GetFinalPathNameByHandleW(
            Link.Get(), Final.data(), static_cast<DWORD>(Final.size()), FILE_NAME_NORMALIZED);
        if (Length == 0)
            return Name;
        if (Length < Final.size()) {
            Final.resize(Length);
            return Final;
        }
        Final.resize(Length + 1);
    }
}

// How long a save waits for another program that holds a file for a moment, as a virus
// scanner or the indexer reads a new file: some 500 ms in all, in growing steps.
class TPatience {
public:
    // Whether Error is such a passing hold and time is left; if so, after a pause.
    bool WaitedAfter(DWORD Error, bool AccessDeniedToo) {
        const bool Passing = Error == ERROR_SHARING_VIOLATION || Error == ERROR_LOCK_VIOLATION ||
                             (AccessDeniedToo && Error == ERROR_ACCESS_DENIED);
        if (!Passing || FWaited >= TotalMs)
            return false;
        const DWORD Pause = std::min(FStep, TotalMs - FWaited);
        ::Sleep(Pause);
        FWaited += Pause;
        FStep = std::min<DWORD>(FStep * 2, 100);
        return true;
    }

private:
    static constexpr DWORD TotalMs = 500;
    DWORD FWaited = 0;
    DWORD FStep = 10;
};

// Whether the process of that id may still run: only "no such process" or its ended
// object says no.
bool ProcessMayRun(unsigned long Id) {
    if (Id > 0xFFFFFFFFul)
        return false;
    const HANDLE Process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(Id));
    if (Process == nullptr)
        return ::GetLastError() != ERROR_INVALID_PARAMETER;
    const bool Ended = ::WaitForSingleObject(Process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(Process);
    return !Ended;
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
    const std::wstring Name = win::Wide(FileName);
    // A file that is read-only or that another program holds without sharing it stays as
    // it is, before anything is written beside it. The attribute is asked for itself, since
    // an administrator's open (Wine run as root) would pass over it.
    if (win::IsReadOnly(Name))
        throw IoError("open", FileName, ERROR_ACCESS_DENIED);
    TPatience Patience;
    for (;;) {
        FileHandle Existing(::CreateFileW(Name.c_str(), GENERIC_WRITE, ShareAll, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD Error = ::GetLastError();
        if (Existing.Valid() || Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND)
            break;
        if (!Patience.WaitedAfter(Error, false))
            throw IoError("open", FileName, static_cast<int>(Error));
    }
    // Every error names the file as the user knows it, never the new copy.
    const std::wstring Target = ReplacedFile(Name);
    std::wstring Temp;
    HANDLE Created = INVALID_HANDLE_VALUE;
    do {
        Temp = SiblingName(Target);
        Created = ::CreateFileW(Temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    } while (Created == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS);
    if (Created == INVALID_HANDLE_VALUE)
        throw IoError("create", FileName, LastError());
    FileHandle File(Created);
    try {
        WriteAll(File.Get(), Bytes, FileName);
        if (!::FlushFileBuffers(File.Get()))
            throw IoError("flush", FileName, LastError());
        if (!File.Close())
            throw IoError("close", FileName, LastError());
        // A scanner reading the new copy, or another program the old file, for a moment.
        while (!::MoveFileExW(Temp.c_str(), Target.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD Error = ::GetLastError();
            if (!Patience.WaitedAfter(Error, true))
                throw IoError("rename", FileName, static_cast<int>(Error));
        }
    } catch (...) {
        if (File.Valid())
            File.Close();
        ::DeleteFileW(Temp.c_str());
        throw;
    }
}

void RemoveLeftoverCopies(const std::string& FileName) {
    const std::wstring Target = ReplacedFile(win::Wide(FileName));
    const std::size_t Separator = Target.find_last_of(L"\\/");
    const std::wstring Folder =
        Separator == std::wstring::npos ? std::wstring() : Target.substr(0, Separator + 1);
    const std::string Base =
        win::Utf8FromWide(Separator == std::wstring::npos ? Target : Target.substr(Separator + 1));
    WIN32_FIND_DATAW Found{};
    const HANDLE Search = ::FindFirstFileExW((Target + L".tmp*").c_str(), FindExInfoBasic, &Found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (Search == INVALID_HANDLE_VALUE)
        return;
    do {
        unsigned long Id = 0;
        const DWORD NotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        if ((Found.dwFileAttributes & NotAFile) == 0 &&
            IsCopyName(win::Utf8FromWide(Found.cFileName), Base, Id) && !ProcessMayRun(Id))
            ::DeleteFileW((Folder + Found.cFileName).c_str());
    } while (::FindNextFileW(Search, &Found));
    ::FindClose(Search);
}

} // namespace platform
