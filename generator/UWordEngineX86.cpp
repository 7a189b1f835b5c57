// The word engine's x86-64 lanes: AVX2 (8 lanes of 32 bits) and AVX-512 (16 lanes), each
// function compiled for its own instruction set and called only where the processor has it
// (SimdPathRuns), so the rest of the program keeps the baseline instruction set.
#include "generator/WordLanes.h"

#ifdef TARABAR_X86_LANES

// g++ 12 warns of the placeholder that its own AVX-512 headers leave undefined on purpose,
// and, unoptimized, of the conversions inside the macros it makes the gathers of.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#endif
#include <immintrin.h>

#include <array>
#include <bit>
#include <cstring>

namespace tarabar::lanes {

namespace {

// Turns seeded random draws into the letters of words, many lanes at once, and rewrites code page
// 1251 text as UTF-8. A lane holds the source at its line draw: the high half of draw times line
// count picks a line, the next draw picks a field in it, and together they name a syllable. The
// group and flat kernels fill 64 positions at a time and pass the first-or-second-letter state on
// from one group to the next. The word kernels advance sixteen whole words side by side instead.
// Each table holder is built before the loop that uses it, so a long run loads its registers once.
constexpr int I32(uint32_t V) {
    return static_cast<int>(V);
}

// Lane J of a group of Width reads the source this many draws behind its chunk's base, as
// one more than an index into the jump tables: 2J, less a draw for each "\n" before it
// (that byte draws nothing), plus one for the length draw that follows it in a range.
template <unsigned Width> struct TLaneDraws {
    // Worked example for a "\n" at byte 2 and lane 5: one break lies before it, so a single length
    // gives 2 * 4 + 1 = 9 and a range 2 * 4 + 1 + 1 = 10. With eight lanes the entries stay within
    // 1 to 15, which is what lets Lookup16 fetch the jumps from two registers.
    std::array<std::array<uint8_t, Width>, (1u << Width)> Index[2];
    TLaneDraws() {
        for (unsigned Ranged = 0; Ranged < 2; ++Ranged)
            for (unsigned Mask = 0; Mask < (1u << Width); ++Mask)
                for (unsigned J = 0; J < Width; ++J) {
                    // Only bits below J count, so a "\n" at J does not move its own lane. That
                    // lane still gets an index and makes a letter, which the "\n" then replaces.
                    const auto Before =
                        static_cast<unsigned>(std::popcount(Mask & ((1u << J) - 1)));
                    Index[Ranged][Mask][J] =
                        static_cast<uint8_t>(2 * (J - Before) + Ranged * Before + 1);
                }
    }
};

// ---- AVX2 ------------------------------------------------------------------------------

#define TARABAR_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))

// The high 32 bits of each lane's X * N, which turns a draw into a number below N: X = 0x80000000
// and N = 10 give 5. The multiply takes only the even lanes, so the odd ones are shifted down and
// multiplied apart.
TARABAR_AVX2 inline __m256i MulHi8(__m256i X, __m256i N) {
    const __m256i Even = _mm256_mul_epu32(X, N);
    const __m256i Odd = _mm256_mul_epu32(_mm256_srli_epi64(X, 32), _mm256_srli_epi64(N, 32));
    // The even products have their high half moved down into the even lane. The odd products
    // already hold theirs in the odd lane, and 0xAA picks exactly those four.
    return _mm256_blend_epi32(_mm256_srli_epi64(Even, 32), Odd, 0xAA);
}

// 16 entries of a table by index 0..15: two permutes and a choice between them.
TARABAR_AVX2 inline __m256i Lookup16(__m256i Low, __m256i High, __m256i Index) {
    // The permute looks at the low three bits of an index only, so index 9 reads entry 1 of both
    // registers, and the comparison with 7 then keeps the one from High.
    const __m256i FromLow = _mm256_permutevar8x32_epi32(Low, Index);
    const __m256i FromHigh = _mm256_permutevar8x32_epi32(High, Index);
    return _mm256_blendv_epi8(FromLow, FromHigh, _mm256_cmpgt_epi32(Index, _mm256_set1_epi32(7)));
}

// Each bit of the low 8 of Bits as a lane of all ones or zeros.
TARABAR_AVX2 inline __m256i LaneMask8(uint64_t Bits) {
    const __m256i Bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    // Callers shift the byte for their chunk down first; the bits above the low 8 are cut off
    // here. Comparing with Bit, not with zero, makes a set bit all ones, as the blends need.
    return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(I32(Bits & 0xFF)), Bit), Bit);
}

} // namespace

namespace {

// The jumps for 0 to 15 draws and the first 32 packed line entries, kept in registers. T is a
// reference, so the tables must outlive this object.
struct TAvx2Tables {
    __m256i A0, A1, C0, C1, Lines, Lines1, Lines2, Lines3;
    const TWordEngine::TTables& T;
    TARABAR_AVX2 explicit TAvx2Tables(const TWordEngine::TTables& Tables) : T(Tables) {
        const auto* JumpA = reinterpret_cast<const __m256i*>(T.JumpA);
        const auto* JumpC = reinterpret_cast<const __m256i*>(T.JumpC);
        A0 = _mm256_loadu_si256(JumpA);
        A1 = _mm256_loadu_si256(JumpA + 1);
        C0 = _mm256_loadu_si256(JumpC);
        C1 = _mm256_loadu_si256(JumpC + 1);
        const auto* Info = reinterpret_cast<const __m256i*>(T.LineInfo);
        // All 32 entries are loaded whatever the number of lines; the padding of LineInfo to 64
        // entries keeps that inside the array.
        Lines = _mm256_loadu_si256(Info);
        Lines1 = _mm256_loadu_si256(Info + 1);
        Lines2 = _mm256_loadu_si256(Info + 2);
        Lines3 = _mm256_loadu_si256(Info + 3);
    }

    // Line I's entry for up to 32 lines: four permutes, chosen between by bits 3 and 4.
    TARABAR_AVX2 __m256i LineOf32(__m256i I) const {
        const __m256 Bit3 = _mm256_castsi256_ps(_mm256_slli_epi32(I, 28));
        const __m256 Bit4 = _mm256_castsi256_ps(_mm256_slli_epi32(I, 27));
        const __m256 Low =
            _mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(Lines, I)),
                             _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(Lines1, I)), Bit3);
        const __m256 High =
            _mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(Lines2, I)),
                             _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(Lines3, I)), Bit3);
        return _mm256_castps_si256(_mm256_blendv_ps(Low, High, Bit4));
    }
};

