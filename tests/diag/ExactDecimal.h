// The Extended nearest to a decimal text, computed with exact integer arithmetic: a
// reference for the float readers that shares nothing with the routines they call.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A natural number of any size: 32-bit limbs, least significant first, no leading zeros.
class BigNat {
public:
    explicit BigNat(std::uint64_t Value = 0) {
        for (; Value != 0; Value >>= 32)
            FLimbs.push_back(static_cast<std::uint32_t>(Value));
    }
    // The decimal digits of Digits ("0".."9" only).
    static BigNat FromDecimal(std::string_view Digits) {
        BigNat N;
        for (const char C : Digits) {
            N.MulAdd(10, static_cast<std::uint32_t>(C - '0'));
        }
        return N;
    }
    static BigNat Pow5(std::uint64_t K) {
        BigNat N(1);
        for (; K >= 13; K -= 13)
            N.MulAdd(1220703125u, 0); // 5^13
        for (; K > 0; --K)
            N.MulAdd(5, 0);
        return N;
    }

    bool IsZero() const { return FLimbs.empty(); }
    std::uint64_t BitLength() const {
        if (FLimbs.empty())
            return 0;
        std::uint64_t Bits = 32 * (FLimbs.size() - 1);
        for (std::uint32_t Top = FLimbs.back(); Top != 0; Top >>= 1)
            ++Bits;
        return Bits;
    }

