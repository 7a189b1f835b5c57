// The word engine's x86-64 lanes: AVX2 (8 lanes of 32 bits) and AVX-512 (16 lanes), each
// function compiled for its own instruction set and called only where the processor has it
// (SimdPathRuns), so the rest of the program keeps the baseline instruction set.
#include "generator/WordLanes.h"

#ifdef TARABAR_X86_LANES

// g++ 12 warns of the placeholder that its own AVX-512 headers leave undefined on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <array>
#include <bit>

namespace tarabar::lanes {

namespace {

constexpr int I32(uint32_t V) {
    return static_cast<int>(V);
}

// Lane J of a group of Width reads the source this many draws behind its chunk's base, as
// one more than an index into the jump tables: 2J, less a draw for each "\n" before it
// (that byte draws nothing), plus one for the length draw that follows it in a range.
template <unsigned Width> struct TLaneDraws {
    std::array<std::array<uint8_t, Width>, (1u << Width)> Index[2];
    TLaneDraws() {
        for (unsigned Ranged = 0; Ranged < 2; ++Ranged)
            for (unsigned Mask = 0; Mask < (1u << Width); ++Mask)
                for (unsigned J = 0; J < Width; ++J) {
                    const auto Before = static_cast<unsigned>(std::popcount(Mask & ((1u << J) - 1)));
                    Index[Ranged][Mask][J] =
                        static_cast<uint8_t>(2 * (J - Before) + Ranged * Before + 1);
                }
    }
};

// ---- AVX2 ------------------------------------------------------------------------------

#define TARABAR_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))

TARABAR_AVX2 inline __m256i MulHi8(__m256i X, __m256i N) {
    const __m256i Even = _mm256_mul_epu32(X, N);
    const __m256i Odd = _mm256_mul_epu32(_mm256_srli_epi64(X, 32), _mm256_srli_epi64(N, 32));
    return _mm256_blend_epi32(_mm256_srli_epi64(Even, 32), Odd, 0xAA);
}

// 16 entries of a table by index 0..15: two permutes and a choice between them.
TARABAR_AVX2 inline __m256i Lookup16(__m256i Low, __m256i High, __m256i Index) {
    const __m256i FromLow = _mm256_permutevar8x32_epi32(Low, Index);
    const __m256i FromHigh = _mm256_permutevar8x32_epi32(High, Index);
    return _mm256_blendv_epi8(FromLow, FromHigh, _mm256_cmpgt_epi32(Index, _mm256_set1_epi32(7)));
}

// Each bit of the low 8 of Bits as a lane of all ones or zeros.
TARABAR_AVX2 inline __m256i LaneMask8(uint64_t Bits) {
    const __m256i Bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(I32(Bits & 0xFF)), Bit), Bit);
}

} // namespace

