#include "platform/os/ZeroedPages.h"

#include <windows.h>

namespace platform {

void* AllocateZeroedPages(std::size_t Bytes) {
    return ::VirtualAlloc(nullptr, Bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

bool ZeroedPagesFaultIn() {
    return false;
}

void FaultInZeroedPages(void* Memory, std::size_t Bytes) {
    (void)Memory;
    (void)Bytes;
}

void FreeZeroedPages(void* Memory, std::size_t Bytes) {
    (void)Bytes;
    if (Memory != nullptr)
        ::VirtualFree(Memory, 0, MEM_RELEASE);
}

} // namespace platform
