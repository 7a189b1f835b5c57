// The fast engine of the seeded words: exactly the words and draws of GenerateWords and
// TWordStream (UWordGenerator.h), made many letters at once. Every letter's two draws sit at
// a position known in advance (a range adds one length draw before each word), so lanes
// jump ahead (x(n+k) = A_k x(n) + C_k mod 2^32) instead of stepping the source letter by
// letter, and the first-or-second-letter rule is settled for 64 letters at a time from one
// bit per letter. Standard library only; the widest instruction set the processor offers is
// chosen at run time (AVX-512, AVX2, or plain C++ everywhere else).
#pragma once

#include "generator/UWordGenerator.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace tarabar {

namespace lanes {
struct TWordsBatch;
}

// ---- Instruction sets ------------------------------------------------------------------

enum class TSimdPath {
    Portable, // plain C++: any processor, any compiler (Windows, WebAssembly)
    Avx2,     // x86-64 with AVX2, BMI1/2 and POPCNT
    Avx512,   // x86-64 with AVX-512 F, BW, DQ, VL, VBMI, VBMI2, VPOPCNTDQ (Ice Lake, Zen 4 on)
};

// Whether this processor (and this build) can run Path. Portable always can.
bool SimdPathRuns(TSimdPath Path);
// The widest path that runs here: what every caller gets unless it asks otherwise.
TSimdPath WidestSimdPath();
// "portable", "avx2", "avx512".
const char* SimdPathName(TSimdPath Path);

// ---- The source, jumped ----------------------------------------------------------------

// The random source after Steps further draws from Seed (Steps taken mod 2^32, the source's
// period): what RandomBelow leaves after that many calls.
uint32_t JumpSeed(uint32_t Seed, uint64_t Steps);

// ---- The table as the lanes read it ----------------------------------------------------

// Built once from a loaded generator (which may change or go afterwards). A table with no
// lines makes no words: IsEmpty(), and the callers keep the letter-by-letter path for the
// list error of GenerateWords.
class TWordEngine {
public:
    explicit TWordEngine(const TWordGenerator& Generator, TSimdPath Path = WidestSimdPath());

    bool IsEmpty() const { return FLineCount == 0; }
    // The path in use: the one asked for, or Portable where the table is too large for the
    // lanes (more than 65,535 syllables, or a line of as many).
    TSimdPath Path() const { return FPath; }

    // Internal to the engine's units: what the lanes read.
    struct TTables {
        uint32_t LineCount = 0;
        // Per line: its first syllable and its number of fields; packed as first << 16 |
        // number for the wide paths (padded to 64 lines with zeros).
        const uint32_t* LineStart = nullptr;
        const uint32_t* LineFields = nullptr;
        const uint32_t* LineInfo = nullptr;
        // Per syllable: first letter | second letter << 8 | the first letter upper-cased by
        // code page 1251 << 16 | (1 << 24 when the first letter is also some second letter).
        const uint32_t* Syllables = nullptr;
        // A_k and C_k for k = 0..129.
        const uint32_t* JumpA = nullptr;
        const uint32_t* JumpC = nullptr;
        // Whether LineInfo holds every line (no more than 65,535 syllables in all).
        bool Packed = false;
        // For at most 256 syllables: their first letters, second letters, upper-cased first
        // letters and also-second flags (0x80 or 0) as four tables of 256 bytes.
        const uint8_t* SyllableBytes = nullptr;
        // No first letter is also a second letter: a word's letters alternate throughout.
        bool NoAlso = false;
        // Per syllable four entries, one for each byte the rule may take: its first letter,
        // its second letter, its first letter upper-cased, and 0; the letter in the low byte,
        // and 1 << 8 where the letter after it is a syllable's second letter (after a first
        // letter that is no second letter).
        const uint16_t* Letters = nullptr;
        // Per line: where its first syllable's entries begin in Letters.
        const uint16_t* const* LineLetters = nullptr;
        // At most 32 lines whose first syllables and numbers of fields are all below 256:
        // those as bytes, in four tables of 16 (first syllables of lines 0-15, of lines 16-31,
        // then the numbers of fields the same way); null otherwise.
        const uint8_t* LineBytes = nullptr;
        // No first letter also a second one and at most 256 syllables: for syllables A and B,
        // Pairs[A * syllables + B] is A's first letter and B's second (two letters of a word
        // in a row, the first of them at an even place), UpperPairs the same with the first
        // letter upper-cased (a word's first two). Where every syllable of a line begins with
        // the same letter (PairsByLine), A is a line: a first letter needs no field draw
        // worked out.
        const uint16_t* Pairs = nullptr;
        const uint16_t* UpperPairs = nullptr;
        uint32_t SyllableCount = 0;
        bool PairsByLine = false;
    };
    const TTables& Tables() const { return FTables; }

private:
    TSimdPath FPath;
    uint32_t FLineCount = 0;
    std::vector<uint32_t> FLineStart, FLineFields, FLineInfo;
    std::vector<uint32_t> FSyllables;
    std::vector<uint8_t> FSyllableBytes;
    std::vector<uint16_t> FLetters;
    std::vector<const uint16_t*> FLineLetters;
    std::vector<uint16_t> FPairs;
    std::array<uint8_t, 64> FLineBytes{};
    std::array<uint32_t, 130> FJumpA{};
    std::array<uint32_t, 130> FJumpC{};
    TTables FTables;
};

