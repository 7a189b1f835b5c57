#include "platform/os/SecureRandom.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <bcrypt.h>
#else
#include <cerrno>
#include <sys/random.h>
#endif

namespace platform {

#ifdef _WIN32

void FillSecureRandom(void* Buffer, std::size_t Size) {
    auto* Bytes = static_cast<unsigned char*>(Buffer);
    while (Size > 0) {
        // The count is a ULONG: large requests go in parts.
        const ULONG Part = Size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(Size);
        const NTSTATUS Status =
            BCryptGenRandom(nullptr, Bytes, Part, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (Status < 0)
            throw std::system_error(static_cast<int>(Status), std::system_category(),
                                    "BCryptGenRandom");
        Bytes += Part;
        Size -= Part;
    }
}

#else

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

#endif

} // namespace platform
