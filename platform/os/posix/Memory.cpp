#include "platform/os/Memory.h"

namespace platform {

std::uint64_t SystemAvailableMemory() {
    return AvailableMemoryUnder("");
}

} // namespace platform
