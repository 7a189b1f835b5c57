#include "platform/os/SecureRandom.h"

#include <cerrno>
#include <system_error>

#include <sys/random.h>

namespace platform {

void FillSecureRandom(void* Buffer, std::size_t Size) {
    auto* Bytes = static_cast<unsigned char*>(Buffer);
    while (Size > 0) {
        // getrandom may return fewer bytes than asked (above 256 bytes, or on a signal).
        const ssize_t Got = ::getrandom(Bytes, Size, 0);
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        Bytes += Got;
        Size -= static_cast<std::size_t>(Got);
    }
}

} // namespace platform
