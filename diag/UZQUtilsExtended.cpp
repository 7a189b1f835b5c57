// The Extended's stored form and its rounding to the x87 format, for a long double that is
// the x87 format itself (x86-64) and for one that is IEEE binary128 (wasm32).
#include "diag/UZQUtils.h"

#include "platform/os/Cpp20.h"

#include <cstring>
#include <limits>

namespace zq {
namespace {

constexpr int LongDoubleDigits = std::numeric_limits<Extended>::digits;
static_assert(LongDoubleDigits == 64 || (LongDoubleDigits == 113 && sizeof(Extended) == 16),
              "Extended must be the x87 80-bit type or IEEE binary128");
constexpr bool Wider = LongDoubleDigits > 64;

// binary128 and the x87 format share the exponent bias and the subnormal threshold, so the
// x87 values are the binary128 ones whose 49 lowest bits are zero, the subnormals
// included: rounding to the x87 format is rounding the magnitude's bit pattern, as an
// integer, to a multiple of 2^49 (a carry into the exponent is the next binade, and into
// the top exponent, infinity).
__extension__ typedef unsigned __int128 U128;
constexpr int DroppedBits = 49;
constexpr U128 One = 1;
constexpr U128 DroppedMask = (One << DroppedBits) - 1;
constexpr U128 Half = One << (DroppedBits - 1);
constexpr U128 SignBit = One << 127;
constexpr U128 FractionMask = (One << 112) - 1;
constexpr unsigned TopExponent = 0x7FFF;

U128 BitsOf(Extended Value) {
    if constexpr (Wider)
        return platform::BitCast<U128>(Value);
    else
        return 0; // never asked: only where long double is binary128
}

Extended FromBits(U128 Bits) {
    if constexpr (Wider)
        return platform::BitCast<Extended>(Bits);
    else
        return 0;
}

unsigned ExponentOf(U128 Bits) {
    return static_cast<unsigned>(Bits >> 112) & TopExponent;
}

} // namespace

bool IsHalfwayBetweenExtendeds(Extended Value) {
    if constexpr (!Wider)
        return false;
    const U128 Bits = BitsOf(Value);
    return ExponentOf(Bits) != TopExponent && (Bits & DroppedMask) == Half;
}

Extended RoundToExtended(Extended Value, int Side) {
    if constexpr (!Wider)
        return Value;
    const U128 Bits = BitsOf(Value);
    if (ExponentOf(Bits) == TopExponent) // NaN or infinity
        return Value;
    const U128 Sign = Bits & SignBit;
    U128 Magnitude = Bits & ~SignBit;
    const U128 Dropped = Magnitude & DroppedMask;
    Magnitude -= Dropped;
    // Side is of the value; of the magnitude it is the other way for a negative one.
    const int MagnitudeSide = Sign != 0 ? -Side : Side;
    const bool Odd = ((Magnitude >> DroppedBits) & 1) != 0;
    if (Dropped > Half || (Dropped == Half && (MagnitudeSide > 0 || (MagnitudeSide == 0 && Odd))))
        Magnitude += One << DroppedBits;
    return FromBits(Sign | Magnitude);
}

ExtendedBytes ExtendedToBytes(Extended Value) {
    ExtendedBytes Bytes{};
    if constexpr (!Wider) {
        std::memcpy(Bytes.data(), &Value, ExtendedSize);
        return Bytes;
    }
    const U128 Bits = BitsOf(RoundToExtended(Value));
    const unsigned Exponent = ExponentOf(Bits);
    std::uint64_t Significand = static_cast<std::uint64_t>((Bits & FractionMask) >> DroppedBits);
    if (Exponent != 0)
        Significand |= std::uint64_t{1} << 63; // the explicit integer bit
    if (Exponent == TopExponent && Significand == std::uint64_t{1} << 63 &&
        (Bits & FractionMask) != 0)
        Significand |= std::uint64_t{1} << 62; // a NaN whose payload was all below: quiet
    const auto SignAndExponent =
        static_cast<std::uint16_t>((Bits & SignBit) != 0 ? 0x8000u | Exponent : Exponent);
    for (std::size_t I = 0; I < 8; ++I)
        Bytes[I] = static_cast<std::byte>(Significand >> (8 * I));
    Bytes[8] = static_cast<std::byte>(SignAndExponent & 0xFF);
    Bytes[9] = static_cast<std::byte>(SignAndExponent >> 8);
    return Bytes;
}

Extended ExtendedFromBytes(const void* Bytes) {
    if constexpr (!Wider) {
        Extended Value = 0; // the padding bytes stay zero
        std::memcpy(&Value, Bytes, ExtendedSize);
        return Value;
    }
    const auto* B = static_cast<const unsigned char*>(Bytes);
    std::uint64_t Significand = 0;
    for (std::size_t I = 0; I < 8; ++I)
        Significand |= std::uint64_t{B[I]} << (8 * I);
    const unsigned SignAndExponent = B[8] | (unsigned{B[9]} << 8);
    const U128 Sign = (SignAndExponent & 0x8000u) != 0 ? SignBit : 0;
    unsigned Exponent = SignAndExponent & TopExponent;
    const bool IntegerBit = (Significand >> 63) != 0;
    const U128 Fraction = static_cast<U128>(Significand & ~(std::uint64_t{1} << 63)) << DroppedBits;
    const U128 QuietNaN = (U128{TopExponent} << 112) | (One << 111);
    if (Exponent == 0 && IntegerBit)
        Exponent = 1; // a pseudo-denormal: the x87 takes it for 1.fraction * 2^-16382
    else if (Exponent != 0 && !IntegerBit)
        return FromBits(Sign | QuietNaN); // unnormal, pseudo-infinity, pseudo-NaN
    return FromBits(Sign | (U128{Exponent} << 112) | Fraction);
}

} // namespace zq
