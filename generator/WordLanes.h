// Inside the word engine: what its units share (UWordEngine.cpp and the x86 lanes). Not a
// public contract; see UWordEngine.h.
#pragma once

#include "generator/UWordEngine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarabar::lanes {

inline constexpr uint32_t Multiplier = 134775813u;
inline constexpr uint32_t AlsoBit = 1u << 24;

// The take bits of 64 output positions: bit j set when the letter at j is a syllable's
// first letter. Take0 is that bit for position 0 (already settled by the caller). After a
// first letter that is also a second letter (Also), and at a word start (Starts), the next
// letter is again a first letter; otherwise first and second letters alternate. So a letter
// is a first letter exactly when it lies an even distance behind the last such restart.
// One addition carries the parity of the last restart forward through all 64 positions.
inline uint64_t TakeBits(uint64_t Also, uint64_t Starts, bool Take0) {
    constexpr uint64_t Even = 0x5555555555555555u;
    constexpr uint64_t Odd = ~Even;
    const uint64_t Restart = (((Also << 1) | Starts) & ~uint64_t{1}) | uint64_t{Take0};
    const uint64_t OddStarts = Restart & Odd;
    const uint64_t Open = ~(Restart & Even); // what an odd restart's run passes through
    const uint64_t Sum = Open + OddStarts + uint64_t{!Take0};
    const uint64_t OddRun = (Open & ~Sum) | OddStarts; // behind an odd restart
    return ~(OddRun ^ Odd);
}

// Which byte of its syllable's entry each of 64 letters is: 0 the first letter, 8 the
// second, 16 the upper-cased first (at Starts); eight letters at a time from their bits
// spread to bytes.
inline void LetterShifts(uint64_t Starts, uint64_t Take, uint8_t* Shift) {
    static const auto Spread = [] {
        std::array<uint64_t, 256> Bytes{};
        for (unsigned B = 0; B < 256; ++B)
            for (unsigned I = 0; I < 8; ++I)
                Bytes[B] |= uint64_t{B >> I & 1} << (8 * I);
        return Bytes;
    }();
    const uint64_t Second = ~(Take | Starts);
    for (unsigned I = 0; I < 8; ++I) {
        const uint64_t Eight =
            Spread[Starts >> (8 * I) & 0xFF] << 4 | Spread[Second >> (8 * I) & 0xFF] << 3;
        std::memcpy(Shift + 8 * I, &Eight, 8);
    }
}

// What a group of 64 positions leaves for the next one.
struct TGroupBits {
    uint64_t Also; // the letter at j is a first letter that is also a second letter
    uint64_t Take; // TakeBits
};

// One group: the 64 bytes of output from the source Base (before the draws of position 0),
// Newlines marking the "\n" bytes, Starts the first letters of words, Ranged when a length
// draw comes before each word. Writes all 64 bytes to Out.
using TGroupKernel = TGroupBits (*)(const TWordEngine::TTables& T, uint32_t Base, uint64_t Newlines,
                                    uint64_t Starts, bool Take0, bool Ranged, char* Out);
// Where a run of groups stands between groups.
struct TRun {
    uint32_t Base;    // the source before the draws of the next position
    bool PrevNewline; // the byte before it ended a word (or there is none)
    bool PrevTake;    // the letter before it was a syllable's first letter
    bool PrevAlso;    // ... and that letter is also a second letter
};
// Whole groups, one after another: Groups x 64 bytes to Out, Newlines[I] marking group I's.
using TRunKernel = void (*)(const TWordEngine::TTables& T, TRun& Run, const uint64_t* Newlines,
                            size_t Groups, bool Ranged, char* Out);

// What a group takes from the run before it, and how the run moves past a whole group.
inline uint64_t StartsOf(const TRun& R, uint64_t Lines) {
    return Lines << 1 | uint64_t{R.PrevNewline};
}
inline bool Take0Of(const TRun& R, uint64_t Starts) {
    return (Starts & 1) || R.PrevAlso || !R.PrevTake;
}
inline void PassGroup(const TWordEngine::TTables& T, TRun& R, uint64_t Lines, TGroupBits Bits,
                      bool Ranged) {
    const uint32_t Ended = static_cast<uint32_t>(__builtin_popcountll(Lines));
    const uint32_t Drawn = 128 - (Ranged ? 1 : 2) * Ended;
    R.Base = T.JumpA[Drawn] * R.Base + T.JumpC[Drawn];
    R.PrevNewline = Lines >> 63;
    R.PrevTake = Bits.Take >> 63;
    R.PrevAlso = Bits.Also >> 63;
}

// A single length: the letters drawn in a row of their own, no "\n" among them, so that
// every lane jumps the same way: Lines[J] is the source of letter J's line draw, 64 letters
// a group. Starts[I] marks the first letters of words in group I. Letters gets 64 a group.
using TFlatKernel = void (*)(const TWordEngine::TTables& T, uint32_t* Lines, bool& PrevTake,
                             bool& PrevAlso, const uint64_t* Starts, size_t Groups, char* Letters);