// The syllable each lane of Line draws.
TARABAR_AVX2 inline __attribute__((always_inline)) __m256i IndexOf2(const TAvx2Tables& R,
                                                                    __m256i Line) {
    const TWordEngine::TTables& T = R.T;
    // The source one draw further on. Line is already the state after the line draw, so a single
    // step gives the field draw.
    const __m256i Field = _mm256_add_epi32(
        _mm256_mullo_epi32(Line, _mm256_set1_epi32(I32(Multiplier))), _mm256_set1_epi32(1));
    const __m256i L = MulHi8(Line, _mm256_set1_epi32(I32(T.LineCount)));
    // The cheapest lookup that reaches the whole table: one permute for up to 8 lines, four for up
    // to 32, a gather beyond that. The permutes would wrap round on a larger line number, so these
    // bounds must match the registers loaded in TAvx2Tables.
    const __m256i Info =
        T.LineCount <= 8 ? _mm256_permutevar8x32_epi32(R.Lines, L)
        : T.LineCount <= 32
            ? R.LineOf32(L)
            : _mm256_i32gather_epi32(reinterpret_cast<const int*>(T.LineInfo), L, 4);
    // The low half of the entry is the line's number of fields and the high half its first
    // syllable. A line that starts at syllable 12 with 4 fields and a field draw of 0x80000000
    // gives 12 + 2 = 14.
    const __m256i K = MulHi8(Field, _mm256_and_si256(Info, _mm256_set1_epi32(0xFFFF)));
    return _mm256_add_epi32(_mm256_srli_epi32(Info, 16), K);
}

// ... and its entry.
TARABAR_AVX2 inline __attribute__((always_inline)) __m256i EntryOf2(const TAvx2Tables& R,
                                                                    __m256i Line) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(R.T.Syllables), IndexOf2(R, Line),
                                  4);
}

// The 64 bytes of eight registers of entries, by the rule.
TARABAR_AVX2 inline __attribute__((always_inline)) TGroupBits
Letters2(const __m256i* Entry, uint64_t Newlines, uint64_t Starts, bool Take0, char* Out) {
    uint64_t Also = 0;
    // Moves the entry's bit 24, the also-a-second-letter flag, up to the sign bit, where movemask
    // collects eight of them. Register C supplies bits 8C to 8C + 7, so bit J of Also belongs to
    // byte J of the group.
    for (unsigned C = 0; C < 8; ++C)
        Also |= uint64_t(static_cast<unsigned>(
                    _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(Entry[C], 7)))))
                << (8 * C);
    // Whether a letter is a first or a second one depends on the letters before it, so the flags
    // of all 64 have to be gathered before any letter can be chosen.
    const uint64_t Take = TakeBits(Also, Starts, Take0);
    const __m256i Eight = _mm256_set1_epi32(8);
    const __m256i Sixteen = _mm256_set1_epi32(16);
    const __m256i Newline = _mm256_set1_epi32('\n');
    const __m256i LowBytes =
        _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i Halves = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
    for (unsigned C = 0; C < 8; ++C) {
        // The shift brings the wanted letter to the low byte of the entry: 0 for a first letter, 8
        // for a second one, 16 for the upper-cased first. The word starts are blended in last
        // because they must win over whatever Take says.
        __m256i Shift = _mm256_andnot_si256(LaneMask8(Take >> (8 * C)), Eight);
        Shift = _mm256_blendv_epi8(Shift, Sixteen, LaneMask8(Starts >> (8 * C)));
        __m256i Letter = _mm256_srlv_epi32(Entry[C], Shift);
        // Done after the shift, since a "\n" position has drawn a meaningless syllable of its own
        // that must not show.
        Letter = _mm256_blendv_epi8(Letter, Newline, LaneMask8(Newlines >> (8 * C)));
        // The byte shuffle works within each 128-bit half and leaves four letters at the front of
        // both. The permute brings dwords 0 and 4 together, so the low 8 bytes are the eight
        // letters in order.
        const __m256i Packed =
            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(Letter, LowBytes), Halves);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Out + 8 * C), _mm256_castsi256_si128(Packed));
    }
    // Bit 63 of both masks describes the last letter of the group, which decides how the next
    // group begins.
    return {Also, Take};
}

// Makes 64 bytes of text from the source state Base, in eight chunks of eight lanes. Each chunk
// gets its own base by one scalar jump, and its lanes jump on from there by at most 15 draws, so
// the register tables suffice.
TARABAR_AVX2 inline __attribute__((always_inline)) TGroupBits
Group2(const TAvx2Tables& R, uint32_t Base, uint64_t Newlines, uint64_t Starts, bool Take0,
       bool Ranged, char* Out) {
    static const TLaneDraws<8> Draws;
    const TWordEngine::TTables& T = R.T;
    const auto& Index = Draws.Index[Ranged];
    // A letter position takes two draws and a "\n" takes none, so an ended word saves two. In a
    // range the length draw of the next word follows the "\n" and leaves a saving of one.
    const unsigned EndedCost = Ranged ? 1 : 2;
    __m256i Entry[8];
    unsigned Ended = 0; // "\n" bytes before the chunk
    for (unsigned C = 0; C < 8; ++C) {
        const unsigned Mask = static_cast<unsigned>(Newlines >> (8 * C)) & 0xFF;
        // Draws used before this chunk. With one "\n" in the first 16 bytes, chunk 2 starts 32 - 2
        // = 30 draws on for a single length and 31 for a range. At most 8 * C breaks can lie
        // before chunk C, so this cannot fall below zero.
        const unsigned Drawn = 16 * C - EndedCost * Ended;
        const uint32_t ChunkBase = T.JumpA[Drawn] * Base + T.JumpC[Drawn];
        const __m256i Idx = _mm256_cvtepu8_epi32(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Index[Mask].data())));
        // Applies the jump A * x + C to the chunk base, lane by lane. The 32-bit multiply and add
        // wrap, which is the source's own arithmetic modulo 2^32.
        const __m256i Line = _mm256_add_epi32(
            _mm256_mullo_epi32(Lookup16(R.A0, R.A1, Idx), _mm256_set1_epi32(I32(ChunkBase))),
            Lookup16(R.C0, R.C1, Idx));
        Entry[C] = EntryOf2(R, Line);
        // Added after Drawn is worked out, because breaks inside this chunk are already covered by
        // the Index row for Mask.
        Ended += static_cast<unsigned>(std::popcount(Mask));
    }
    return Letters2(Entry, Newlines, Starts, Take0, Out);
}

} // namespace

// One group on its own. The tables are loaded for it alone, so many groups in a row are cheaper
// through RunAvx2.
TARABAR_AVX2 TGroupBits GroupAvx2(const TWordEngine::TTables& T, uint32_t Base, uint64_t Newlines,
                                  uint64_t Starts, bool Take0, bool Ranged, char* Out) {
    const TAvx2Tables R(T);
    return Group2(R, Base, Newlines, Starts, Take0, Ranged, Out);
}

