#include "platform/os/ByteReader.h"

#include "platform/os/TextFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

TByteReader::TByteReader(std::intptr_t Handle, std::string Name, bool Owned)
    : FHandle(Handle), FName(std::move(Name)), FOwned(Owned) {}

TByteReader::TByteReader(const std::string& FileName)
    : TByteReader(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC), FileName, true) {
    if (FHandle < 0)
        throw IoError("open", FileName, errno);
}

TByteReader TByteReader::StandardInput() {
    return TByteReader(STDIN_FILENO, "-", false);
}

TByteReader::TByteReader(TByteReader&& Other) noexcept
    : FHandle(Other.FHandle), FName(std::move(Other.FName)), FOwned(Other.FOwned) {
    Other.FOwned = false;
}

TByteReader::~TByteReader() {
    if (FOwned)
        ::close(static_cast<int>(FHandle));
}

std::size_t TByteReader::Read(char* Out, std::size_t Size) {
    for (;;) {
        const ssize_t Got = ::read(static_cast<int>(FHandle), Out, Size);
        if (Got >= 0)
            return static_cast<std::size_t>(Got);
        if (errno != EINTR)
            throw IoError("read", FName, errno);
    }
}

std::optional<std::uint64_t> TByteReader::FileSize() const {
    struct stat Info {};
    if (::fstat(static_cast<int>(FHandle), &Info) != 0 || !S_ISREG(Info.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(Info.st_size);
}

} // namespace platform
