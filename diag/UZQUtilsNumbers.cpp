// The number conversions of the utilities: the integer and float read forms, which
// report instead of throwing, and the one 23-character text form of floats.
#include "diag/UZQUtils.h"

#include "diag/UZQExactDecimal.h"
#include "diag/UZQGlobals.h"
#include "platform/os/FloatText.h"
#include "platform/os/LongDoubleText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <type_traits>

namespace zq {
namespace {

void ReportConversion(std::string_view Context, std::int32_t ParamNo) {
    ReportError(Context, "Global", "StringConversion", ParamNo, 0, nullptr);
}

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

std::string_view SkipLeadingSpaces(std::string_view Text) {
    std::size_t First = 0;
    while (First < Text.size() && Text[First] == ' ')
        ++First;
    return Text.substr(First);
}

// Strips the sign; answers whether it was "-".
bool TakeSign(std::string_view& Text) {
    if (Text.empty() || (Text.front() != '+' && Text.front() != '-'))
        return false;
    const bool Negative = Text.front() == '-';
    Text.remove_prefix(1);
    return Negative;
}

// Magnitude (at most 2^63) of the integer read form, checked against Limit.
std::optional<std::uint64_t> ParseMagnitude(std::string_view Text, bool& Negative,
                                            std::uint64_t PositiveLimit) {
    // Digits alone, as the writer writes a number that is not negative, and few enough to
    // need no range check: most values of a settings file.
    if (!Text.empty() && Text.size() <= 9) {
        std::uint64_t Value = 0;
        std::size_t I = 0;
        for (; I < Text.size(); ++I) {
            const auto Digit = static_cast<unsigned char>(Text[I] - '0');
            if (Digit > 9)
                break;
            Value = Value * 10 + Digit;
        }
        if (I == Text.size()) {
            Negative = false;
            return Value;
        }
    }
    Text = SkipLeadingSpaces(Text);
    Negative = TakeSign(Text);
    if (Text.empty())
        return std::nullopt;
    // Beyond its leading zeros, a number of the range has at most 19 digits, which 64 bits
    // hold without overflow.
    std::size_t I = 0;
    while (I < Text.size() && Text[I] == '0')
        ++I;
    if (Text.size() - I > 19)
        return std::nullopt;
    // Two digits a round where there are two: the written numbers of a settings file have
    // a few each.
    std::uint64_t Value = 0;
    for (; I + 2 <= Text.size(); I += 2) {
        const auto High = static_cast<unsigned char>(Text[I] - '0');
        const auto Low = static_cast<unsigned char>(Text[I + 1] - '0');
        if (High > 9 || Low > 9)
            return std::nullopt;
        Value = Value * 100 + High * 10u + Low;
    }
    if (I < Text.size()) {
        const auto Digit = static_cast<unsigned char>(Text[I] - '0');
        if (Digit > 9)
            return std::nullopt;
        Value = Value * 10 + Digit;
    }
    if (Value > PositiveLimit + (Negative ? 1 : 0))
        return std::nullopt;
    return Value;
}

// The float read form, split into its parts. Body is the text after the sign, in the
// syntax std::from_chars accepts.
struct FloatText {
    bool Negative = false;
    std::string_view Body;
    std::string_view IntDigits;
    std::string_view FracDigits;
    std::int64_t Exponent = 0; // saturated far beyond any representable magnitude
};

constexpr std::int64_t ExponentCap = 1'000'000'000;

std::optional<FloatText> ParseFloatText(std::string_view Text) {
    FloatText F;
    Text = SkipLeadingSpaces(Text);
    F.Negative = TakeSign(Text);
    F.Body = Text;
    std::size_t I = 0;
    const auto Digits = [&] {
        const std::size_t Start = I;
        while (I < Text.size() && IsDigit(Text[I]))
            ++I;
        return Text.substr(Start, I - Start);
    };
    F.IntDigits = Digits();
    if (I < Text.size() && Text[I] == '.') {
        ++I;
        F.FracDigits = Digits();
    }
    if (F.IntDigits.empty() && F.FracDigits.empty())
        return std::nullopt;
    if (I < Text.size() && (Text[I] == 'E' || Text[I] == 'e')) {
        ++I;
        bool ExpNegative = false;
        if (I < Text.size() && (Text[I] == '+' || Text[I] == '-'))
            ExpNegative = Text[I++] == '-';
        const auto ExpDigits = Digits();
        if (ExpDigits.empty())
            return std::nullopt;
        for (const char C : ExpDigits)
            F.Exponent = std::min(F.Exponent * 10 + (C - '0'), ExponentCap);
        if (ExpNegative)
            F.Exponent = -F.Exponent;
    }
    if (I != Text.size())
        return std::nullopt;
    return F;
}

// Decimal exponent of the leading non-zero digit (value in [10^d, 10^(d+1))); only
// called for a value that is not zero.
std::int64_t DecimalMagnitude(const FloatText& F) {
    const auto Lead = F.IntDigits.find_first_not_of('0');
    if (Lead != std::string_view::npos)
        return static_cast<std::int64_t>(F.IntDigits.size() - Lead - 1) + F.Exponent;
    const auto FracLead = F.FracDigits.find_first_not_of('0');
    return -static_cast<std::int64_t>(FracLead + 1) + F.Exponent;
}

bool IsZero(const FloatText& F) {
    return F.IntDigits.find_first_not_of('0') == std::string_view::npos &&
           F.FracDigits.find_first_not_of('0') == std::string_view::npos;
}

template <typename T> std::errc FromChars(std::string_view Body, T& Value) {
    const char* const End = Body.data() + Body.size();
    std::from_chars_result Result;
    if constexpr (std::is_same_v<T, long double>)
        Result = platform::FromCharsLongDouble(Body.data(), End, Value);
    else
        Result = platform::FromCharsFloat(Body.data(), End, Value);
    return Result.ptr == End ? Result.ec : std::errc::invalid_argument;
}

// Extended values from 10^-4932 down: from_chars would round some of them twice (glibc's
// strtold, below the smallest normal value at about 3.36E-4932), so exact arithmetic of our
// own finds the nearest subnormal, or normal value of the lowest binades, or zero.
constexpr std::int64_t TinyMagnitude = -4932;

Extended ReadTiny(const FloatText& F) {
    std::string Digits;
    Digits.reserve(F.IntDigits.size() + F.FracDigits.size());
    Digits.append(F.IntDigits).append(F.FracDigits);
    const std::int64_t Exponent10 = F.Exponent - static_cast<std::int64_t>(F.FracDigits.size());
    return ExtendedOf(NearestX87(Digits, Exponent10), false);
}

// The sign of the text's value minus Value, both positive, computed exactly: on the digits
// of the text and on every digit of Value, which printf writes exactly (musl's, with
// -sPRINTF_LONG_DOUBLE=1). Only where long double is wider than the x87 format.
int CompareExactly(const FloatText& F, Extended Value) {
    // A value d1 d2 d3 ... * 10^Scale with d1 not zero, the digits without trailing zeros.
    struct Decimal {
        std::string Digits;
        std::int64_t Scale = 0;
    };
    const auto Trimmed = [](std::string Digits, std::int64_t Scale) {
        Digits.erase(Digits.find_last_not_of('0') + 1);
        return Decimal{std::move(Digits), Scale};
    };
    std::string TextDigits = std::string(F.IntDigits) + std::string(F.FracDigits);
    const std::size_t Lead = TextDigits.find_first_not_of('0');
    if (Lead == std::string::npos)
        return -1;
    const Decimal Text =
        Trimmed(TextDigits.substr(Lead), static_cast<std::int64_t>(F.IntDigits.size()) -
                                             static_cast<std::int64_t>(Lead) + F.Exponent);
    // A binary128 value between two x87 ones has at most 11,500 significant digits.
    std::string Printed(11'800, '\0');
    const int Length = std::snprintf(Printed.data(), Printed.size(), "%.11700Le", Value);
    Printed.resize(static_cast<std::size_t>(Length > 0 ? Length : 0));
    const std::size_t E = Printed.find('e');
    if (E == std::string::npos || E < 2)
        return 0;
    const Decimal Exact = Trimmed(Printed.substr(0, 1) + Printed.substr(2, E - 2),
                                  std::stoll(Printed.substr(E + 1)) + 1);
    if (Text.Scale != Exact.Scale)
        return Text.Scale < Exact.Scale ? -1 : 1;
    const int Order = Text.Digits.compare(Exact.Digits);
    return Order < 0 ? -1 : Order > 0 ? 1 : 0;
}

// Value, read from Text with the correct rounding of long double, rounded to the x87
// format: where long double is wider, a result halfway between two x87 values is decided
// by the text itself, so that the text is rounded once.
Extended RoundedOnce(Extended Value, std::string_view Text) {
    if constexpr (std::numeric_limits<Extended>::digits == 64)
        return Value; // the x87 format itself: nothing to round, and no calls to pay for
    if (!IsHalfwayBetweenExtendeds(Value))
        return RoundToExtended(Value);
    const auto F = ParseFloatText(Text);
    const int Side = F ? CompareExactly(*F, std::fabs(Value)) : 0;
    return RoundToExtended(Value, Value < 0 ? -Side : Side);
}

// Exact powers of ten: 10^k = 5^k * 2^k, a double while 5^k < 2^53 (k <= 22) and an
// Extended while 5^k < 2^64 (k <= 27). The common ones are held as doubles: an 80-bit load
// costs several times a 64-bit one.
constexpr int ExactPow10Max = 27;
constexpr auto DoublePow10 = [] {
    std::array<double, 23> P{};
    double V = 1;
    for (auto& E : P) {
        E = V;
        V *= 10;
    }
    return P;
}();
constexpr auto ExtendedPow10 = [] {
    std::array<Extended, ExactPow10Max + 1 - DoublePow10.size()> P{};
    Extended V = DoublePow10.back() * 10.0L;
    for (auto& E : P) {
        E = V;
        V *= 10;
    }
    return P;
}();

Extended ExactPow10(int K) {
    const auto Index = static_cast<std::size_t>(K);
    if (Index < DoublePow10.size())
        return DoublePow10[Index];
    return ExtendedPow10[Index - DoublePow10.size()];
}

// The value of eight decimal digits, or false when one of the bytes is no digit: a few
// operations on one word instead of eight rounds of a loop.
bool EightDigits(const char* Text, std::uint64_t& Value) {
    std::uint64_t Word = 0;
    std::memcpy(&Word, Text, 8);
    if constexpr (std::endian::native != std::endian::little)
        Word = __builtin_bswap64(Word);
    // Each byte 0x30..0x39: its high half 3, and still 3 with 6 added.
    constexpr std::uint64_t High = 0xF0F0F0F0F0F0F0F0u;
    if (((Word & High) | (((Word + 0x0606060606060606u) & High) >> 4)) != 0x3333333333333333u)
        return false;
    // The first digit is the lowest byte: pairs, then fours, then all eight.
    Word -= 0x3030303030303030u;
    Word = (Word * 10 + (Word >> 8)) & 0x00FF00FF00FF00FFu;
    Word = (Word * 100 + (Word >> 16)) & 0x0000FFFF0000FFFFu;
    Value = (Word * 10000 + (Word >> 32)) & 0xFFFFFFFFu;
    return true;
}

// The form the writer writes, ' d.ddddddddddddddE+dddd' (or "-" first): its 15 digits
// as an integer, exact, and the power of ten to scale them by.
struct TWrittenForm {
    std::uint64_t Digits = 0;
    int Scale = 0;
    bool Negative = false;
};

// False for any other text, and for a scale beyond the exact powers of ten.
bool ReadWrittenForm(std::string_view Text, TWrittenForm& Form) {
    if (Text.size() != 23 || (Text[0] != ' ' && Text[0] != '-') || Text[2] != '.' ||
        Text[17] != 'E' || (Text[18] != '+' && Text[18] != '-'))
        return false;
    // The digits read in place, as two words of eight: those at 3 to 10, and those at 9
    // to 16, of which the last six count. (Copying them together first would cost more:
    // a word read back from bytes just written one by one waits for them.)
    std::uint64_t Middle = 0, Last = 0;
    if (!IsDigit(Text[1]) || !EightDigits(Text.data() + 3, Middle) ||
        !EightDigits(Text.data() + 9, Last))
        return false;
    int Exponent = 0;
    for (std::size_t I = 19; I <= 22; ++I) {
        if (!IsDigit(Text[I]))
            return false;
        Exponent = Exponent * 10 + (Text[I] - '0');
    }
    Form.Scale = (Text[18] == '-' ? -Exponent : Exponent) - 14;
    if (Form.Scale < -ExactPow10Max || Form.Scale > ExactPow10Max)
        return false;
    Form.Digits = static_cast<std::uint64_t>(Text[1] - '0') * 100000000000000u + Middle * 1000000u +
                  Last % 1000000u;
    Form.Negative = Text[0] == '-';
    return true;
}

// Its value: the digits and the power of ten are exact, so one multiplication or division
// gives the correctly rounded value that the general reading gives.
Extended WrittenFormValue(const TWrittenForm& Form) {
    const auto Digits = static_cast<Extended>(static_cast<std::int64_t>(Form.Digits));
    const Extended Value =
        Form.Scale >= 0 ? Digits * ExactPow10(Form.Scale) : Digits / ExactPow10(-Form.Scale);
    return Form.Negative ? -Value : Value;
}

// The 23-character form from a sign, 15 significant digits and a decimal exponent.
std::string FormatScientific(bool Negative, std::string_view Digits15, int Exponent) {
    std::string Out(23, ' ');
    Out[0] = Negative ? '-' : ' ';
    Out[1] = Digits15[0];
    Out[2] = '.';
    std::copy(Digits15.begin() + 1, Digits15.end(), Out.begin() + 3);
    Out[17] = 'E';
    Out[18] = Exponent < 0 ? '-' : '+';
    unsigned Abs = static_cast<unsigned>(Exponent < 0 ? -Exponent : Exponent);
    for (int I = 22; I >= 19; --I, Abs /= 10)
        Out[static_cast<std::size_t>(I)] = static_cast<char>('0' + Abs % 10);
    return Out;
}

std::string RightAligned(std::string_view Word) {
    std::string Out(23 - Word.size(), ' ');
    return Out.append(Word);
}

} // namespace

namespace {

// Apart from StrToInt, whose success needs no room for the context text.
[[gnu::noinline]] void ReportIntConversion(std::string_view Text) {
    std::string Context = "StrToInt \"";
    Context.append(Text).append("\"");
    ReportConversion(Context, 1);
}

} // namespace

std::int32_t StrToInt(std::string_view Text) {
    bool Negative = false;
    const auto Magnitude = ParseMagnitude(Text, Negative, std::numeric_limits<std::int32_t>::max());
    if (!Magnitude) {
        ReportIntConversion(Text);
        return 0;
    }
    const auto Signed = static_cast<std::int64_t>(*Magnitude);
    return static_cast<std::int32_t>(Negative ? -Signed : Signed);
}

std::int64_t StrToInt64(std::string_view Text) {
    bool Negative = false;
    const auto Magnitude = ParseMagnitude(Text, Negative, std::numeric_limits<std::int64_t>::max());
    if (!Magnitude) {
        ReportConversion("StrToInt64", 3);
        return 0;
    }
    // Two's complement negation in unsigned arithmetic also covers the smallest Int64.
    return static_cast<std::int64_t>(Negative ? 0 - *Magnitude : *Magnitude);
}

float StrToSingle(std::string_view Text) {
    const auto F = ParseFloatText(Text);
    float Value = 0;
    if (!F) {
        ReportConversion("StrToSingle", 2);
        return 0;
    }
    if (FromChars(F->Body, Value) == std::errc::result_out_of_range)
        Value = DecimalMagnitude(*F) > 0 ? FLT_MAX : 0.0f;
    return F->Negative ? -Value : Value;
}

namespace {

// StrToExtended of any text but the written form.
Extended ReadExtended(std::string_view Text) {
    Extended Value = 0;
    const auto F = ParseFloatText(Text);
    if (!F) {
        ReportConversion("StrToExtended", 4);
        return 0;
    }
    if (!IsZero(*F) && DecimalMagnitude(*F) <= TinyMagnitude)
        Value = ReadTiny(*F);
    else if (FromChars(F->Body, Value) == std::errc::result_out_of_range) {
        ReportConversion("StrToExtended", 4); // beyond the largest Extended
        return 0;
    }
    // Where long double is wider, a value beyond the x87's largest comes back from the
    // reading and overflows here.
    Value = RoundedOnce(F->Negative ? -Value : Value, Text);
    if (std::isinf(Value)) {
        ReportConversion("StrToExtended", 4);
        return 0;
    }
    return Value;
}

} // namespace

Extended StrToExtended(std::string_view Text) {
    // The written form apart, so that its value stays in the registers.
    if (TWrittenForm Form; ReadWrittenForm(Text, Form))
        return RoundedOnce(WrittenFormValue(Form), Text);
    return ReadExtended(Text);
}

ExtendedBytes StrToExtendedBytes(std::string_view Text) {
    const Extended Value = StrToExtended(Text);
    if constexpr (std::numeric_limits<Extended>::digits == 64) {
        ExtendedBytes Bytes{};
        std::memcpy(Bytes.data(), &Value, ExtendedSize);
        return Bytes;
    }
    return ExtendedToBytes(Value);
}

Currency StrToCurrency(std::string_view Text) {
    const auto F = ParseFloatText(Text);
    if (!F) {
        ReportConversion("StrToCurrency", 5);
        return {};
    }
    // Exact decimal arithmetic on the digits, so that ties are true ties:
    // scaled = Digits * 10^Shift.
    std::string Digits;
    Digits.reserve(F->IntDigits.size() + F->FracDigits.size());
    Digits.append(F->IntDigits).append(F->FracDigits);
    const auto Lead = Digits.find_first_not_of('0');
    if (Lead == std::string::npos)
        return {};
    const std::string_view Significant = std::string_view(Digits).substr(Lead);
    const std::int64_t Shift = F->Exponent - static_cast<std::int64_t>(F->FracDigits.size()) + 4;
    const std::int64_t IntCount = static_cast<std::int64_t>(Significant.size()) + Shift;

    const std::uint64_t Limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) +
        (F->Negative ? 1 : 0);
    const Currency Clamped{F->Negative ? std::numeric_limits<std::int64_t>::min()
                                       : std::numeric_limits<std::int64_t>::max()};
    if (IntCount > 19)
        return Clamped;