// Letters in a row with no line breaks, 64 to a group. Lines holds 64 source states, each at its
// letter's line draw, and Starts[G] marks the letters that begin a word. Lines, PrevTake and
// PrevAlso are read and updated, so calls one after another continue the same sequence.
TARABAR_AVX2 void FlatAvx2(const TWordEngine::TTables& T, uint32_t* Lines, bool& PrevTake,
                           bool& PrevAlso, const uint64_t* Starts, size_t Groups, char* Letters) {
    const TAvx2Tables R(T);
    // A group uses 64 letters of two draws each, so every lane moves on by 128 draws whatever its
    // position.
    const __m256i StepA = _mm256_set1_epi32(I32(T.JumpA[128]));
    const __m256i StepC = _mm256_set1_epi32(I32(T.JumpC[128]));
    __m256i Lane[8];
    for (unsigned C = 0; C < 8; ++C)
        Lane[C] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Lines + 8 * C));
    const uint32_t* const Syllables = T.Syllables;
    for (size_t G = 0; G < Groups; ++G) {
        const uint64_t S = Starts[G];
        if (T.NoAlso) {
            // The take bits are known before the letters: the syllables' indexes in lanes,
            // their entries read one by one (faster than the gathers of this instruction set).
            alignas(32) uint32_t Index[64];
            for (unsigned C = 0; C < 8; ++C) {
                _mm256_store_si256(reinterpret_cast<__m256i*>(Index + 8 * C), IndexOf2(R, Lane[C]));
                Lane[C] = _mm256_add_epi32(_mm256_mullo_epi32(Lane[C], StepA), StepC);
            }
            // A group opens on a first letter if a word starts there, if the letter before it was
            // a second one, or if it was a first letter that is also a second one. Otherwise a
            // second letter is due. The flags passed are 0 because no letter has them in this
            // branch.
            const uint64_t Take = TakeBits(0, S, (S & 1) || PrevAlso || !PrevTake);
            uint8_t Shift[64];
            LetterShifts(S, Take, Shift);
            char* const Out = Letters + 64 * G;
            // The cast keeps the low byte alone, so the other letters and the flag left above it
            // in the shifted entry do not matter.
            for (unsigned J = 0; J < 64; ++J)
                Out[J] = static_cast<char>(Syllables[Index[J]] >> Shift[J]);
            PrevTake = Take >> 63;
            PrevAlso = false;
            continue;
        }
        __m256i Entry[8];
        for (unsigned C = 0; C < 8; ++C) {
            Entry[C] = EntryOf2(R, Lane[C]);
            Lane[C] = _mm256_add_epi32(_mm256_mullo_epi32(Lane[C], StepA), StepC);
        }
        const TGroupBits Bits =
            Letters2(Entry, 0, S, (S & 1) || PrevAlso || !PrevTake, Letters + 64 * G);
        PrevTake = Bits.Take >> 63;
        PrevAlso = Bits.Also >> 63;
    }
    for (unsigned C = 0; C < 8; ++C)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Lines + 8 * C), Lane[C]);
}

// Text with its line breaks, group after group. The letters of a group depend on the state in Run,
// and PassGroup needs the masks those letters gave, so the three steps of the loop cannot change
// places.
TARABAR_AVX2 void RunAvx2(const TWordEngine::TTables& T, TRun& Run, const uint64_t* Newlines,
                          size_t Groups, bool Ranged, char* Out) {
    const TAvx2Tables R(T);
    for (size_t I = 0; I < Groups; ++I) {
        const uint64_t Starts = StartsOf(Run, Newlines[I]);
        const TGroupBits Bits =
            Group2(R, Run.Base, Newlines[I], Starts, Take0Of(Run, Starts), Ranged, Out + 64 * I);
        PassGroup(T, Run, Newlines[I], Bits, Ranged);
    }
}

