#include "platform/os/Memory.h"

#include <emscripten/heap.h>

#include <malloc.h>
#include <unistd.h>

namespace platform {

// WebAssembly has no /proc/meminfo: the module's memory grows up to its own limit, so
// what is left is the growth still allowed plus what the allocator holds free.
std::uint64_t SystemAvailableMemory() {
    const auto Limit = static_cast<std::uint64_t>(emscripten_get_heap_max());
    const auto Top = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(::sbrk(0)));
    const auto Free = static_cast<std::uint64_t>(mallinfo().fordblks);
    return (Limit > Top ? Limit - Top : 0) + Free;
}

} // namespace platform
