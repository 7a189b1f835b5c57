#include "platform/os/SecureRandom.h"

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace platform {

// emscripten declares getrandom but does not link it; getentropy reads the same source
// (the browser's or Node's crypto), at most 256 bytes a call.
void FillSecureRandom(void* Buffer, std::size_t Size) {
    auto* Bytes = static_cast<unsigned char*>(Buffer);
    while (Size > 0) {
        const std::size_t Part = Size < 256 ? Size : 256;
        if (::getentropy(Bytes, Part) != 0)
            throw std::system_error(errno, std::generic_category(), "getentropy");
        Bytes += Part;
        Size -= Part;
    }
}

} // namespace platform