namespace {

// Whole words side by side (lanes::WordsAvx2): sixteen words, eight to a register. The draws,
// the line and the syllable are worked out in the registers; the letters are then read with
// ordinary loads, which cost less here than this instruction set's gathers, and than byte
// shuffles, which reach no more than 16 entries. Where first letters are never second ones,
// a word's letters alternate from its start, and one load reads two of them: the first
// letter of one syllable and the second of the next, from a table of all pairs.
template <bool SmallLines, bool NoAlso, bool ByLine> struct TWordsAvx2 {
    // The template flags settle the table's shape at compile time and keep such tests out of the
    // letter loop. The object is working state for one call and is not to be shared: Store, Letter
    // and Pair all go through its lanes, rows and lengths.
    static constexpr size_t Vectors = WordsAvx2Wide / 8;
    static_assert(WordsAvx2Wide == 16, "a batch of a single length is four rows of four words");
    const TWordEngine::TTables& T;
    __m256i Lines, StartLo, StartHi, FieldsLo, FieldsHi;
    // The batch's lanes, each lane's syllable, its word's length and line, and a place for
    // the letters past its word's end (two a lane: a pair may begin at the last letter).
    __m256i Lane[Vectors];
    alignas(32) uint32_t Index[WordsAvx2Wide];
    uint32_t Second[WordsAvx2Wide]; // as in WordsPortableOf
    uint32_t Length[WordsAvx2Wide];
    char* Row[WordsAvx2Wide];
    size_t Line = 0; // a word and its "\n", where the batch has a single length
    char Spill[2 * WordsAvx2Wide];

    TARABAR_AVX2 explicit TWordsAvx2(const TWordEngine::TTables& Tables) : T(Tables) {
        Lines = _mm256_set1_epi32(I32(T.LineCount));
        // Left unset for larger tables, where Syllables gathers from LineInfo and never reads
        // these four. Both halves of a register get the same 16 bytes because the byte shuffle
        // cannot cross from one half to the other.
        if (SmallLines) {
            const auto* Bytes = reinterpret_cast<const __m128i*>(T.LineBytes);
            StartLo = _mm256_broadcastsi128_si256(_mm_loadu_si128(Bytes));
            StartHi = _mm256_broadcastsi128_si256(_mm_loadu_si128(Bytes + 1));
            FieldsLo = _mm256_broadcastsi128_si256(_mm_loadu_si128(Bytes + 2));
            FieldsHi = _mm256_broadcastsi128_si256(_mm_loadu_si128(Bytes + 3));
        }
    }

    // The syllables of eight line draws (and the field draws behind them).
    TARABAR_AVX2 inline __attribute__((always_inline)) __m256i Syllables(__m256i X) const {
        const __m256i Field = _mm256_add_epi32(
            _mm256_mullo_epi32(X, _mm256_set1_epi32(I32(Multiplier))), _mm256_set1_epi32(1));
        const __m256i L = MulHi8(X, Lines);
        __m256i Start, Fields;
        if constexpr (SmallLines) {
            // A byte table of 32 by two byte shuffles: lines 0-15 from the first table (the
            // others land on a byte with its top bit set, which gives 0), 16-31 from the second.
            const __m256i Low = _mm256_add_epi32(L, _mm256_set1_epi32(I32(0x80808070u)));
            const __m256i High = _mm256_xor_si256(Low, _mm256_set1_epi32(0x80));
            Start = _mm256_or_si256(_mm256_shuffle_epi8(StartLo, Low),
                                    _mm256_shuffle_epi8(StartHi, High));
            Fields = _mm256_or_si256(_mm256_shuffle_epi8(FieldsLo, Low),
                                     _mm256_shuffle_epi8(FieldsHi, High));
        } else {
            const __m256i Info =
                _mm256_i32gather_epi32(reinterpret_cast<const int*>(T.LineInfo), L, 4);
            Start = _mm256_srli_epi32(Info, 16);
            Fields = _mm256_and_si256(Info, _mm256_set1_epi32(0xFFFF));
        }
        return _mm256_add_epi32(Start, MulHi8(Field, Fields));
    }

    // Two draws at once, from a letter's line draw to the next letter's: M * (M * x + 1) + 1 = M *
    // M * x + M + 1, with M for Multiplier. The field draw between them is worked out in Syllables
    // and never stored in the lane.
    TARABAR_AVX2 inline __attribute__((always_inline)) __m256i Next(__m256i X) const {
        return _mm256_add_epi32(
            _mm256_mullo_epi32(X, _mm256_set1_epi32(I32(Multiplier * Multiplier))),
            _mm256_set1_epi32(I32(Multiplier + 1)));
    }

    // Writes each lane's Letter(W, Into) at letter I of its word. Single: the batch has a
    // single length, four rows of four words, and every store is a base and a scaled
    // distance; Ends: some lane's word may have ended, and its letters go to Spill.
    template <bool Single, bool Ends, class TLetter>
    TARABAR_AVX2 inline __attribute__((always_inline)) void Store(size_t I, TLetter&& Letter) {
        // Relies on the rows lying exactly Line bytes apart in one block, as Single lays them out.
        // Word 6 is Q = 1 and J = 2, so it goes to 4 + 2 = 6 lines behind the first.
        if constexpr (Single) {
            const size_t Line3 = 3 * Line, Line4 = 4 * Line;
            char* const At = Row[0] + I;
            char* const Rows[4] = {At, At + Line4, At + 2 * Line4, At + 3 * Line4};
            const size_t Offset[4] = {0, Line, 2 * Line, Line3};
            for (size_t Q = 0; Q < 4; ++Q)
                for (size_t J = 0; J < 4; ++J)
                    Letter(4 * Q + J, Rows[Q] + Offset[J]);
        } else {
            for (size_t W = 0; W < WordsAvx2Wide; ++W)
                Letter(W, Ends && I >= Length[W] ? Spill + 2 * W : Row[W] + I);
        }
    }

    // Letter I of the sixteen words; Part as in WordsPortableOf.
    template <bool Single, bool Ends>
    TARABAR_AVX2 inline __attribute__((always_inline)) void Letter(size_t I, size_t Part) {
        // The syllables go through memory because the letters are then fetched one by one. The
        // lanes step on here, so one call must be made for each letter, in order.
        for (size_t V = 0; V < Vectors; ++V) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(Index + 8 * V), Syllables(Lane[V]));
            Lane[V] = Next(Lane[V]);
        }
        const uint16_t* const Letters = T.Letters;
        Store<Single, Ends>(I, [&](size_t W, char* Into) {
            if constexpr (NoAlso) {
                *Into = static_cast<char>(Letters[4 * size_t{Index[W]} + Part]);
            } else {
                // The syllable's four entries stand together and Part or Second chooses among
                // them. At a word's first letter the upper-cased entry is taken; after that only
                // Second counts, and Part 0 or 1 is ignored because words may differ in which
                // letter is due.
                const uint16_t Entry = Letters[4 * size_t{Index[W]} + (Part == 2 ? 2 : Second[W])];
                *Into = static_cast<char>(Entry);
                // The high byte of the entry is 1 when a second letter has to follow, so it serves
                // directly as the index for this word's next letter.
                Second[W] = Entry >> 8;
            }
        });
    }

    // Letters I and I + 1 (I even) of the sixteen words, from Pairs; the second may fall on
    // the word's "\n", written afterwards.
    template <bool Single, bool Ends>
    TARABAR_AVX2 inline __attribute__((always_inline)) void Pair(size_t I) {
        const __m256i Count = _mm256_set1_epi32(I32(T.SyllableCount));
        for (size_t V = 0; V < Vectors; ++V) {
            // With ByLine the row of the pair table is the line itself, so the field draw is not
            // worked out. It still counts as a draw, and Next steps over it in both cases.
            const __m256i A = ByLine ? MulHi8(Lane[V], Lines) : Syllables(Lane[V]);
            Lane[V] = Next(Lane[V]);
            const __m256i B = Syllables(Lane[V]);
            Lane[V] = Next(Lane[V]);
            // The place in the pair table: with 100 syllables, A = 3 and B = 7 give 307.
            _mm256_store_si256(reinterpret_cast<__m256i*>(Index + 8 * V),
                               _mm256_add_epi32(_mm256_mullo_epi32(A, Count), B));
        }
        const uint16_t* const Pairs = I == 0 ? T.UpperPairs : T.Pairs;
        Store<Single, Ends>(I,
                            [&](size_t W, char* Into) { std::memcpy(Into, Pairs + Index[W], 2); });
    }

    // Letters I to End, as in WordsPortableOf, or in pairs from an even place.
    template <bool Single, bool Ends>
    TARABAR_AVX2 inline __attribute__((always_inline)) void Letters(size_t& I, size_t End) {
        if (NoAlso && T.Pairs != nullptr) {
            for (; I + (Ends ? 0 : 1) < End; I += 2)
                Pair<Single, Ends>(I);
            return;
        }
        // Place 0 is the upper-cased letter, then odd and even places take turns. Going from 0 to
        // 4, the places are 0, then 1 and 2, then 3 alone; a second call to 7 does 4 alone, then 5
        // and 6. The even test covers just such a restart.
        if (I == 0 && I < End)
            Letter<Single, Ends>(I++, 2);
        if (I % 2 == 0 && I < End)
            Letter<Single, Ends>(I++, 0);
        for (; I + 1 < End; I += 2) {
            Letter<Single, Ends>(I, 1);
            Letter<Single, Ends>(I + 1, 0);
        }
        if (I < End)
            Letter<Single, Ends>(I++, 1);
    }

    // The line breaks.
    TARABAR_AVX2 void CloseLines() {
        // A lane of length 0 holds no word and must leave no empty line behind.
        for (size_t W = 0; W < WordsAvx2Wide; ++W)
            if (Length[W] > 0)
                Row[W][Length[W]] = '\n';
    }

    // A single length (lanes::WordsAvx2).
    TARABAR_AVX2 void Single(const TWordsRun& Run, size_t Batches, char* Out) {
        // After its word a lane has moved 2 * Length draws, so this jump has to cover the other
        // fifteen words. For 8 letters a batch takes 256 draws, a lane has done 16 of them, and
        // 240 remain.
        const __m256i JumpA = _mm256_set1_epi32(I32(Run.JumpA));
        const __m256i JumpC = _mm256_set1_epi32(I32(Run.JumpC));
        for (size_t V = 0; V < Vectors; ++V)
            Lane[V] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Run.Lanes + 8 * V));
        Line = size_t{Run.Length} + 1;
        for (size_t B = 0; B < Batches; ++B, Out += WordsAvx2Wide * Line) {
            for (size_t W = 0; W < WordsAvx2Wide; ++W) {
                Second[W] = 0;
                Length[W] = Run.Length;
                Row[W] = Out + W * Line;
            }
            size_t I = 0;
            Letters<true, false>(I, Run.Length);
            if (I < Run.Length) // the last of an odd length from pairs: a first letter
                Letter<true, false>(I, I == 0 ? 2 : 0);
            CloseLines();
            for (size_t V = 0; V < Vectors; ++V)
                Lane[V] = _mm256_add_epi32(_mm256_mullo_epi32(Lane[V], JumpA), JumpC);
        }
        // Hands the lanes back at the start of the batch after the last, so the next call goes on
        // without a new setup.
        for (size_t V = 0; V < Vectors; ++V)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(Run.Lanes + 8 * V), Lane[V]);
    }

    // A range (lanes::RangedWordsAvx2).
    TARABAR_AVX2 void Ranged(const TWordsBatch& B, char* Out) {
        for (size_t V = 0; V < Vectors; ++V)
            Lane[V] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(B.Lanes + 8 * V));
        // Each batch brings its own lanes, lengths and places, so nothing carries over from the
        // batch before, and the lanes are not written back.
        for (size_t W = 0; W < WordsAvx2Wide; ++W) {
            Second[W] = 0;
            Length[W] = B.Lengths[W];
            Row[W] = Out + B.At[W];
        }
        size_t I = 0;
        Letters<false, false>(I, B.Shortest);
        Letters<false, true>(I, B.Longest);
        CloseLines();
    }
};

