// The number conversions of the utilities. Two properties:
//  - every number written (Integer, Int64, Extended, Single, Currency, from raw bytes of
//    the input) is read back without a report by its conversion, and writing the value
//    read gives the same text again;
//  - any text either is refused with the conversion's report or gives a value whose
//    written text is itself such a fixed point.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "diag/UZQGlobals.h"
#include "diag/UZQUtils.h"
#include "fuzz/FuzzCheck.h"

namespace {

bool Reported() {
    return !zq::LastError.Ident.empty();
}

void Clear() {
    zq::LastError = zq::TZQErrorRec{};
}

// Write, read back, write again: the same text and no report.
template <typename T, typename Write, typename Read>
void CheckFixedPoint(T Value, Write W, Read R) {
    const std::string Text = W(Value);
    Clear();
    const T Back = R(Text);
    FUZZ_CHECK(!Reported());
    FUZZ_CHECK(W(Back) == Text);
}

void CheckFloatText(const std::string& Text) {
    FUZZ_CHECK(Text.size() == 23);
    FUZZ_CHECK(Text[0] == ' ' || Text[0] == '-');
    FUZZ_CHECK(Text[2] == '.' && Text[17] == 'E' && (Text[18] == '+' || Text[18] == '-'));
}

void Numbers(FuzzedDataProvider& In) {
    CheckFixedPoint(In.ConsumeIntegral<std::int32_t>(), zq::IntToStr, zq::StrToInt);
    CheckFixedPoint(In.ConsumeIntegral<std::int64_t>(), zq::Int64ToStr, zq::StrToInt64);
    CheckFixedPoint(zq::Currency{In.ConsumeIntegral<std::int64_t>()}, zq::CurrencyToStr,
                    zq::StrToCurrency);
    CheckFloatText(zq::CurrencyToStr(zq::Currency{In.ConsumeIntegral<std::int64_t>()}));

    // Any 10 bytes as an Extended, invalid x87 encodings included; NaN and the infinities
    // have a text of their own that is not read back.
    std::uint8_t Raw[sizeof(zq::Extended)] = {};
    const auto Bytes = In.ConsumeBytes<std::uint8_t>(zq::ExtendedSize);
    if (!Bytes.empty())
        std::memcpy(Raw, Bytes.data(), Bytes.size());
    zq::Extended X;
    std::memcpy(&X, Raw, sizeof X);
    const std::string XText = zq::ExtendedToStr(X);
    FUZZ_CHECK(XText.size() == 23);
    if (std::isfinite(X)) {
        CheckFloatText(XText);
        CheckFixedPoint(X, zq::ExtendedToStr, zq::StrToExtended);
    }

    std::uint32_t SingleBits = In.ConsumeIntegral<std::uint32_t>();
    float F;
    std::memcpy(&F, &SingleBits, sizeof F);
    if (std::isfinite(F)) {
        CheckFloatText(zq::SingleToStr(F));
        CheckFixedPoint(F, zq::SingleToStr, zq::StrToSingle);
    }
}

// A text through each conversion: refused with a report, or a value that round-trips.
void Texts(const std::string& Text) {
    Clear();
    const std::int32_t I = zq::StrToInt(Text);
    if (Reported())
        FUZZ_CHECK(zq::LastError.Ident == "StringConversion" && zq::LastError.P1 == 1);
    else
        CheckFixedPoint(I, zq::IntToStr, zq::StrToInt);

    Clear();
    const std::int64_t L = zq::StrToInt64(Text);
    if (Reported())
        FUZZ_CHECK(zq::LastError.P1 == 3);
    else
        CheckFixedPoint(L, zq::Int64ToStr, zq::StrToInt64);

    Clear();
    const zq::Extended X = zq::StrToExtended(Text);
    if (Reported()) {
        FUZZ_CHECK(zq::LastError.P1 == 4);
    } else {
        FUZZ_CHECK(std::isfinite(X));
        CheckFixedPoint(X, zq::ExtendedToStr, zq::StrToExtended);
    }

    Clear();
    const float F = zq::StrToSingle(Text);
    if (Reported()) {
        FUZZ_CHECK(zq::LastError.P1 == 2);
    } else {
        FUZZ_CHECK(std::isfinite(F));
        CheckFixedPoint(F, zq::SingleToStr, zq::StrToSingle);
    }

    Clear();
    const zq::Currency C = zq::StrToCurrency(Text);
    if (Reported())
        FUZZ_CHECK(zq::LastError.P1 == 5);
    else
        CheckFixedPoint(C, zq::CurrencyToStr, zq::StrToCurrency);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    FuzzedDataProvider In(Data, Size);
    const std::string Text = In.ConsumeRandomLengthString(256);
    Texts(Text);
    Numbers(In);
    return 0;
}
