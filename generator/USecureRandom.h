// Draws for words meant as passwords: the operating system's cryptographic source, reduced
// to a range without bias.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarabar {

// A draw in 0..N-1 from Next(), which returns uniform TWord values; TWide holds the product
// of two TWord values. Every value below N comes out equally often: of the 2^w values of
// Next(), the (2^w mod N) that would favour some results are drawn again (the
// multiply-and-shift reduction with rejection). N = 0 gives 0 after one
// call of Next().
template <class TWord, class TWide, class TNext> TWord UnbiasedBelow(TWord N, TNext&& Next) {
    constexpr int Bits = static_cast<int>(sizeof(TWord) * 8);
    TWide Product = static_cast<TWide>(static_cast<TWide>(Next()) * N);
    auto Low = static_cast<TWord>(Product);
    if (Low < N) {
        // (2^w - N) mod N: the number of values to refuse.
        const auto Refused = static_cast<TWord>(static_cast<TWord>(TWord(0) - N) % N);
        while (Low < Refused) {
            Product = static_cast<TWide>(static_cast<TWide>(Next()) * N);
            Low = static_cast<TWord>(Product);
        }
    }
    return static_cast<TWord>(Product >> Bits);
}

// Uniform draws from platform::FillSecureRandom, read a block at a time. Throws
// std::system_error when the source fails.
class TSecureRandom {
public:
    // Four fresh bytes as one uniform 32-bit value.
    uint32_t Next32();

    // A uniform value in 0..N-1 (UnbiasedBelow). N of 0 or 1 gives 0 and takes no bytes.
    uint32_t Below(uint32_t N) {
        if (N <= 1)
            return 0;
        return UnbiasedBelow<uint32_t, uint64_t>(N, [this] { return Next32(); });
    }

private:
    void Refill();

    std::array<unsigned char, 4096> FBuffer{};
    std::size_t FUsed = FBuffer.size();
};

} // namespace tarabar