TARABAR_AVX2 TGroupBits GroupAvx2(const TWordEngine::TTables& T, uint32_t Base, uint64_t Newlines,
                                  uint64_t Starts, bool Take0, bool Ranged, char* Out) {
    static const TLaneDraws<8> Draws;
    const auto& Index = Draws.Index[Ranged];
    const auto* JumpA = reinterpret_cast<const __m256i*>(T.JumpA);
    const auto* JumpC = reinterpret_cast<const __m256i*>(T.JumpC);
    const __m256i A0 = _mm256_loadu_si256(JumpA), A1 = _mm256_loadu_si256(JumpA + 1);
    const __m256i C0 = _mm256_loadu_si256(JumpC), C1 = _mm256_loadu_si256(JumpC + 1);
    const __m256i Lines = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(T.LineInfo));
    const __m256i LineCount = _mm256_set1_epi32(I32(T.LineCount));
    const __m256i Mul = _mm256_set1_epi32(I32(Multiplier));
    const __m256i One = _mm256_set1_epi32(1);
    const __m256i Low16 = _mm256_set1_epi32(0xFFFF);
    const auto* LineInfo = reinterpret_cast<const int*>(T.LineInfo);
    const auto* Syllables = reinterpret_cast<const int*>(T.Syllables);
    const unsigned EndedCost = Ranged ? 1 : 2;

    __m256i Entry[8];
    uint64_t Also = 0;
    unsigned Ended = 0; // "\n" bytes before the chunk
    for (unsigned C = 0; C < 8; ++C) {
        const unsigned Mask = static_cast<unsigned>(Newlines >> (8 * C)) & 0xFF;
        const unsigned Drawn = 16 * C - EndedCost * Ended;
        const uint32_t ChunkBase = T.JumpA[Drawn] * Base + T.JumpC[Drawn];
        const __m256i Idx = _mm256_cvtepu8_epi32(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Index[Mask].data())));
        const __m256i Line = _mm256_add_epi32(
            _mm256_mullo_epi32(Lookup16(A0, A1, Idx), _mm256_set1_epi32(I32(ChunkBase))),
            Lookup16(C0, C1, Idx));
        const __m256i Field = _mm256_add_epi32(_mm256_mullo_epi32(Line, Mul), One);
        const __m256i L = MulHi8(Line, LineCount);
        const __m256i Info = T.LineCount <= 8 ? _mm256_permutevar8x32_epi32(Lines, L)
                                              : _mm256_i32gather_epi32(LineInfo, L, 4);
        const __m256i K = MulHi8(Field, _mm256_and_si256(Info, Low16));
        const __m256i E =
            _mm256_i32gather_epi32(Syllables, _mm256_add_epi32(_mm256_srli_epi32(Info, 16), K), 4);
        Entry[C] = E;
        Also |= uint64_t(static_cast<unsigned>(
                    _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(E, 7)))))
                << (8 * C);
        Ended += static_cast<unsigned>(std::popcount(Mask));
    }
    const uint64_t Take = TakeBits(Also, Starts, Take0);
    const __m256i Eight = _mm256_set1_epi32(8);
    const __m256i Sixteen = _mm256_set1_epi32(16);
    const __m256i Newline = _mm256_set1_epi32('\n');
    const __m256i LowBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                              -1, -1, 0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1,
                                              -1, -1, -1, -1);
    const __m256i Halves = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
    for (unsigned C = 0; C < 8; ++C) {
        __m256i Shift = _mm256_andnot_si256(LaneMask8(Take >> (8 * C)), Eight);
        Shift = _mm256_blendv_epi8(Shift, Sixteen, LaneMask8(Starts >> (8 * C)));
        __m256i Letter = _mm256_srlv_epi32(Entry[C], Shift);
        Letter = _mm256_blendv_epi8(Letter, Newline, LaneMask8(Newlines >> (8 * C)));
        const __m256i Packed =
            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(Letter, LowBytes), Halves);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Out + 8 * C), _mm256_castsi256_si128(Packed));
    }
    return {Also, Take};
}

namespace {

// For the 8 bytes of a half: which to keep of each letter's two (the lead byte always, the
// second only for a letter above 0x7F), packed to the front.
struct TUtf8Shuffles {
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
    __m256i Code = _mm256_add_epi16(Wide, _mm256_set1_epi16(0x350));
    Code = _mm256_blendv_epi8(Code, _mm256_set1_epi16(0x401),
                              _mm256_cmpeq_epi16(Wide, _mm256_set1_epi16(0xA8)));
    Code = _mm256_blendv_epi8(Code, _mm256_set1_epi16(0x451),
                              _mm256_cmpeq_epi16(Wide, _mm256_set1_epi16(0xB8)));
    const __m256i Lead = _mm256_or_si256(_mm256_srli_epi16(Code, 6), _mm256_set1_epi16(0xC0));
    const __m256i Tail = _mm256_or_si256(_mm256_and_si256(Code, _mm256_set1_epi16(0x3F)),
                                         _mm256_set1_epi16(0x80));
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
        const __m128i Upper =
            _mm_cmpeq_epi8(_mm_min_epu8(FromHigh, _mm_set1_epi8(0x3F)), FromHigh); // 0x80..0xBF
        const __m128i Yo = _mm_or_si128(_mm_cmpeq_epi8(Bytes, _mm_set1_epi8(static_cast<char>(0xA8))),
                                        _mm_cmpeq_epi8(Bytes, _mm_set1_epi8(static_cast<char>(0xB8))));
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
            const __m128i Part = Half ? _mm256_extracti128_si256(Forms, 1) : _mm256_castsi256_si128(Forms);
            const __m128i Order = _mm_load_si128(reinterpret_cast<const __m128i*>(Shuffles.Order[Mask].data()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(At), _mm_shuffle_epi8(Part, Order));
            At += 8 + std::popcount(Mask);
        }
    }
    At += Utf8Portable(In + I, Size - I, At);
    return static_cast<size_t>(At - Out);
}

