// Many seeded words at once: the text of TWordText (UWordEngine.h) cut into blocks of whole
// words that several threads make side by side, each from the source jumped ahead to its
// first word, and hand over in order, so the bytes are those of one thread. Standard
// library only; one thread where the system has no more (or a block would be too large).
#pragma once

#include "generator/UWordEngine.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace tarabar {

// The source after the draws of Count words of Lengths from Seed (a range's length draws
// included), without making their letters: what a TWordText of them leaves.
uint32_t SkipWords(TLengthRange Lengths, uint32_t Seed, uint64_t Count);

struct TBlockOptions {
    bool Utf8 = false;    // the blocks in UTF-8 rather than code page 1251
    unsigned Threads = 0; // threads that make blocks; 0: as many as pay, at most 4
};

struct TBlocksWritten {
    bool Complete;      // every block was written; false when Write refused one
    uint32_t SeedAfter; // the source after the words of the blocks written
};

// Hands the text of Count words of Lengths from Seed to Write in blocks, in order; each
// block ends with a whole line, but for words longer than a block (256 KB), which come in
// pieces, one thread. Stops as soon as Write answers false (a failed write,
// Ctrl+C). Throws std::bad_alloc when a block finds no memory.
TBlocksWritten WriteWordBlocks(const TWordEngine& Engine, TLengthRange Lengths, uint32_t Seed,
                               uint64_t Count, TBlockOptions Options,
                               const std::function<bool(std::string_view Block)>& Write);

} // namespace tarabar
