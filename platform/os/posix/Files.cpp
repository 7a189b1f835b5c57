#include "platform/os/Files.h"

#include <fcntl.h>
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
    return CanOpen(FileName, O_RDONLY);
}

} // namespace platform