// ---- AVX-512 ---------------------------------------------------------------------------

#define TARABAR_AVX512                                                                          \
    __attribute__((target("avx2,bmi,bmi2,popcnt,avx512f,avx512bw,avx512dq,avx512vl,"           \
                          "avx512vbmi,avx512vbmi2,avx512vpopcntdq")))

namespace {

TARABAR_AVX512 inline __m512i MulHi16(__m512i X, __m512i N) {
    const __m512i Even = _mm512_mul_epu32(X, N);
    const __m512i Odd = _mm512_mul_epu32(_mm512_srli_epi64(X, 32), _mm512_srli_epi64(N, 32));
    return _mm512_mask_blend_epi32(0xAAAA, _mm512_srli_epi64(Even, 32), Odd);
}

// Byte J of a table of 256 bytes (four registers) at index byte J of Index.
TARABAR_AVX512 inline __m512i Bytes256(const uint8_t* Table, __m512i Index) {
    const __m512i Low = _mm512_permutex2var_epi8(_mm512_loadu_si512(Table), Index,
                                                 _mm512_loadu_si512(Table + 64));
    const __m512i High = _mm512_permutex2var_epi8(_mm512_loadu_si512(Table + 128), Index,
                                                  _mm512_loadu_si512(Table + 192));
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(Index), Low, High);
}

} // namespace

