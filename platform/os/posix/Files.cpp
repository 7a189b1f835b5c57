#include "platform/os/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool CanOpen(const std::string& FileName, int Flags) {
    const int Fd = ::open(FileName.c_str(), Flags | O_CLOEXEC);
    if (Fd < 0)
        return false;
    ::close(Fd);
    return true;
}

} // namespace

bool CanOpenForReadWrite(const std::string& FileName) {
    return CanOpen(FileName, O_RDWR);
}

bool CanOpenForReading(const std::string& FileName) {
    const int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0)
        return false;
    struct stat Info {};
    const bool File = ::fstat(Fd, &Info) == 0 && !S_ISDIR(Info.st_mode);
    ::close(Fd);
    return File;
}

} // namespace platform
