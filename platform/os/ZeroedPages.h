// Memory for a large table read at random: zeroed, straight from the system in whole pages
// (touched pages only cost memory), on Linux in huge pages where the system lets a program
// ask for them, so that looking a slot up seldom misses its address translation.
#pragma once

#include <cstddef>

namespace platform {

// Bytes of zeroed memory, or nullptr when the system has none to give.
void* AllocateZeroedPages(std::size_t Bytes);

// Gives back what AllocateZeroedPages(Bytes) answered; nullptr gives back nothing.
void FreeZeroedPages(void* Memory, std::size_t Bytes);

} // namespace platform
