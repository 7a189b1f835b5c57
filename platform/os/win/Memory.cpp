#include "platform/os/Memory.h"

#include <limits>

#include <windows.h>

namespace platform {

std::uint64_t SystemAvailableMemory() {
    MEMORYSTATUSEX Status{};
    Status.dwLength = sizeof Status;
    if (!::GlobalMemoryStatusEx(&Status))
        return std::numeric_limits<std::uint64_t>::max();
    return Status.ullAvailPhys;
}

} // namespace platform
