// The x87 80-bit value nearest to a decimal number, found with exact integer arithmetic of
// our own: the C libraries' readers round some values below the smallest normal Extended
// twice (glibc 2.36's strtold gives 2^62 * 2^-16445 for the exact text of
// (2^62 + 3/4) * 2^-16445), and mingw-w64's reads through a double. The result is the
// format's own fields, whatever the host's long double is; only ExtendedOf turns them into
// one.
#pragma once

#include <cstdint>
#include <string_view>

#include "diag/UZQUtils.h" // Extended

namespace zq {

// An x87 extended value without its sign: the 15-bit biased exponent (0 for zero and the
// subnormals, 32767 for infinity) and the 64-bit significand with its explicit integer bit.
struct TX87Magnitude {
    std::uint16_t BiasedExponent = 0;
    std::uint64_t Significand = 0;
    friend bool operator==(const TX87Magnitude&, const TX87Magnitude&) = default;
};

// The magnitude nearest to Digits * 10^Exponent10, ties to even: a normal value, a
// subnormal one, zero below half the smallest subnormal, infinity beyond the largest
// value. Digits are "0".."9" only (leading and trailing zeros allowed, none at all is
// zero). Exact for any number of digits: beyond the 12,000th significant one they only
// tell whether the rest is zero, which is all that the rounding can depend on. Meant for
// the values near and below the smallest normal one: the work grows with the distance of
// the exponent from zero.
TX87Magnitude NearestX87(std::string_view Digits, std::int64_t Exponent10);

// The host's Extended of that magnitude, exactly (a long double of the x87 format, or
// binary128, holds every such value).
Extended ExtendedOf(const TX87Magnitude& Magnitude, bool Negative);

} // namespace zq
