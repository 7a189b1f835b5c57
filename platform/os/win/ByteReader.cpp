#include "platform/os/ByteReader.h"

#include "platform/os/TextFiles.h"
#include "platform/os/win/WinText.h"

#include <algorithm>

#include <windows.h>

namespace platform {

namespace {

HANDLE Win(std::intptr_t Handle) {
    return reinterpret_cast<HANDLE>(Handle);
}

} // namespace

TByteReader::TByteReader(std::intptr_t Handle, std::string Name, bool Owned)
    : FHandle(Handle), FName(std::move(Name)), FOwned(Owned) {}

TByteReader::TByteReader(const std::string& FileName)
    : TByteReader(reinterpret_cast<std::intptr_t>(
                      ::CreateFileW(win::Wide(FileName).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)),
                  FileName, true) {
    if (Win(FHandle) == INVALID_HANDLE_VALUE) {
        FOwned = false;
        throw IoError("open", FileName, static_cast<int>(::GetLastError()));
    }
}

TByteReader TByteReader::StandardInput() {
    return TByteReader(reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_INPUT_HANDLE)), "-",
                       false);
}

TByteReader::TByteReader(TByteReader&& Other) noexcept
    : FHandle(Other.FHandle), FName(std::move(Other.FName)), FOwned(Other.FOwned) {
    Other.FOwned = false;
}

TByteReader::~TByteReader() {
    if (FOwned)
        ::CloseHandle(Win(FHandle));
}

std::size_t TByteReader::Read(char* Out, std::size_t Size) {
    const HANDLE Handle = Win(FHandle);
    if (Handle == nullptr || Handle == INVALID_HANDLE_VALUE)
        return 0; // no standard input at all: nothing to read
    DWORD Got = 0;
    const DWORD Chunk = static_cast<DWORD>(std::min<std::size_t>(Size, 1u << 30));
    if (::ReadFile(Handle, Out, Chunk, &Got, nullptr))
        return Got;
    const DWORD Error = ::GetLastError();
    if (Error == ERROR_BROKEN_PIPE)
        return 0; // the writer closed its end: the end of the input
    throw IoError("read", FName, static_cast<int>(Error));
}

std::optional<std::uint64_t> TByteReader::FileSize() const {
    const HANDLE Handle = Win(FHandle);
    LARGE_INTEGER Size{};
    if (::GetFileType(Handle) != FILE_TYPE_DISK || !::GetFileSizeEx(Handle, &Size))
        return std::nullopt;
    return static_cast<std::uint64_t>(Size.QuadPart);
}

} // namespace platform
