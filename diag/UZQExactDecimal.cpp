#include "diag/UZQExactDecimal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace zq {

namespace {

// Full products of two limbs: the one extension the arithmetic below takes from the compiler
// (g++, clang and mingw-w64's g++ all have it).
__extension__ using TWide = unsigned __int128;

// A natural number as 64-bit limbs, least significant first, without leading zero limbs.
// Just what the rounding below needs; none of it is fast for huge numbers, which never
// arise here (some 40,000 bits at most).
class TNatural {
public:
    explicit TNatural(std::uint64_t Value = 0) {
        if (Value != 0)
            FLimbs.push_back(Value);
    }

    std::int64_t BitLength() const {
        if (FLimbs.empty())
            return 0;
        return 64 * static_cast<std::int64_t>(FLimbs.size() - 1) +
               (64 - std::countl_zero(FLimbs.back()));
    }

    // *this = *this * Factor + Addend.
    void MultiplyAdd(std::uint64_t Factor, std::uint64_t Addend) {
        std::uint64_t Carry = Addend;
        for (std::uint64_t& Limb : FLimbs) {
            const TWide Product = static_cast<TWide>(Limb) * Factor + Carry;
            Limb = static_cast<std::uint64_t>(Product);
            Carry = static_cast<std::uint64_t>(Product >> 64);
        }
        if (Carry != 0)
            FLimbs.push_back(Carry);
        Normalize();
    }

    // *this = *this * 5^Power.
    void MultiplyPow5(std::int64_t Power) {
        constexpr std::uint64_t Pow5_27 = 7450580596923828125u; // the largest below 2^64
        for (; Power >= 27; Power -= 27)
            MultiplyAdd(Pow5_27, 0);
        std::uint64_t Rest = 1;
        for (; Power > 0; --Power)
            Rest *= 5;
        MultiplyAdd(Rest, 0);
    }

    void ShiftLeft(std::int64_t Bits) {
        if (FLimbs.empty() || Bits <= 0)
            return;
        const auto Words = static_cast<std::size_t>(Bits / 64);
        const auto Rest = static_cast<unsigned>(Bits % 64);
        if (Rest != 0) {
            std::uint64_t Carry = 0;
            for (std::uint64_t& Limb : FLimbs) {
                const std::uint64_t Out = Limb >> (64 - Rest);
                Limb = (Limb << Rest) | Carry;
                Carry = Out;
            }
            if (Carry != 0)
                FLimbs.push_back(Carry);
        }
        FLimbs.insert(FLimbs.begin(), Words, 0);
    }

    void ShiftRightOne() {
        for (std::size_t I = 0; I < FLimbs.size(); ++I) {
            const std::uint64_t Next = I + 1 < FLimbs.size() ? FLimbs[I + 1] : 0;
            FLimbs[I] = (FLimbs[I] >> 1) | (Next << 63);
        }
        Normalize();
    }

    // *this -= Other, where Other <= *this.
    void Subtract(const TNatural& Other) {
        std::uint64_t Borrow = 0;
        for (std::size_t I = 0; I < FLimbs.size(); ++I) {
            const std::uint64_t Take = I < Other.FLimbs.size() ? Other.FLimbs[I] : 0;
            const std::uint64_t Before = FLimbs[I];
            FLimbs[I] = Before - Take - Borrow;
            Borrow = Before < Take || (Before == Take && Borrow != 0) ? 1 : 0;
        }
        Normalize();
    }

    friend int Compare(const TNatural& A, const TNatural& B) {
        if (A.FLimbs.size() != B.FLimbs.size())
            return A.FLimbs.size() < B.FLimbs.size() ? -1 : 1;
        for (std::size_t I = A.FLimbs.size(); I-- > 0;)
            if (A.FLimbs[I] != B.FLimbs[I])
                return A.FLimbs[I] < B.FLimbs[I] ? -1 : 1;
        return 0;
    }

private:
    void Normalize() {
        while (!FLimbs.empty() && FLimbs.back() == 0)
            FLimbs.pop_back();
    }

