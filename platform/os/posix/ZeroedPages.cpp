#include "platform/os/ZeroedPages.h"

#include <sys/mman.h>

namespace platform {

void* AllocateZeroedPages(std::size_t Bytes) {
    void* Memory =
        ::mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Memory == MAP_FAILED)
        return nullptr;
#ifdef MADV_HUGEPAGE
    ::madvise(Memory, Bytes, MADV_HUGEPAGE); // a hint: refused, the pages stay small
#endif
    return Memory;
}

void FreeZeroedPages(void* Memory, std::size_t Bytes) {
    if (Memory != nullptr)
        ::munmap(Memory, Bytes);
}

} // namespace platform