    // *this = *this * M + A.
    void MulAdd(std::uint32_t M, std::uint32_t A) {
        std::uint64_t Carry = A;
        for (std::uint32_t& L : FLimbs) {
            const std::uint64_t V = std::uint64_t{L} * M + Carry;
            L = static_cast<std::uint32_t>(V);
            Carry = V >> 32;
        }
        if (Carry != 0)
            FLimbs.push_back(static_cast<std::uint32_t>(Carry));
        Trim();
    }
    // *this = *this / D; the remainder.
    std::uint32_t DivSmall(std::uint32_t D) {
        std::uint64_t Rest = 0;
        for (auto L = FLimbs.rbegin(); L != FLimbs.rend(); ++L) {
            const std::uint64_t V = (Rest << 32) | *L;
            *L = static_cast<std::uint32_t>(V / D);
            Rest = V % D;
        }
        Trim();
        return static_cast<std::uint32_t>(Rest);
    }
    BigNat& operator*=(const BigNat& B) {
        std::vector<std::uint32_t> Out(FLimbs.size() + B.FLimbs.size(), 0);
        for (std::size_t I = 0; I < FLimbs.size(); ++I) {
            std::uint64_t Carry = 0;
            for (std::size_t J = 0; J < B.FLimbs.size(); ++J) {
                const std::uint64_t V = std::uint64_t{FLimbs[I]} * B.FLimbs[J] + Out[I + J] + Carry;
                Out[I + J] = static_cast<std::uint32_t>(V);
                Carry = V >> 32;
            }
            Out[I + B.FLimbs.size()] = static_cast<std::uint32_t>(Carry);
        }
        FLimbs = std::move(Out);
        Trim();
        return *this;
    }
    BigNat& operator<<=(std::uint64_t Bits) {
        if (FLimbs.empty() || Bits == 0)
            return *this;
        const std::size_t Words = Bits / 32;
        const unsigned Rest = static_cast<unsigned>(Bits % 32);
        FLimbs.insert(FLimbs.begin(), Words, 0);
        if (Rest != 0) {
            std::uint32_t Carry = 0;
            for (std::size_t I = Words; I < FLimbs.size(); ++I) {
                const std::uint32_t L = FLimbs[I];
                FLimbs[I] = (L << Rest) | Carry;
                Carry = L >> (32 - Rest);
            }
            if (Carry != 0)
                FLimbs.push_back(Carry);
        }
        return *this;
    }
    void ShiftRightOne() {
        for (std::size_t I = 0; I < FLimbs.size(); ++I)
            FLimbs[I] = (FLimbs[I] >> 1) | (I + 1 < FLimbs.size() ? FLimbs[I + 1] << 31 : 0);
        Trim();
    }
    // *this -= B, with B <= *this.
    void Subtract(const BigNat& B) {
        std::int64_t Borrow = 0;
        for (std::size_t I = 0; I < FLimbs.size(); ++I) {
            std::int64_t V = std::int64_t{FLimbs[I]} - Borrow -
                             (I < B.FLimbs.size() ? std::int64_t{B.FLimbs[I]} : 0);
            Borrow = V < 0 ? 1 : 0;
            FLimbs[I] = static_cast<std::uint32_t>(V + (Borrow << 32));
        }
        Trim();
    }
    friend int Compare(const BigNat& A, const BigNat& B) {
        if (A.FLimbs.size() != B.FLimbs.size())
            return A.FLimbs.size() < B.FLimbs.size() ? -1 : 1;
        for (std::size_t I = A.FLimbs.size(); I-- > 0;)
            if (A.FLimbs[I] != B.FLimbs[I])
                return A.FLimbs[I] < B.FLimbs[I] ? -1 : 1;
        return 0;
    }
    std::string ToDecimal() const {
        if (FLimbs.empty())
            return "0";
        BigNat N = *this;
        std::string Reversed;
        while (!N.IsZero()) {
            std::uint32_t Chunk = N.DivSmall(1'000'000'000u);
            for (int I = 0; I < 9 && (Chunk != 0 || !N.IsZero()); ++I, Chunk /= 10)
                Reversed.push_back(static_cast<char>('0' + Chunk % 10));
        }
        return std::string(Reversed.rbegin(), Reversed.rend());
    }

private:
    void Trim() {
        while (!FLimbs.empty() && FLimbs.back() == 0)
            FLimbs.pop_back();
    }
    std::vector<std::uint32_t> FLimbs;
};

// The smallest binary exponent of an Extended: the smallest subnormal is 2^MinExponent.
inline constexpr std::int64_t ExtendedMinExponent = -16445;

// Floor(Num / Den) when it is below 2^65 (Top its bit 64), and the remainder left in Num.
inline std::uint64_t DivideSmallQuotient(BigNat& Num, const BigNat& Den, bool& Top) {
    BigNat Shifted = Den;
    Shifted <<= 64;
    Top = false;
    std::uint64_t Q = 0;
    for (int Bit = 64; Bit >= 0; --Bit) {
        if (Compare(Shifted, Num) <= 0) {
            Num.Subtract(Shifted);
            if (Bit == 64)
                Top = true;
            else
                Q |= std::uint64_t{1} << Bit;
        }
        Shifted.ShiftRightOne();
    }
    return Q;
}

// The Extended nearest to Digits x 10^Exp10 (ties to even), for a value within the
// Extended range: a 64-bit significand, or a subnormal one below 2^-16382.
inline long double NearestExtended(std::string_view Digits, std::int64_t Exp10) {
    const BigNat N = BigNat::FromDecimal(Digits);
    if (N.IsZero())
        return 0.0L;
    // Value = Num / Den * 2^Exp10.
    BigNat Num = N;
    BigNat Den(1);
    if (Exp10 >= 0)
        Num *= BigNat::Pow5(static_cast<std::uint64_t>(Exp10));
    else
        Den = BigNat::Pow5(static_cast<std::uint64_t>(-Exp10));
    const auto Magnitude =
        static_cast<std::int64_t>(Num.BitLength()) - static_cast<std::int64_t>(Den.BitLength());
    // Q = floor(Num * 2^Shift / Den) lands in [2^63, 2^65); the value is Q * 2^(Exp10 - Shift).
    for (std::int64_t Shift = 64 - Magnitude;; --Shift) {
        std::int64_t Exponent = Exp10 - Shift;
        if (Exponent < ExtendedMinExponent) {
            Exponent = ExtendedMinExponent;
            Shift = Exp10 - Exponent;
        }
        BigNat Rest = Num;
        BigNat By = Den;
        if (Shift >= 0)
            Rest <<= static_cast<std::uint64_t>(Shift);
        else
            By <<= static_cast<std::uint64_t>(-Shift);
        bool Top = false;
        std::uint64_t Q = DivideSmallQuotient(Rest, By, Top);
        if (Top)
            continue; // one bit too many: one less shift
        Rest <<= 1;
        const int Half = Compare(Rest, By);
        if (Half > 0 || (Half == 0 && (Q & 1) != 0)) {
            if (++Q == 0) // carried out of 64 bits: 2^64
                return std::ldexp(1.0L, static_cast<int>(Exponent + 64));
        }
        return std::ldexp(static_cast<long double>(Q), static_cast<int>(Exponent));
    }
}

// NearestExtended of a text in the float read form without blanks: an optional sign,
// digits with an optional "." and fraction, an optional exponent.
inline long double NearestExtended(std::string_view Text) {
    bool Negative = false;
    if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) {
        Negative = Text.front() == '-';
        Text.remove_prefix(1);
    }
    std::string Digits;
    std::int64_t Exp10 = 0;
    bool Fraction = false;
    std::size_t I = 0;
    for (; I < Text.size() && Text[I] != 'E' && Text[I] != 'e'; ++I) {
        if (Text[I] == '.') {
            Fraction = true;
            continue;
        }
        Digits.push_back(Text[I]);
        if (Fraction)
            --Exp10;
    }
    if (I < Text.size())
        Exp10 += std::stoll(std::string(Text.substr(I + 1)));
    const long double Value = NearestExtended(Digits, Exp10);
    return Negative ? -Value : Value;
}

} // namespace testing_support
