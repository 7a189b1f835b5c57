#include "generator/UIntegerText.h"

#include <gtest/gtest.h>

using tarabar::TryStrToInt;

TEST(IntegerText, NumbersTheGridAccepts) {
    struct Case {
        std::string_view Text;
        bool Ok;
        int32_t Value;
    };
    const Case Cases[] = {
        {"8", true, 8},
        {"  20", true, 20},
        {"+7", true, 7},
        {"-1", true, -1},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"$10", true, 16},
        {"x1f", true, 31},
        {"X1F", true, 31},
        {"0x10", true, 16},
        {"0XfF", true, 255},
        {"$7FFFFFFF", true, 2147483647},
        {"$80000000", true, INT32_MIN}, // 2^31 and above wrap
        {"$FFFFFFFF", true, -1},
        {"$000000010", true, 16},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"12345678901", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"5 ", false, 0},
        {"12abc", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"-$10", false, 0},
        {"$-10", false, 0},
        {"\t5", false, 0},
        {"1.5", false, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE('"' + std::string(C.Text) + '"');
        int32_t Value = 12345;
        EXPECT_EQ(TryStrToInt(C.Text, Value), C.Ok);
        EXPECT_EQ(Value, C.Ok ? C.Value : 12345);
    }
}

// The seed's reader: the grid's forms without a minus, over the whole unsigned range.
TEST(IntegerText, UnsignedNumbersTakeTheSameFormsOverTheWholeRange) {
    struct Case {
        std::string_view Text;
        bool Ok;
        uint32_t Value;
    };
    const Case Cases[] = {
        {"0", true, 0},
        {"4294967295", true, 4294967295u},
        {"+4294967295", true, 4294967295u},
        {" 4294967295", true, 4294967295u},
        {"  +2147483648", true, 2147483648u},
        {"$FFFFFFFF", true, 4294967295u},
        {" 0x10", true, 16},
        {"4294967296", false, 0},
        {"-1", false, 0},
        {"-0", false, 0},
        {"+-1", false, 0},
        {"+$10", false, 0},
        {"+", false, 0},
        {"", false, 0},
        {"5 ", false, 0},
    };
    for (const Case& C : Cases) {
        uint32_t Value = 12345;
        EXPECT_EQ(tarabar::TryStrToUInt32(C.Text, Value), C.Ok) << '"' << C.Text << '"';
        EXPECT_EQ(Value, C.Ok ? C.Value : 12345u) << '"' << C.Text << '"';
    }
}