// ---- Words as lines of text ------------------------------------------------------------

// The text of Count seeded words from Seed, in code page 1251, each word followed by "\n":
// byte for byte what GenerateWords and TWordStream make, with the same draws. Read it in
// pieces of any size (a piece may end inside a word); memory stays constant whatever the
// length and the count. Lengths.Min >= 1 (the callers validate; for a range each word's
// length is Min + a draw below Max - Min + 1, before its letters). The engine must outlive
// the text.
class TWordText {
public:
    TWordText(const TWordEngine& Engine, TLengthRange Lengths, uint32_t Seed, uint64_t Count);

    // Writes the next up to Size bytes of the text to Out and answers how many: Size, or
    // fewer at the end of the text (0 once it is all read).
    size_t Read(char* Out, size_t Size);

    // Bytes still to read (for a range only when the lengths of the words left are known:
    // Lengths.Min == Lengths.Max).
    uint64_t BytesLeft() const;
    // The source after every draw of the text: what RandomSeed holds once GenerateWords or
    // TWordStream made the same words. Known from the start for a single length, once the
    // text is all read for a range.
    uint32_t SeedAfter() const { return FSeedAfter; }

private:
    // The newline positions of the 64 bytes from From (bit j: byte From + j is "\n"); for a
    // single length From must be where FPhase stands.
    uint64_t Newlines(uint64_t From);
    void Planned(uint64_t UpTo); // plans the words of a range until a line ends at UpTo or later
    void Group(char* Out, size_t Size);
    size_t ReadFlat(char* Out, size_t Size);
    void DrawLetters(); // refills FLetters
    size_t ReadWords(char* Out, size_t Size);
    size_t PlanBatch(lanes::TWordsBatch& Batch); // its bytes; 0 once every word is planned

    const TWordEngine::TTables& FT;
    TSimdPath FPath;
    TLengthRange FLengths;
    bool FRanged;
    uint64_t FCount;
    uint64_t FTotal = 0;      // bytes of the whole text, for a single length
    uint64_t FOut = 0;        // bytes read so far
    uint32_t FBase;           // the source before the draws of the letter at FOut
    bool FPrevNewline = true; // the byte before FOut ended a word (or there is none)
    bool FPrevTake = true;    // the letter before FOut was a syllable's first letter
    bool FPrevAlso = false;   // ... and that letter is also a second letter
    uint32_t FSeedAfter = 0;
    // A range: where the planned lines end, and the source at the next unplanned word.
    std::deque<uint64_t> FLineEnds;
    uint64_t FPlannedWords = 0;
    uint64_t FPlannedEnd = 0; // output position just behind the last planned line
    uint32_t FPlanSeed = 0;
    std::vector<uint32_t> FLengthJumpA, FLengthJumpC; // jumps over a word's letters, by length
    // A single length: where the next byte sits in its line (0..Length, Length is "\n").
    uint64_t FPhase = 0;
    uint64_t FAdvance = 0;             // how far 64 bytes move the phase
    std::vector<uint64_t> FPhaseMasks; // lines of at most 63 letters: newlines by phase
    // ... drawn as letters in a row first, every lane the same jump ahead, the line breaks
    // put in as they are read: the lanes, the letters drawn and not yet read, and where the
    // next group of letters sits in its word (StartMasks for words of at most 64 letters).
    std::array<uint32_t, 64> FLanes{};
    std::array<char, 64 * 33 + 16> FLetters{}; // 16 to spare for ExpandPortable
    size_t FLetterAt = 0, FLetterEnd = 0;
    uint64_t FStartPhase = 0, FStartAdvance = 0;
    std::vector<uint64_t> FStartMasks;
    // ... or, for at least a batch of words of at most 4096 letters (lanes::WordsMost) on the
    // paths without AVX-512, drawn as whole lines side by side, FWide words a batch (planned
    // as a range's are, with FPlanSeed and FPlannedWords): for a single length the lanes of
    // the next batch and their jump over one, and the last batch drawn when only part of it
    // was read (read up to FBatchAt; the buffer made when first needed).
    size_t FWide = 0;
    std::array<uint32_t, 16> FWordLanes{};
    uint32_t FWordsA = 1, FWordsC = 0;
    std::vector<char> FBatch;
    size_t FBatchAt = 0;
};

// ---- Code page 1251 to UTF-8 -----------------------------------------------------------

// Writes the UTF-8 form of Text to Out and answers its length. Out has room for
// Utf8Room(Text.size()) bytes (more than the text needs: the lanes store whole registers).
size_t Cp1251ToUtf8Lanes(std::string_view Text, char* Out, TSimdPath Path = WidestSimdPath());
inline size_t Utf8Room(size_t Size) {
    return Size * 3 + 64;
}

} // namespace tarabar