    std::uint64_t Magnitude = 0; // at most 19 digits: below 2^64
    const std::size_t Kept = IntCount > 0 ? static_cast<std::size_t>(IntCount) : 0;
    for (std::size_t I = 0; I < Kept; ++I)
        Magnitude = Magnitude * 10 +
                    (I < Significant.size() ? static_cast<std::uint64_t>(Significant[I] - '0') : 0);
    if (Kept < Significant.size() && IntCount >= 0) {
        const char First = Significant[Kept];
        const bool Beyond = Significant.find_first_not_of('0', Kept + 1) != std::string_view::npos;
        if (First > '5' || (First == '5' && (Beyond || Magnitude % 2 == 1)))
            ++Magnitude;
    }
    if (Magnitude > Limit)
        return Clamped;
    return Currency{static_cast<std::int64_t>(F->Negative ? 0 - Magnitude : Magnitude)};
}

std::string IntToStr(std::int32_t Value) {
    return Int64ToStr(Value);
}

std::string Int64ToStr(std::int64_t Value) {
    char Buf[24];
    const auto Res = std::to_chars(Buf, Buf + sizeof Buf, Value);
    return std::string(Buf, Res.ptr);
}

std::string ExtendedToStr(Extended Value) {
    Value = RoundToExtended(Value); // the text of the value that a cell stores
    if (std::isnan(Value))
        return RightAligned("Nan");
    if (std::isinf(Value))
        return RightAligned(Value < 0 ? "-Inf" : "+Inf");
    if (Value == 0) // negative zero included: the sign position is blank for zero
        return FormatScientific(false, "000000000000000", 0);
    // d.dddddddddddddde[+-]x..x, correctly rounded (exact ties to even); a carry such as
    // 9.999999999999999E+02 already shows in the exponent.
    char Buf[40];
    const auto Res = platform::ToCharsScientific(Buf, Buf + sizeof Buf, std::fabs(Value), 14);
    char Digits[15];
    Digits[0] = Buf[0];
    std::copy(Buf + 2, Buf + 16, Digits + 1);
    int Exponent = 0;
    const char* ExpStart = Buf + 17; // after "e"
    const bool ExpNegative = *ExpStart == '-';
    std::from_chars(ExpStart + 1, Res.ptr, Exponent);
    return FormatScientific(Value < 0, std::string_view(Digits, 15),
                            ExpNegative ? -Exponent : Exponent);
}

std::string CurrencyToStr(Currency Value) {
    // From the integer's own digits, so every scaled value is written exactly.
    if (Value.Scaled == 0)
        return FormatScientific(false, "000000000000000", 0);
    const bool Negative = Value.Scaled < 0;
    const std::uint64_t Magnitude = Negative ? 0 - static_cast<std::uint64_t>(Value.Scaled)
                                             : static_cast<std::uint64_t>(Value.Scaled);
    char Buf[24];
    const auto Res = std::to_chars(Buf, Buf + sizeof Buf, Magnitude);
    const std::string_view All(Buf, static_cast<std::size_t>(Res.ptr - Buf));
    int Exponent = static_cast<int>(All.size()) - 1 - 4;
    std::string Digits(All.substr(0, 15));
    Digits.resize(15, '0');
    if (All.size() > 15) {
        const char First = All[15];
        const bool Beyond = All.find_first_not_of('0', 16) != std::string_view::npos;
        if (First > '5' || (First == '5' && (Beyond || (Digits[14] - '0') % 2 == 1))) {
            auto Pos = Digits.find_last_not_of('9');
            if (Pos == std::string::npos) { // all nines: 10^k, one more in the exponent
                Digits.assign("100000000000000");
                ++Exponent;
            } else {
                ++Digits[Pos];
                std::fill(Digits.begin() + static_cast<std::ptrdiff_t>(Pos) + 1, Digits.end(), '0');
            }
        }
    }
    return FormatScientific(Negative, Digits, Exponent);
}

std::string SingleToStr(float Value) {
    return ExtendedToStr(static_cast<Extended>(Value));
}

} // namespace zq