// Then the line breaks: 64 bytes a group to Out, "\n" where Newlines[I] says, the letters
// in between taken in order from Letters. Answers how many letters it took.
using TExpandKernel = size_t (*)(const char* Letters, const uint64_t* Newlines, size_t Groups,
                                 char* Out);

// Words of at most WordsMost letters, where no lane sees a "\n": a batch of words side by
// side, one lane each, letter after letter, so that a letter's syllable gives the byte it
// takes by the letter's place in its word (or, where first letters are also second letters,
// by the bit the letter before it left), and no line break needs putting in afterwards.
inline constexpr uint32_t WordsMost = 4096;
inline constexpr size_t WordsWideMost = 16;
// A single length: Lanes[K] is the source of the line draw of the first letter of word K of
// the next batch; between batches each lane, done with its word, jumps over the other lanes'
// words (JumpA, JumpC: 2 x Length x (the kernel's width - 1) draws).
struct TWordsRun {
    uint32_t* Lanes;
    uint32_t Length;
    uint32_t JumpA, JumpC;
};
// Batches x width lines (each word and "\n") to Out, one after another.
using TWordsKernel = void (*)(const TWordEngine::TTables& T, const TWordsRun& Run, size_t Batches,
                              char* Out);
// A range: each batch planned from the length draws.
struct TWordsBatch {
    uint32_t Lanes[WordsWideMost];   // the source of the line draw of each word's first letter
    uint32_t Lengths[WordsWideMost]; // its letters (at least 1); 0 where the lane has no word
    size_t At[WordsWideMost];        // where its line begins in the kernel's output
    uint32_t Shortest, Longest;      // of Lengths (Shortest 0 when a lane has no word)
};
// Each batch's words and their "\n" to Out (the lanes of a kernel beyond its width unused);
// every lane draws up to Longest letters, those past its word's end written nowhere.
using TRangedWordsKernel = void (*)(const TWordEngine::TTables& T, const TWordsBatch* Batches,
                                    size_t Count, char* Out);

// Code page 1251 to UTF-8: answers the bytes written (Out has Utf8Room(Size) bytes).
using TUtf8Kernel = size_t (*)(const unsigned char* In, size_t Size, char* Out);

void FlatPortable(const TWordEngine::TTables& T, uint32_t* Lines, bool& PrevTake, bool& PrevAlso,
                  const uint64_t* Starts, size_t Groups, char* Letters);
size_t ExpandPortable(const char* Letters, const uint64_t* Newlines, size_t Groups, char* Out);
inline constexpr size_t WordsPortableWide = 4;
void WordsPortable(const TWordEngine::TTables& T, const TWordsRun& Run, size_t Batches, char* Out);
void RangedWordsPortable(const TWordEngine::TTables& T, const TWordsBatch* Batches, size_t Count,
                         char* Out);

// The portable encoder, also the x86 kernels' way with bytes they leave to it.
size_t Utf8Portable(const unsigned char* In, size_t Size, char* Out);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARABAR_X86_LANES 1
TGroupBits GroupAvx2(const TWordEngine::TTables& T, uint32_t Base, uint64_t Newlines,
                     uint64_t Starts, bool Take0, bool Ranged, char* Out);
TGroupBits GroupAvx512(const TWordEngine::TTables& T, uint32_t Base, uint64_t Newlines,
                       uint64_t Starts, bool Take0, bool Ranged, char* Out);
void RunAvx2(const TWordEngine::TTables& T, TRun& Run, const uint64_t* Newlines, size_t Groups,
             bool Ranged, char* Out);
void RunAvx512(const TWordEngine::TTables& T, TRun& Run, const uint64_t* Newlines, size_t Groups,
               bool Ranged, char* Out);
void FlatAvx2(const TWordEngine::TTables& T, uint32_t* Lines, bool& PrevTake, bool& PrevAlso,
              const uint64_t* Starts, size_t Groups, char* Letters);
void FlatAvx512(const TWordEngine::TTables& T, uint32_t* Lines, bool& PrevTake, bool& PrevAlso,
                const uint64_t* Starts, size_t Groups, char* Letters);
size_t ExpandAvx512(const char* Letters, const uint64_t* Newlines, size_t Groups, char* Out);
inline constexpr size_t WordsAvx2Wide = 16;
void WordsAvx2(const TWordEngine::TTables& T, const TWordsRun& Run, size_t Batches, char* Out);
void RangedWordsAvx2(const TWordEngine::TTables& T, const TWordsBatch* Batches, size_t Count,
                     char* Out);
size_t Utf8Avx2(const unsigned char* In, size_t Size, char* Out);
size_t Utf8Avx512(const unsigned char* In, size_t Size, char* Out);
#endif

} // namespace tarabar::lanes
