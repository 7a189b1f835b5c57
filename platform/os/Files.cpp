#include "platform/os/Files.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool CanOpenForReadWrite(const std::string& FileName) {
    const int Fd = ::open(FileName.c_str(), O_RDWR | O_CLOEXEC);
    if (Fd < 0)
        return false;
    ::close(Fd);
    return true;
}

} // namespace platform
