#include "platform/os/SecureRandom.h"

#include <system_error>

#include <windows.h>

#include <bcrypt.h>

namespace platform {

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

} // namespace platform
