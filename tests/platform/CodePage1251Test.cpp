#include "platform/os/CodePage1251.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CodePage1251, UpperCase) {
    const std::string Lower = Utf8ToCp1251("abzабвгдеёжзийклмнопрстуфхцчшщъыьэюяђѓљњќћџўіґєјѕї");
    const std::string Upper = Utf8ToCp1251("ABZАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЂЃЉЊЌЋЏЎІҐЄЈЅЇ");
    ASSERT_EQ(Lower.size(), Upper.size());
    for (size_t I = 0; I < Lower.size(); ++I) {
        const auto L = static_cast<unsigned char>(Lower[I]);
        const auto U = static_cast<unsigned char>(Upper[I]);
        EXPECT_EQ(UpperCase1251(L), U) << "byte " << int(L);
        EXPECT_EQ(UpperCase1251(U), U) << "byte " << int(U);
    }
    for (const unsigned char B : {0x30, 0x2D, 0x20, 0x09, 0xB5, 0xB9, 0x98, 0xA0})
        EXPECT_EQ(UpperCase1251(B), B) << "byte " << int(B);
    EXPECT_EQ(UpperCase1251(0xB8), 0xA8);
}

TEST(CodePage1251, EveryByteRoundTripsThroughUtf8) {
    std::string All;
    for (int B = 0; B < 256; ++B)
        All += static_cast<char>(B);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(All)), All);
    EXPECT_EQ(Cp1251ToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2 \xB8\xA8\xB9\x88"), "Привет ёЁ№€");
}

// The W functions of Windows take and give file names in UTF-16.
TEST(CodePage1251, Utf16BothWaysWithQuestionMarksForTheRest) {
    std::string All;
    for (int B = 0; B < 256; ++B)
        All += static_cast<char>(B);
    EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(All)), All);
    EXPECT_TRUE(Cp1251ToUtf16("\xD2\xE0\xF0 \xB8\x98") == u"Тар ё\u0098");
    const struct {
        const char* Name;
        std::u16string Utf16;
        std::string Cp1251;
    } Cases[] = {
        {"omega and Chinese: no 1251 form", u"Ωмега 日本", "?\xEC\xE5\xE3\xE0 ??"},
        {"a pair of surrogates is one character", u"a\U0001F600b", "a?b"},
        {"unpaired surrogates", std::u16string{u'a', char16_t(0xD83D), u'b', char16_t(0xDE00)},
         "a?b?"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Utf16ToCp1251(C.Utf16), C.Cp1251) << C.Name;
}

TEST(CodePage1251, Utf8WithoutA1251FormBecomesQuestionMarks) {
    struct Case {
        const char* Name;
        std::string Utf8;
        std::string Cp1251;
        bool Malformed, Unmapped; // why the question marks came
    };
    const Case Cases[] = {
        {"plain", "Тарабар", "\xD2\xE0\xF0\xE0\xE1\xE0\xF0", false, false},
        {"a question mark of its own", "a?", "a?", false, false},
        {"no 1251 form", "a\xC3\xA9z 日本 😀", "a?z ?? ?", false, true},
        {"stray continuation", "a\x80z", "a?z", true, false},
        {"overlong", "\xC0\xAF", "??", true, false},
        {"surrogate", "\xED\xA0\x80", "?", true, false},
        {"truncated", "\xD0", "?", true, false},
        {"truncated before ASCII", "\xE2\x82z", "?z", true, false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "?", true, false},
        {"code page 1251 bytes", "\xE1\xE0", "??", true, false},
        {"both", "\xC3\xA9\x80", "??", true, true},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Utf8ToCp1251(C.Utf8), C.Cp1251) << C.Name;
        const platform::TUtf8Conversion Conversion = platform::ConvertUtf8ToCp1251(C.Utf8);
        EXPECT_EQ(Conversion.Text, C.Cp1251) << C.Name;
        EXPECT_EQ(Conversion.Malformed, C.Malformed) << C.Name;
        EXPECT_EQ(Conversion.Unmapped, C.Unmapped) << C.Name;
    }
}

// Settings files are read as UTF-8 when they are well-formed UTF-8 with non-ASCII
// characters; real 1251 text is not, but a few 1251 byte pairs are UTF-8 by chance.
TEST(CodePage1251, NonAsciiUtf8IsToldFrom1251) {
    struct Case {
        const char* Name;
        std::string Text;
        bool NonAsciiUtf8;
    };
    const Case Cases[] = {
        {"empty", "", false},
        {"ASCII only", "Key=String@abc\r\n", false},
        {"UTF-8 Cyrillic", "Привет, ёж №1", true},
        {"UTF-8 without a 1251 form", "a é 日本 😀", true},
        {"1251 Cyrillic", Utf8ToCp1251("Привет, ёж №1"), false},
        {"1251 capitals", Utf8ToCp1251("ПРИВЕТ"), false},
        {"1251 that is UTF-8 by chance", Utf8ToCp1251("В«"), true},
        {"UTF-8 with one 1251 letter", "Привет " + Utf8ToCp1251("я"), false},
        {"overlong", "ab\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"truncated at the end", "Привет\xD0", false},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(IsNonAsciiUtf8(C.Text), C.NonAsciiUtf8) << C.Name;
}
