#include "platform/os/FileBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct TFd {
    int Fd;
    ~TFd() {
        if (Fd >= 0)
            ::close(Fd);
    }
};

} // namespace

bool ReadFileBytes(const std::string& Path, std::string& Bytes) {
    Bytes.clear();
    const TFd File{::open(Path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (File.Fd < 0)
        return false;
    struct stat Info {};
    if (::fstat(File.Fd, &Info) != 0 || S_ISDIR(Info.st_mode))
        return false;
    if (S_ISREG(Info.st_mode) && Info.st_size > 0)
        Bytes.reserve(static_cast<size_t>(Info.st_size));
    char Buffer[65536];
    for (;;) {
        const ssize_t Got = ::read(File.Fd, Buffer, sizeof Buffer);
        if (Got == 0)
            return true;
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            Bytes.clear();
            return false;
        }
        Bytes.append(Buffer, static_cast<size_t>(Got));
    }
}

} // namespace platform