// PairsByLine is known only at run time and is turned into a template argument here, once for the
// whole run. It has a meaning only with NoAlso, as the pair tables do.
template <bool SmallLines, bool NoAlso>
TARABAR_AVX2 void WordsAvx2Of(const TWordEngine::TTables& T, const TWordsRun& Run, size_t Batches,
                              char* Out) {
    if (NoAlso && T.PairsByLine)
        TWordsAvx2<SmallLines, NoAlso, true>(T).Single(Run, Batches, Out);
    else
        TWordsAvx2<SmallLines, NoAlso, false>(T).Single(Run, Batches, Out);
}

template <bool SmallLines, bool NoAlso, bool ByLine>
TARABAR_AVX2 void RangedWordsAvx2By(const TWordEngine::TTables& T, const TWordsBatch* Batches,
                                    size_t Count, char* Out) {
    TWordsAvx2<SmallLines, NoAlso, ByLine> Words(T);
    for (size_t N = 0; N < Count; ++N)
        Words.Ranged(Batches[N], Out);
}

template <bool SmallLines, bool NoAlso>
TARABAR_AVX2 void RangedWordsAvx2Of(const TWordEngine::TTables& T, const TWordsBatch* Batches,
                                    size_t Count, char* Out) {
    if (NoAlso && T.PairsByLine)
        RangedWordsAvx2By<SmallLines, NoAlso, true>(T, Batches, Count, Out);
    else
        RangedWordsAvx2By<SmallLines, NoAlso, false>(T, Batches, Count, Out);
}

} // namespace

TARABAR_AVX2 void WordsAvx2(const TWordEngine::TTables& T, const TWordsRun& Run, size_t Batches,
                            char* Out) {
    // Chooses the kernel by the table's shape before the loops start. LineBytes is present only
    // for small tables, and the kernels with SmallLines read it without a check.
    const auto Kernel = T.LineBytes != nullptr
                            ? (T.NoAlso ? WordsAvx2Of<true, true> : WordsAvx2Of<true, false>)
                            : (T.NoAlso ? WordsAvx2Of<false, true> : WordsAvx2Of<false, false>);
    Kernel(T, Run, Batches, Out);
}

TARABAR_AVX2 void RangedWordsAvx2(const TWordEngine::TTables& T, const TWordsBatch* Batches,
                                  size_t Count, char* Out) {
    const auto Kernel =
        T.LineBytes != nullptr
            ? (T.NoAlso ? RangedWordsAvx2Of<true, true> : RangedWordsAvx2Of<true, false>)
            : (T.NoAlso ? RangedWordsAvx2Of<false, true> : RangedWordsAvx2Of<false, false>);
    Kernel(T, Batches, Count, Out);
}