TARABAR_AVX512 TGroupBits GroupAvx512(const TWordEngine::TTables& T, uint32_t Base,
                                      uint64_t Newlines, uint64_t Starts, bool Take0,
                                      bool Ranged, char* Out) {
    const __m512i A0 = _mm512_loadu_si512(T.JumpA), A1 = _mm512_loadu_si512(T.JumpA + 16);
    const __m512i C0 = _mm512_loadu_si512(T.JumpC), C1 = _mm512_loadu_si512(T.JumpC + 16);
    const __m512i Lines0 = _mm512_loadu_si512(T.LineInfo);
    const __m512i Lines1 = _mm512_loadu_si512(T.LineInfo + 16);
    const __m512i LineCount = _mm512_set1_epi32(I32(T.LineCount));
    const __m512i Mul = _mm512_set1_epi32(I32(Multiplier));
    const __m512i One = _mm512_set1_epi32(1);
    const __m512i Low16 = _mm512_set1_epi32(0xFFFF);
    const __m512i Twice = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    const __m512i Below = _mm512_setr_epi32(0, 1, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095,
                                            8191, 16383, 32767);
    const unsigned EndedCost = Ranged ? 1 : 2;

    __m512i Index[4];
    unsigned Ended = 0;
    for (unsigned C = 0; C < 4; ++C) {
        const unsigned Mask = static_cast<unsigned>(Newlines >> (16 * C)) & 0xFFFF;
        const unsigned Drawn = 32 * C - EndedCost * Ended;
        const uint32_t ChunkBase = T.JumpA[Drawn] * Base + T.JumpC[Drawn];
        __m512i Before = _mm512_popcnt_epi32(_mm512_and_si512(_mm512_set1_epi32(I32(Mask)), Below));
        if (!Ranged)
            Before = _mm512_slli_epi32(Before, 1);
        const __m512i Idx = _mm512_sub_epi32(Twice, Before); // 2J + 1 - cost of the "\n" before
        const __m512i Line =
            _mm512_add_epi32(_mm512_mullo_epi32(_mm512_permutex2var_epi32(A0, Idx, A1),
                                                _mm512_set1_epi32(I32(ChunkBase))),
                             _mm512_permutex2var_epi32(C0, Idx, C1));
        const __m512i Field = _mm512_add_epi32(_mm512_mullo_epi32(Line, Mul), One);
        const __m512i L = MulHi16(Line, LineCount);
        const __m512i Info = T.LineCount <= 32 ? _mm512_permutex2var_epi32(Lines0, L, Lines1)
                                               : _mm512_i32gather_epi32(L, T.LineInfo, 4);
        const __m512i K = MulHi16(Field, _mm512_and_si512(Info, Low16));
        Index[C] = _mm512_add_epi32(_mm512_srli_epi32(Info, 16), K);
        Ended += static_cast<unsigned>(std::popcount(Mask));
    }
    const __m512i Newline = _mm512_set1_epi8('\n');
    if (T.SyllableBytes != nullptr) {
        // At most 256 syllables: every letter from byte tables, 64 at once.
        __m512i I8 = _mm512_castsi128_si512(_mm512_cvtepi32_epi8(Index[0]));
        I8 = _mm512_inserti32x4(I8, _mm512_cvtepi32_epi8(Index[1]), 1);
        I8 = _mm512_inserti32x4(I8, _mm512_cvtepi32_epi8(Index[2]), 2);
        I8 = _mm512_inserti32x4(I8, _mm512_cvtepi32_epi8(Index[3]), 3);
        const uint64_t Also = _mm512_movepi8_mask(Bytes256(T.SyllableBytes + 768, I8));
        const uint64_t Take = TakeBits(Also, Starts, Take0);
        __m512i Letter = _mm512_mask_blend_epi8(Take, Bytes256(T.SyllableBytes + 256, I8),
                                                Bytes256(T.SyllableBytes, I8));
        Letter = _mm512_mask_blend_epi8(Starts, Letter, Bytes256(T.SyllableBytes + 512, I8));
        Letter = _mm512_mask_blend_epi8(Newlines, Letter, Newline);
        _mm512_storeu_si512(Out, Letter);
        return {Also, Take};
    }
    __m512i Entry[4];
    uint64_t Also = 0;
    for (unsigned C = 0; C < 4; ++C) {
        Entry[C] = _mm512_i32gather_epi32(Index[C], T.Syllables, 4);
        Also |= uint64_t{_mm512_test_epi32_mask(Entry[C], _mm512_set1_epi32(I32(AlsoBit)))}
                << (16 * C);
    }
    const uint64_t Take = TakeBits(Also, Starts, Take0);
    for (unsigned C = 0; C < 4; ++C) {
        __m512i Shift = _mm512_mask_mov_epi32(_mm512_set1_epi32(8),
                                              static_cast<__mmask16>(Take >> (16 * C)),
                                              _mm512_setzero_si512());
        Shift = _mm512_mask_mov_epi32(Shift, static_cast<__mmask16>(Starts >> (16 * C)),
                                      _mm512_set1_epi32(16));
        __m512i Letter = _mm512_srlv_epi32(Entry[C], Shift);
        Letter = _mm512_mask_mov_epi32(Letter, static_cast<__mmask16>(Newlines >> (16 * C)),
                                       _mm512_set1_epi32('\n'));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 16 * C), _mm512_cvtepi32_epi8(Letter));
    }
    return {Also, Take};
}

TARABAR_AVX512 size_t Utf8Avx512(const unsigned char* In, size_t Size, char* Out) {
    char* At = Out;
    size_t I = 0;
    for (; I + 32 <= Size; I += 32) {
        const __m256i Bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(In + I));
        const __mmask32 Upper =
            _mm256_cmpge_epu8_mask(Bytes, _mm256_set1_epi8(static_cast<char>(0x80))) &
            _mm256_cmplt_epu8_mask(Bytes, _mm256_set1_epi8(static_cast<char>(0xC0)));
        const __mmask32 Yo = _mm256_cmpeq_epi8_mask(Bytes, _mm256_set1_epi8(static_cast<char>(0xA8))) |
                             _mm256_cmpeq_epi8_mask(Bytes, _mm256_set1_epi8(static_cast<char>(0xB8)));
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
        const uint64_t Keep = _pdep_u64(High, 0xAAAAAAAAAAAAAAAAu) | 0x5555555555555555u;
        _mm512_storeu_si512(At, _mm512_maskz_compress_epi8(Keep, Forms));
        At += std::popcount(Keep);
    }
    At += Utf8Portable(In + I, Size - I, At);
    return static_cast<size_t>(At - Out);
}

} // namespace tarabar::lanes

#endif
