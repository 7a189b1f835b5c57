// Whether a press fits: the estimate and the refusal, with a text area of made-up figures.
#include "app/UPressLimit.h"
#include "platform/os/CodePage1251.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

using platform::TTextAreaCost;
using platform::TTextSize;
using tarabar::PressBytes;
using tarabar::PressRefusal;

std::string Utf8(const std::string& Cp1251) {
    return platform::Cp1251ToUtf8(Cp1251);
}

const TTextAreaCost Cost{.HeldPerLetter = 2,
                         .HeldPerLine = 100,
                         .FillPerCharacter = 1,
                         .LayoutPerLetter = 10,
                         .LaidOutLines = 2,
                         .MaxCharacters = 1000,
                         .LineBreakCharacters = 1};

const std::string First = "Губу закатай, столько не влезет.\r\n";

TEST(PressLimit, EstimateAddsUpThePressAndTheTextArea) {
    // 10 words of 4 letters: the 1251 text and the word drawn (40 + 10 + 4), kept (80 + 1000),
    // handed over (50), two lines laid out (4 * 2 * 10).
    EXPECT_EQ(PressBytes(4, 10, Cost), 54 + 1080 + 50 + 80);
    EXPECT_EQ(PressBytes(4, 1, Cost), 9 + 108 + 5 + 40) << "one word is one line laid out";
    EXPECT_EQ(PressBytes(4, 0, Cost), 0);
    TTextAreaCost HandedOverByLine = Cost;
    HandedOverByLine.FillPerLine = 7;
    EXPECT_EQ(PressBytes(4, 10, HandedOverByLine), PressBytes(4, 10, Cost) + 70);
    EXPECT_EQ(tarabar::HeldBytes(TTextSize{100, 10}, Cost), 1200);
    // The largest press the grid allows does not overflow.
    EXPECT_GT(PressBytes(INT32_MAX, INT32_MAX, Cost), 1e19);
}

struct TRefusalCase {
    const char* Label;
    int Length;
    int Count;
    TTextSize Held;
    std::uint64_t Available;
    TTextAreaCost Cost;
    std::string Message; // UTF-8; "" when the press fits
};

void PrintTo(const TRefusalCase& Case, std::ostream* Out) {
    *Out << Case.Label;
}

TTextAreaCost WithCrLf() {
    TTextAreaCost CrLf = Cost;
    CrLf.LineBreakCharacters = 2;
    return CrLf;
}

TTextAreaCost WithoutLimit() {
    TTextAreaCost Unlimited = Cost;
    Unlimited.MaxCharacters = 0;
    return Unlimited;
}

const TRefusalCase RefusalCases[] = {
    {"just fits", 4, 10, {}, 1264, Cost, ""},
    {"a byte short",
     4,
     10,
     {},
     1263,
     Cost,
     First + "На 10 слов из 4 букв нужно около 1,2 КБ памяти, а свободно около 1,2 КБ"},
    {"the present text frees enough", 4, 10, {100, 10}, 100, Cost, ""},
    {"memory unknown", 4, 10, {}, UINT64_MAX, Cost, ""},
    {"no words", 4, 0, {}, 0, Cost, ""},
    {"characters at the limit", 9, 100, {}, UINT64_MAX, Cost, ""},
    {"characters past the limit",
     10,
     100,
     {},
     UINT64_MAX,
     Cost,
     First + "На 100 слов из 10 букв нужно 1100 знаков, а поле вмещает не больше 1000"},
    {"line breaks of two characters",
     9,
     100,
     {},
     UINT64_MAX,
     WithCrLf(),
     First + "На 100 слов из 9 букв нужно 1100 знаков, а поле вмещает не больше 1000"},
    {"memory before the limit",
     10,
     100,
     {},
     0,
     Cost,
     First + "На 100 слов из 10 букв нужно около 14 КБ памяти, а свободно около 0 байт"},
    {"no limit of characters", 2'000'000, 2'000, {}, UINT64_MAX, WithoutLimit(), ""},
    {"1 word of 21 letters",
     21,
     1,
     {},
     0,
     Cost,
     First + "На 1 слово из 21 буквы нужно около 417 байт памяти, а свободно около 0 байт"},
    {"2 words of 22 letters",
     22,
     2,
     {},
     0,
     Cost,
     First + "На 2 слова из 22 букв нужно около 842 байта памяти, а свободно около 0 байт"},
    {"11 words of 11 letters",
     11,
     11,
     {},
     0,
     Cost,
     First + "На 11 слов из 11 букв нужно около 1,8 КБ памяти, а свободно около 0 байт"},
    {"21 words, 1 character past",
     47,
     21,
     {},
     UINT64_MAX,
     WithCrLf(),
     First + "На 21 слово из 47 букв нужно 1029 знаков, а поле вмещает не больше 1000"},
};

class PressRefusalTest : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(PressRefusalTest, MessageOrNothing) {
    const TRefusalCase& Case = GetParam();
    EXPECT_EQ(Utf8(PressRefusal(Case.Length, Case.Count, Case.Cost, Case.Held, Case.Available)),
              Case.Message);
}

INSTANTIATE_TEST_SUITE_P(Cases, PressRefusalTest, ::testing::ValuesIn(RefusalCases),
                         [](const ::testing::TestParamInfo<TRefusalCase>& Info) {
                             std::string Name = Info.param.Label;
                             for (char& C : Name)
                                 if (!std::isalnum(static_cast<unsigned char>(C)))
                                     C = '_';
                             return Name;
                         });

TEST(PressLimit, MemoryTextInBinaryUnits) {
    const struct {
        double Bytes;
        const char* Text;
    } Cases[] = {
        {0, "0 байт"},
        {1, "1 байт"},
        {3, "3 байта"},
        {1023, "1023 байта"},
        {1023.6, "1,0 КБ"},
        {1536, "1,5 КБ"},
        {10 * 1024 - 52, "9,9 КБ"},
        {10 * 1024 - 51, "10 КБ"},
        {1024.0 * 1024 - 400, "1,0 МБ"},
        {350.0 * 1024 * 1024 * 1024, "350 ГБ"},
        {3.0 * 1024 * 1024 * 1024 * 1024, "3,0 ТБ"},
        {18446744073709551615.0, "16 ЭБ"},
        {1e22, "8674 ЭБ"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Utf8(tarabar::MemoryText(Case.Bytes)), Case.Text) << Case.Bytes;
}

} // namespace