namespace {

// For the 8 bytes of a half: which to keep of each letter's two (the lead byte always, the
// second only for a letter above 0x7F), packed to the front.
struct TUtf8Shuffles {
    // One shuffle for each pattern of high bytes among eight letters. For Mask 2 (letter 1 alone
    // is above 0x7F) the order is 0, 2, 3, 4, 6, 8, 10, 12, 14, nine bytes in all, and the -1
    // behind them stores zeros.
    alignas(16) std::array<std::array<int8_t, 16>, 256> Order{};
    TUtf8Shuffles() {
        for (unsigned Mask = 0; Mask < 256; ++Mask) {
            unsigned To = 0;
            for (unsigned I = 0; I < 8; ++I) {
                Order[Mask][To++] = static_cast<int8_t>(2 * I);
                if (Mask >> I & 1)
                    Order[Mask][To++] = static_cast<int8_t>(2 * I + 1);
            }
            while (To < 16)
                Order[Mask][To++] = -1;
        }
    }
};

// Bytes that the lanes encode: ASCII, А..я (0xC0..0xFF, one block of Unicode) and Ё ё.
// The rest of 0x80..0xBF (punctuation, other Cyrillic letters) goes to the table.
TARABAR_AVX2 inline __m256i TwoByteForms16(__m256i Wide) {
    // Adding 0x350 carries 0xC0..0xFF onto U+0410..U+044F. The letters 0xA8 and 0xB8 lie outside
    // that block, so their codes U+0401 and U+0451 are put in afterwards.
    __m256i Code = _mm256_add_epi16(Wide, _mm256_set1_epi16(0x350));
    Code = _mm256_blendv_epi8(Code, _mm256_set1_epi16(0x401),
                              _mm256_cmpeq_epi16(Wide, _mm256_set1_epi16(0xA8)));
    Code = _mm256_blendv_epi8(Code, _mm256_set1_epi16(0x451),
                              _mm256_cmpeq_epi16(Wide, _mm256_set1_epi16(0xB8)));
    // For 0xC0 the code is 0x410: the lead is 0xC0 | 0x10 = 0xD0 and the tail 0x80 | 0x10 = 0x90.
    // The tail goes in the upper byte, so that in memory the lead comes first. ASCII lanes get a
    // meaningless form here, which the caller blends away.
    const __m256i Lead = _mm256_or_si256(_mm256_srli_epi16(Code, 6), _mm256_set1_epi16(0xC0));
    const __m256i Tail =
        _mm256_or_si256(_mm256_and_si256(Code, _mm256_set1_epi16(0x3F)), _mm256_set1_epi16(0x80));
    return _mm256_or_si256(Lead, _mm256_slli_epi16(Tail, 8));
}

} // namespace

TARABAR_AVX2 size_t Utf8Avx2(const unsigned char* In, size_t Size, char* Out) {
    static const TUtf8Shuffles Shuffles;
    char* At = Out;
    size_t I = 0;
    for (; I + 16 <= Size; I += 16) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + I));
        const __m128i FromHigh = _mm_sub_epi8(Bytes, _mm_set1_epi8(static_cast<char>(0x80)));
        // An unsigned range test without an unsigned comparison: the subtraction wraps, so only
        // 0x80..0xBF end up at 0x3F or below, where the minimum changes nothing. 0xA8 becomes 0x28
        // and matches, 0x41 becomes 0xC1 and does not.
        const __m128i Upper =
            _mm_cmpeq_epi8(_mm_min_epu8(FromHigh, _mm_set1_epi8(0x3F)), FromHigh); // 0x80..0xBF
        const __m128i Yo =
            _mm_or_si128(_mm_cmpeq_epi8(Bytes, _mm_set1_epi8(static_cast<char>(0xA8))),
                         _mm_cmpeq_epi8(Bytes, _mm_set1_epi8(static_cast<char>(0xB8))));
        // One byte that needs the table sends its whole block of 16 the slower way. At moves by
        // what was really written, so both ways mix freely in one text.
        if (_mm_movemask_epi8(_mm_andnot_si128(Yo, Upper)) != 0) {
            At += Utf8Portable(In + I, 16, At);
            continue;
        }
        const __m256i Wide = _mm256_cvtepu8_epi16(Bytes);
        const __m256i Forms = _mm256_blendv_epi8(Wide, TwoByteForms16(Wide),
                                                 _mm256_cmpgt_epi16(Wide, _mm256_set1_epi16(0x7F)));
        const auto High = static_cast<unsigned>(_mm_movemask_epi8(Bytes));
        for (unsigned Half = 0; Half < 2; ++Half) {
            const unsigned Mask = High >> (8 * Half) & 0xFF;
            const __m128i Part =
                Half ? _mm256_extracti128_si256(Forms, 1) : _mm256_castsi256_si128(Forms);
            const __m128i Order =
                _mm_load_si128(reinterpret_cast<const __m128i*>(Shuffles.Order[Mask].data()));
            // Sixteen bytes are stored but At moves by 8 to 16, so the next store covers the
            // surplus. Behind the last one, the spare room that Utf8Room grants takes it up.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(At), _mm_shuffle_epi8(Part, Order));
            At += 8 + std::popcount(Mask);
        }
    }
    // The last 0 to 15 bytes, too few for a whole load.
    At += Utf8Portable(In + I, Size - I, At);
    return static_cast<size_t>(At - Out);
}

// ---- AVX-512 ---------------------------------------------------------------------------

#define TARABAR_AVX512                                                                             \
    __attribute__((target("avx2,bmi,bmi2,popcnt,avx512f,avx512bw,avx512dq,avx512vl,"               \
                          "avx512vbmi,avx512vbmi2,avx512vpopcntdq")))

namespace {

// The tables of a run, held in registers.
struct TAvx512Tables {
    // The jumps for 0 to 31 draws and 32 line entries, enough for a chunk of sixteen lanes.
    // Without SyllableBytes the byte tables are only zeros, and Letters512 has to take its gather
    // branch.
    __m512i A0, A1, C0, C1, Lines0, Lines1;
    __m512i Bytes[4][4]; // first, second, upper-cased first, also-second: 4 x 64 each
    const TWordEngine::TTables& T;

    TARABAR_AVX512 explicit TAvx512Tables(const TWordEngine::TTables& Tables) : T(Tables) {
        A0 = _mm512_loadu_si512(T.JumpA);
        A1 = _mm512_loadu_si512(T.JumpA + 16);
        C0 = _mm512_loadu_si512(T.JumpC);
        C1 = _mm512_loadu_si512(T.JumpC + 16);
        Lines0 = _mm512_loadu_si512(T.LineInfo);
        Lines1 = _mm512_loadu_si512(T.LineInfo + 16);
        for (unsigned Part = 0; Part < 4; ++Part)
            for (unsigned Q = 0; Q < 4; ++Q)
                Bytes[Part][Q] = T.SyllableBytes
                                     ? _mm512_loadu_si512(T.SyllableBytes + 256 * Part + 64 * Q)
                                     : _mm512_setzero_si512();
    }

    // Byte J of table Part at index byte J of Index.
    TARABAR_AVX512 __m512i Lookup(unsigned Part, __m512i Index) const {
        // The permute uses seven bits of an index and so reaches 128 bytes; bit 7 chooses between
        // the two results. Index 200 reads place 72 of the upper 128, which is 128 + 72.
        const __m512i Low = _mm512_permutex2var_epi8(Bytes[Part][0], Index, Bytes[Part][1]);
        const __m512i High = _mm512_permutex2var_epi8(Bytes[Part][2], Index, Bytes[Part][3]);
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(Index), Low, High);
    }
};

