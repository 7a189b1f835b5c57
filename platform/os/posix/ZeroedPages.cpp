#include "platform/os/ZeroedPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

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

bool ZeroedPagesFaultIn() {
#ifdef MADV_POPULATE_WRITE
    return true;
#else
    return false;
#endif
}

void FaultInZeroedPages(void* Memory, std::size_t Bytes) {
#ifdef MADV_POPULATE_WRITE
    // The range must begin on a page; the part of a page before Memory is the caller's too.
    const auto Page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto From = reinterpret_cast<std::uintptr_t>(Memory) / Page * Page;
    const std::uintptr_t To = reinterpret_cast<std::uintptr_t>(Memory) + Bytes;
    ::madvise(reinterpret_cast<void*>(From), To - From, MADV_POPULATE_WRITE); // refused: no harm
#else
    (void)Memory;
    (void)Bytes;
#endif
}

} // namespace platform
