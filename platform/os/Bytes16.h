// Sixteen bytes of text looked at together, for readers that scan much text: each question
// answers with a mask whose bit I stands for byte I. SSE2 where the processor has it (every
// x86-64), operations on two 64-bit words elsewhere; the answers are the same.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

class TBytes16 {
public:
    // Reads the 16 bytes at Bytes.
    explicit TBytes16(const char* Bytes) {
#if defined(__SSE2__)
        FBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes));
#else
        std::memcpy(FWords, Bytes, sizeof FWords);
        if constexpr (std::endian::native != std::endian::little) {
            FWords[0] = __builtin_bswap64(FWords[0]);
            FWords[1] = __builtin_bswap64(FWords[1]);
        }
#endif
    }

    // The bytes with Bits set in each (Bits 0x20 folds ASCII capitals onto small letters).
    TBytes16 WithBits(std::uint8_t Bits) const {
        TBytes16 Result = *this;
#if defined(__SSE2__)
        Result.FBytes = _mm_or_si128(FBytes, _mm_set1_epi8(static_cast<char>(Bits)));
#else
        for (std::uint64_t& Word : Result.FWords)
            Word |= Ones * Bits;
#endif
        return Result;
    }

    // The bytes equal to C.
    std::uint32_t Equal(char C) const {
#if defined(__SSE2__)
        return Mask(_mm_cmpeq_epi8(FBytes, _mm_set1_epi8(C)));
#else
        return Mask([C](std::uint64_t W) {
            const std::uint64_t X = W ^ (Ones * static_cast<std::uint8_t>(C));
            return ~(((X & ~Highs) + ~Highs) | X | ~Highs);
        });
#endif
    }

    // The bytes from Lo to Hi, as unsigned values, with Lo <= Hi <= 0x7F.
    std::uint32_t Within(char Lo, char Hi) const {
#if defined(__SSE2__)
        const __m128i Offset = _mm_sub_epi8(FBytes, _mm_set1_epi8(Lo));
        const __m128i Span = _mm_set1_epi8(static_cast<char>(Hi - Lo));
        return Mask(_mm_cmpeq_epi8(_mm_min_epu8(Offset, Span), Offset));
#else
        return Mask([Lo, Hi](std::uint64_t W) {
            // Within bytes of 0x7F or less the high bit of X + 0x80 - Lo tells X >= Lo, that of
            // X + 0x7F - Hi tells X > Hi, and no sum carries into the next byte.
            const std::uint64_t X = W & ~Highs;
            const auto L = static_cast<std::uint8_t>(Lo), H = static_cast<std::uint8_t>(Hi);
            return (X + Ones * (0x80u - L)) & ~(X + Ones * (0x7Fu - H)) & ~W & Highs;
        });
#endif
    }

private:
#if defined(__SSE2__)
    static std::uint32_t Mask(__m128i Answer) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(Answer));
    }
    __m128i FBytes;
#else
    static constexpr std::uint64_t Ones = 0x0101010101010101u;
    static constexpr std::uint64_t Highs = 0x8080808080808080u;
    // Answer gives 0x80 in each byte of a word that answers; one bit a byte, the first
    // byte's lowest.
    template <typename TAnswer> std::uint32_t Mask(TAnswer Answer) const {
        const auto Bits = [](std::uint64_t M) {
            return static_cast<std::uint32_t>(((M >> 7) * 0x0102040810204080u) >> 56);
        };
        return Bits(Answer(FWords[0])) | Bits(Answer(FWords[1])) << 8;
    }
    std::uint64_t FWords[2];
#endif
};

} // namespace platform