// As MulHi8, but the caller supplies the multipliers of the odd lanes, already shifted down. Where
// N is the same in every lane, N itself will do and the shift is saved.
TARABAR_AVX512 inline __m512i MulHiOf(__m512i X, __m512i N, __m512i OddN) {
    const __m512i Even = _mm512_mul_epu32(X, N);
    const __m512i Odd = _mm512_mul_epu32(_mm512_srli_epi64(X, 32), OddN);
    // The high halves sit in the odd dwords of both products.
    return _mm512_permutex2var_epi32(
        Even, _mm512_setr_epi32(1, 17, 3, 19, 5, 21, 7, 23, 9, 25, 11, 27, 13, 29, 15, 31), Odd);
}

// The syllable each lane of Line draws: where the line draw's source is Line.
TARABAR_AVX512 inline __attribute__((always_inline)) __m512i SyllableOf512(const TAvx512Tables& R,
                                                                           __m512i Line) {
    const TWordEngine::TTables& T = R.T;
    const __m512i LineCount = _mm512_set1_epi32(I32(T.LineCount));
    const __m512i Field = _mm512_add_epi32(
        _mm512_mullo_epi32(Line, _mm512_set1_epi32(I32(Multiplier))), _mm512_set1_epi32(1));
    const __m512i L = MulHiOf(Line, LineCount, LineCount);
    const __m512i Info = T.LineCount <= 32 ? _mm512_permutex2var_epi32(R.Lines0, L, R.Lines1)
                                           : _mm512_i32gather_epi32(L, T.LineInfo, 4);
    const __m512i Fields = _mm512_and_si512(Info, _mm512_set1_epi32(0xFFFF));
    const __m512i K = MulHiOf(Field, Fields, _mm512_srli_epi64(Fields, 32));
    return _mm512_add_epi32(_mm512_srli_epi32(Info, 16), K);
}

// The 64 bytes of four registers of syllables, by the rule.
TARABAR_AVX512 inline __attribute__((always_inline)) TGroupBits
Letters512(const TAvx512Tables& R, const __m512i* Index, uint64_t Newlines, uint64_t Starts,
           bool Take0, char* Out) {
    const TWordEngine::TTables& T = R.T;
    if (T.SyllableBytes != nullptr) {
        // At most 256 syllables: every letter from byte tables, 64 at once.
        __m512i I8 = _mm512_castsi128_si512(_mm512_cvtepi32_epi8(Index[0]));
        I8 = _mm512_inserti32x4(I8, _mm512_cvtepi32_epi8(Index[1]), 1);
        I8 = _mm512_inserti32x4(I8, _mm512_cvtepi32_epi8(Index[2]), 2);
        I8 = _mm512_inserti32x4(I8, _mm512_cvtepi32_epi8(Index[3]), 3);
        const uint64_t Also = _mm512_movepi8_mask(R.Lookup(3, I8));
        const uint64_t Take = TakeBits(Also, Starts, Take0);
        // The blends go from weakest to strongest: second letter, then first where Take is set,
        // then upper-cased at a word start, then "\n". Another order would let a letter cover a
        // line break.
        __m512i Letter = _mm512_mask_blend_epi8(Take, R.Lookup(1, I8), R.Lookup(0, I8));
        Letter = _mm512_mask_blend_epi8(Starts, Letter, R.Lookup(2, I8));
        Letter = _mm512_mask_blend_epi8(Newlines, Letter, _mm512_set1_epi8('\n'));
        _mm512_storeu_si512(Out, Letter);
        return {Also, Take};
    }
    __m512i Entry[4];
    uint64_t Also = 0;
    for (unsigned C = 0; C < 4; ++C) {
        // Too many syllables for byte tables: the packed entries are gathered, and each letter is
        // shifted down from them by 0, 8 or 16 bits.
        Entry[C] = _mm512_i32gather_epi32(Index[C], T.Syllables, 4);
        Also |= uint64_t{_mm512_test_epi32_mask(Entry[C], _mm512_set1_epi32(I32(AlsoBit)))}
                << (16 * C);
    }
    const uint64_t Take = TakeBits(Also, Starts, Take0);
    for (unsigned C = 0; C < 4; ++C) {
        __m512i Shift = _mm512_mask_mov_epi32(
            _mm512_set1_epi32(8), static_cast<__mmask16>(Take >> (16 * C)), _mm512_setzero_si512());
        Shift = _mm512_mask_mov_epi32(Shift, static_cast<__mmask16>(Starts >> (16 * C)),
                                      _mm512_set1_epi32(16));
        __m512i Letter = _mm512_srlv_epi32(Entry[C], Shift);
        Letter = _mm512_mask_mov_epi32(Letter, static_cast<__mmask16>(Newlines >> (16 * C)),
                                       _mm512_set1_epi32('\n'));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 16 * C), _mm512_cvtepi32_epi8(Letter));
    }
    return {Also, Take};
}

TARABAR_AVX512 inline __attribute__((always_inline)) TGroupBits
Group512(const TAvx512Tables& R, uint32_t Base, uint64_t Newlines, uint64_t Starts, bool Take0,
         bool Ranged, char* Out) {
    const TWordEngine::TTables& T = R.T;
    const __m512i Twice =
        _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    // Entry J has the bits below J set, so the count of Mask & Below is the number of breaks
    // before lane J. Counting here replaces the table of TLaneDraws, which would need 65,536 rows
    // for sixteen lanes. A "\n" at byte 2 gives lane 5 the index 11 - 2 = 9, or 10 in a range.
    const __m512i Below = _mm512_setr_epi32(0, 1, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095,
                                            8191, 16383, 32767);
    const unsigned EndedCost = Ranged ? 1 : 2;
    __m512i Index[4];
    unsigned Ended = 0;
    for (unsigned C = 0; C < 4; ++C) {
        const unsigned Mask = static_cast<unsigned>(Newlines >> (16 * C)) & 0xFFFF;
        const unsigned Drawn = 32 * C - EndedCost * Ended;
        const uint32_t ChunkBase = T.JumpA[Drawn] * Base + T.JumpC[Drawn];
        __m512i Idx = Twice; // 2J + 1, less the cost of the "\n" before J
        if (Mask != 0) {
            __m512i Before =
                _mm512_popcnt_epi32(_mm512_and_si512(_mm512_set1_epi32(I32(Mask)), Below));
            Idx = _mm512_sub_epi32(Idx, Ranged ? Before : _mm512_slli_epi32(Before, 1));
        }
        const __m512i Line =
            _mm512_add_epi32(_mm512_mullo_epi32(_mm512_permutex2var_epi32(R.A0, Idx, R.A1),
                                                _mm512_set1_epi32(I32(ChunkBase))),
                             _mm512_permutex2var_epi32(R.C0, Idx, R.C1));
        Index[C] = SyllableOf512(R, Line);
        Ended += static_cast<unsigned>(std::popcount(Mask));
    }
    return Letters512(R, Index, Newlines, Starts, Take0, Out);
}

} // namespace

