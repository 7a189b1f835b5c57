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

// Whether FaultInZeroedPages does anything here (Linux 5.14 and later); elsewhere a table
// meets each of its pages when it first touches it.
bool ZeroedPagesFaultIn();
// Makes the system give Bytes of memory from Memory (within what AllocateZeroedPages
// answered) their pages now, without writing to them: safe while other threads use them.
void FaultInZeroedPages(void* Memory, std::size_t Bytes);

} // namespace platform