    std::vector<std::uint64_t> FLimbs;
};

TNatural FromDecimal(std::string_view Digits) {
    TNatural Value;
    while (!Digits.empty()) {
        const std::size_t Take = std::min<std::size_t>(Digits.size(), 19);
        std::uint64_t Chunk = 0;
        std::uint64_t Scale = 1;
        for (std::size_t I = 0; I < Take; ++I) {
            Chunk = Chunk * 10 + static_cast<std::uint64_t>(Digits[I] - '0');
            Scale *= 10;
        }
        Value.MultiplyAdd(Scale, Chunk);
        Digits.remove_prefix(Take);
    }
    return Value;
}

// Floor(Dividend / Divisor) when it is below 2^65, Dividend left holding the remainder;
// Above tells whether the quotient reached 2^64 (its bit 64, which is not in the result).
std::uint64_t DivideToSmallQuotient(TNatural& Dividend, const TNatural& Divisor, bool& Above) {
    TNatural Shifted = Divisor;
    Shifted.ShiftLeft(64);
    Above = false;
    std::uint64_t Quotient = 0;
    for (int Bit = 64; Bit >= 0; --Bit) {
        if (Compare(Shifted, Dividend) <= 0) {
            Dividend.Subtract(Shifted);
            if (Bit == 64)
                Above = true;
            else
                Quotient |= std::uint64_t{1} << Bit;
        }
        Shifted.ShiftRightOne();
    }
    return Quotient;
}

// The x87 format: 64-bit significands, the smallest subnormal 2^-16445, the largest finite
// value just below 2^16384.
constexpr std::int64_t MinExponent = -16445; // of the significand's last bit
constexpr std::int64_t ExponentBias = 16383;
constexpr std::uint16_t InfinityExponent = 32767;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

// Beyond these many significant digits the exact decimal expansion of no x87 value, nor of
// a midpoint between two neighbours, reaches (those of the subnormals have some 11,520).
constexpr std::size_t MaxSignificantDigits = 12000;

} // namespace

TX87Magnitude NearestX87(std::string_view Digits, std::int64_t Exponent10) {
    const auto First = Digits.find_first_not_of('0');
    if (First == std::string_view::npos)
        return {};
    Digits.remove_prefix(First);
    const auto Last = Digits.find_last_not_of('0');
    Exponent10 += static_cast<std::int64_t>(Digits.size() - Last - 1);
    Digits = Digits.substr(0, Last + 1);

    // Far outside the range the answer needs no arithmetic: 10^4933 is beyond the largest
    // value, 10^-4951 below half the smallest subnormal (about 1.82E-4951).
    const std::int64_t Magnitude = static_cast<std::int64_t>(Digits.size()) - 1 + Exponent10;
    if (Magnitude >= 4933)
        return {InfinityExponent, IntegerBit};
    if (Magnitude < -4951)
        return {};

    // A longer text only adds "a little more" to its first digits: a final 1 says it.
    std::string Kept;
    if (Digits.size() > MaxSignificantDigits) {
        Kept.assign(Digits.substr(0, MaxSignificantDigits)).push_back('1');
        Exponent10 += static_cast<std::int64_t>(Digits.size() - MaxSignificantDigits) - 1;
        Digits = Kept;
    }

    // The value is Numerator / Denominator * 2^Exponent10.
    TNatural Numerator = FromDecimal(Digits);
    TNatural Denominator(1);
    if (Exponent10 >= 0)
        Numerator.MultiplyPow5(Exponent10);
    else
        Denominator.MultiplyPow5(-Exponent10);

    // Numerator / Denominator lies in [2^(Bits - 1), 2^(Bits + 1)): with the significand's
    // last bit worth 2^Exponent2, the quotient below lands in [2^63, 2^65), or lower where
    // the smallest exponent holds it down.
    const std::int64_t Bits = Numerator.BitLength() - Denominator.BitLength();
    std::int64_t Exponent2 = std::max(Bits + Exponent10 - 64, MinExponent);
    for (;;) {
        TNatural Rest = Numerator;
        TNatural Divisor = Denominator;
        const std::int64_t Shift = Exponent10 - Exponent2;
        if (Shift >= 0)
            Rest.ShiftLeft(Shift);
        else
            Divisor.ShiftLeft(-Shift);
        bool Above = false;
        std::uint64_t Significand = DivideToSmallQuotient(Rest, Divisor, Above);
        if (Above) {
            ++Exponent2; // one bit too many
            continue;
        }
        Rest.ShiftLeft(1);
        const int Half = Compare(Rest, Divisor);
        if (Half > 0 || (Half == 0 && (Significand & 1) != 0)) {
            if (++Significand == 0) { // carried out of the 64 bits: 2^64
                Significand = IntegerBit;
                ++Exponent2;
            }
        }
        if (Significand == 0)
            return {};
        if ((Significand & IntegerBit) == 0)
            return {0, Significand}; // a subnormal: Exponent2 is the smallest
        const std::int64_t Biased = Exponent2 + 63 + ExponentBias;
        if (Biased >= InfinityExponent)
            return {InfinityExponent, IntegerBit};
        return {static_cast<std::uint16_t>(Biased), Significand};
    }
}

Extended ExtendedOf(const TX87Magnitude& Magnitude, bool Negative) {
    Extended Value = 0;
    if (Magnitude.BiasedExponent == InfinityExponent)
        Value = HUGE_VALL;
    else if (Magnitude.Significand != 0)
        Value = std::ldexp(static_cast<Extended>(Magnitude.Significand),
                           Magnitude.BiasedExponent == 0
                               ? static_cast<int>(MinExponent)
                               : Magnitude.BiasedExponent - static_cast<int>(ExponentBias) - 63);
    return Negative ? -Value : Value;
}

} // namespace zq
