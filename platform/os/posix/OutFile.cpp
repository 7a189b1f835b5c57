#include "platform/os/OutFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

int Descriptor(std::intptr_t Handle) {
    return static_cast<int>(Handle);
}

} // namespace

OutFile::~OutFile() {
    if (IsOpen())
        ::close(Descriptor(FHandle));
}

void OutFile::Create(const std::string& FileName) {
    if (IsOpen())
        Close();
    const int Fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (Fd < 0)
        throw IoError("Cannot create file", FileName, errno);
    FHandle = Fd;
    FFileName = FileName;
}

void OutFile::OpenAppend(const std::string& FileName) {
    if (IsOpen())
        Close();
    const int Fd = ::open(FileName.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (Fd < 0)
        throw IoError("Cannot open file for appending", FileName, errno);
    FHandle = Fd;
    FFileName = FileName;
}

void OutFile::Write(std::string_view Text) {
    if (!IsOpen())
        throw IoError("File not open for writing", FFileName, EBADF);
    while (!Text.empty()) {
        const ssize_t N = ::write(Descriptor(FHandle), Text.data(), Text.size());
        if (N < 0) {
            if (errno == EINTR)
                continue;
            throw IoError("Cannot write file", FFileName, errno);
        }
        Text.remove_prefix(static_cast<std::size_t>(N));
    }
}

void OutFile::Close() {
    if (!IsOpen())
        throw IoError("File not open", FFileName, EBADF);
    const int Fd = Descriptor(FHandle);
    FHandle = NoFile;
    if (::close(Fd) != 0)
        throw IoError("Cannot close file", FFileName, errno);
}

} // namespace platform