TARABAR_AVX512 TGroupBits GroupAvx512(const TWordEngine::TTables& T, uint32_t Base,
                                      uint64_t Newlines, uint64_t Starts, bool Take0, bool Ranged,
                                      char* Out) {
    const TAvx512Tables R(T);
    return Group512(R, Base, Newlines, Starts, Take0, Ranged, Out);
}

TARABAR_AVX512 void RunAvx512(const TWordEngine::TTables& T, TRun& Run, const uint64_t* Newlines,
                              size_t Groups, bool Ranged, char* Out) {
    const TAvx512Tables R(T);
    for (size_t I = 0; I < Groups; ++I) {
        const uint64_t Starts = StartsOf(Run, Newlines[I]);
        const TGroupBits Bits =
            Group512(R, Run.Base, Newlines[I], Starts, Take0Of(Run, Starts), Ranged, Out + 64 * I);
        PassGroup(T, Run, Newlines[I], Bits, Ranged);
    }
}

// Same contract as FlatAvx2: the lanes and both flags are updated in place, so consecutive calls
// continue one sequence. The syllables are worked out before the lanes step on by 128 draws.
TARABAR_AVX512 void FlatAvx512(const TWordEngine::TTables& T, uint32_t* Lines, bool& PrevTake,
                               bool& PrevAlso, const uint64_t* Starts, size_t Groups,
                               char* Letters) {
    const TAvx512Tables R(T);
    const __m512i StepA = _mm512_set1_epi32(I32(T.JumpA[128]));
    const __m512i StepC = _mm512_set1_epi32(I32(T.JumpC[128]));
    __m512i Lane[4];
    for (unsigned C = 0; C < 4; ++C)
        Lane[C] = _mm512_loadu_si512(Lines + 16 * C);
    for (size_t G = 0; G < Groups; ++G) {
        __m512i Index[4];
        for (unsigned C = 0; C < 4; ++C) {
            Index[C] = SyllableOf512(R, Lane[C]);
            Lane[C] = _mm512_add_epi32(_mm512_mullo_epi32(Lane[C], StepA), StepC);
        }
        const uint64_t S = Starts[G];
        const TGroupBits Bits =
            Letters512(R, Index, 0, S, (S & 1) || PrevAlso || !PrevTake, Letters + 64 * G);
        PrevTake = Bits.Take >> 63;
        PrevAlso = Bits.Also >> 63;
    }
    for (unsigned C = 0; C < 4; ++C)
        _mm512_storeu_si512(Lines + 16 * C, Lane[C]);
}

// Spreads letters in a row over the positions that are no line breaks, and answers how many were
// used up. With a "\n" at bit 5, letters 0 to 4 come first, then the break, then letter 5.
TARABAR_AVX512 size_t ExpandAvx512(const char* Letters, const uint64_t* Newlines, size_t Groups,
                                   char* Out) {
    const __m512i Newline = _mm512_set1_epi8('\n');
    const char* From = Letters;
    for (size_t G = 0; G < Groups; ++G) {
        const uint64_t Kept = ~Newlines[G];
        // A full 64 bytes are read from From even when breaks leave fewer to use, so that many
        // must be readable behind the place of the last group.
        _mm512_storeu_si512(Out + 64 * G,
                            _mm512_mask_expand_epi8(Newline, Kept, _mm512_loadu_si512(From)));
        From += std::popcount(Kept);
    }
    return static_cast<size_t>(From - Letters);
}

TARABAR_AVX512 size_t Utf8Avx512(const unsigned char* In, size_t Size, char* Out) {
    char* At = Out;
    size_t I = 0;
    for (; I + 32 <= Size; I += 32) {
        const __m256i Bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(In + I));
        const __mmask32 Upper =
            _mm256_cmpge_epu8_mask(Bytes, _mm256_set1_epi8(static_cast<char>(0x80))) &
            _mm256_cmplt_epu8_mask(Bytes, _mm256_set1_epi8(static_cast<char>(0xC0)));
        const __mmask32 Yo =
            _mm256_cmpeq_epi8_mask(Bytes, _mm256_set1_epi8(static_cast<char>(0xA8))) |
            _mm256_cmpeq_epi8_mask(Bytes, _mm256_set1_epi8(static_cast<char>(0xB8)));
        // As in Utf8Avx2, here for a block of 32: a single byte outside what the lanes encode
        // hands over the whole block.
        if ((Upper & ~Yo) != 0) {
            At += Utf8Portable(In + I, 32, At);
            continue;
        }
        const __m512i Wide = _mm512_cvtepu8_epi16(Bytes);
        __m512i Code = _mm512_add_epi16(Wide, _mm512_set1_epi16(0x350));
        Code = _mm512_mask_mov_epi16(Code, _mm512_cmpeq_epi16_mask(Wide, _mm512_set1_epi16(0xA8)),
                                     _mm512_set1_epi16(0x401));
        Code = _mm512_mask_mov_epi16(Code, _mm512_cmpeq_epi16_mask(Wide, _mm512_set1_epi16(0xB8)),
                                     _mm512_set1_epi16(0x451));
        const __m512i Lead = _mm512_or_si512(_mm512_srli_epi16(Code, 6), _mm512_set1_epi16(0xC0));
        const __m512i Tail = _mm512_or_si512(_mm512_and_si512(Code, _mm512_set1_epi16(0x3F)),
                                             _mm512_set1_epi16(0x80));
        const __mmask32 High = _mm512_cmpge_epu16_mask(Wide, _mm512_set1_epi16(0x80));
        const __m512i Forms =
            _mm512_mask_mov_epi16(Wide, High, _mm512_or_si512(Lead, _mm512_slli_epi16(Tail, 8)));
        // Two bits for each letter: the low byte is kept in all cases, the high one only for a
        // letter above 0x7F. Letter 3 in High lands on bit 7 of Keep.
        const uint64_t Keep = _pdep_u64(High, 0xAAAAAAAAAAAAAAAAu) | 0x5555555555555555u;
        // Stores 64 bytes while At moves by 32 to 64, so up to 32 surplus bytes lie behind the
        // text until the next store covers them. Out needs that much room at the end.
        _mm512_storeu_si512(At, _mm512_maskz_compress_epi8(Keep, Forms));
        At += std::popcount(Keep);
    }
    At += Utf8Portable(In + I, Size - I, At);
    return static_cast<size_t>(At - Out);
}

} // namespace tarabar::lanes

#endif
