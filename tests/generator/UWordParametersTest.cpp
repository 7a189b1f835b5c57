#include "generator/UWordParameters.h"
#include "platform/os/CodePage1251.h"

#include <gtest/gtest.h>

namespace {

using tarabar::ParameterResultText;
using tarabar::ReadWordParameter;
using tarabar::TParameterResult;
using tarabar::TWordParameter;

TEST(WordParameters, LeastValuesAndNumberForms) {
    constexpr auto Length = TWordParameter::Length;
    constexpr auto Count = TWordParameter::Count;
    const struct {
        TWordParameter Parameter;
        std::string_view Text;
        TParameterResult Result;
        int32_t Value; // kept when refused
    } Cases[] = {
        {Length, "2", TParameterResult::Accepted, 2},
        {Length, "1", TParameterResult::LengthTooSmall, 7},
        {Length, "-5", TParameterResult::LengthTooSmall, 7},
        {Length, "$10", TParameterResult::Accepted, 16},
        {Length, "  8", TParameterResult::Accepted, 8},
        {Length, "0xFFFFFFFF", TParameterResult::LengthTooSmall, 7},
        {Length, "12abc", TParameterResult::NotANumber, 7},
        {Length, "", TParameterResult::NotANumber, 7},
        {Count, "0", TParameterResult::Accepted, 0},
        {Count, "+3", TParameterResult::Accepted, 3},
        {Count, "2147483647", TParameterResult::Accepted, 2147483647},
        {Count, "-1", TParameterResult::CountNegative, 7},
        {Count, "0xFFFFFFFF", TParameterResult::CountNegative, 7},
        {Count, "5 ", TParameterResult::NotANumber, 7},
        {Count, "12345678901", TParameterResult::NotANumber, 7},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE((C.Parameter == Length ? "length '" : "count '") + std::string(C.Text) + "'");
        int32_t Value = 7;
        EXPECT_EQ(ReadWordParameter(C.Parameter, C.Text, Value), C.Result);
        EXPECT_EQ(Value, C.Value);
    }
}

TEST(WordParameters, RefusalTextsAsTheWindowRaisesThem) {
    const struct {
        TParameterResult Result;
        std::string Utf8;
    } Cases[] = {
        {TParameterResult::Accepted, ""},
        {TParameterResult::NotANumber,
         "Ты че творишь?! Это же не цифра! По крайней мере я ее не понял."},
        {TParameterResult::LengthTooSmall, "Не хами, вводи больше двух"},
        {TParameterResult::CountNegative,
         "Головой думать нужно иногда.\r\nКоличество вариантов не может быть отрицательным числом"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ParameterResultText(C.Result), platform::Utf8ToCp1251(C.Utf8)) << C.Utf8;
}

} // namespace
