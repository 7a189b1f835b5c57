#include "diag/UZQUtils.h"

#include "ExactDecimal.h"
#include "diag/UZQGlobals.h"
#include "tests/support/Capabilities.h"
#include "tests/support/ErrorRecord.h"
#include "tests/support/LibraryState.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zq {
namespace {

using namespace std::string_literals;

constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();

class Utils : public testing_support::CleanLibraryTest {};

// The report of a failed conversion from text, as each reader makes it.
TZQErrorRec Conversion(std::string Context, std::int32_t P1) {
    return {std::move(Context), "Global", "StringConversion", P1, 0, nullptr};
}

// The last report, which is then cleared.
TZQErrorRec TakeLastError() {
    return std::exchange(LastError, TZQErrorRec{});
}

// ---- Integers ----

// Each text through both integer readers: the value read, or none when the reader refuses
// it, returning 0 and reporting under its own context.
TEST_F(Utils, IntegerReadersReadTheDecimalForm) {
    constexpr std::optional<std::int64_t> Refused;
    const struct {
        std::string_view Text;
        std::optional<std::int64_t> Int, Int64;
    } Cases[] = {
        {"42", 42, 42},
        {" 42", 42, 42},
        {"   -5", -5, -5},
        {"+7", 7, 7},
        {" +12", 12, 12},
        {"007", 7, 7},
        {"0", 0, 0},
        {"999999999", 999999999, 999999999},
        {"1000000000", 1000000000, 1000000000},
        {"00000000000000000000042", 42, 42},
        {"1:", Refused, Refused}, // the bytes just beside the digits
        {"/1", Refused, Refused},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", -2147483648LL, -2147483648LL},
        {"2147483648", Refused, 2147483648LL},
        {"-2147483649", Refused, -2147483649LL},
        {"9223372036854775807", Refused, Int64Max},
        {"-9223372036854775808", Refused, Int64Min},
        {"9223372036854775808", Refused, Refused},
        {"-9223372036854775809", Refused, Refused},
        {"18446744073709551616", Refused, Refused},
        {"99999999999999999999999", Refused, Refused},
        {"42 ", Refused, Refused},
        {"", Refused, Refused},
        {"   ", Refused, Refused},
        {"-", Refused, Refused},
        {"+-1", Refused, Refused},
        {"- 1", Refused, Refused},
        {"\t1", Refused, Refused},
        {"1 2", Refused, Refused},
        {"12a", Refused, Refused},
        {"1.0", Refused, Refused},
        {"0x10", Refused, Refused},
        {"$10", Refused, Refused},
    };
    const auto Check = [](const char* Reader, std::int64_t Got, std::optional<std::int64_t> Value,
                          const std::string& Context, std::int32_t P1) {
        SCOPED_TRACE(Reader);
        EXPECT_EQ(Got, Value.value_or(0));
        if (Value)
            EXPECT_FALSE(HasLastError());
        else
            EXPECT_EQ(TakeLastError(), Conversion(Context, P1));
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE('"' + std::string(C.Text) + '"');
        Check("StrToInt", StrToInt(C.Text), C.Int, "StrToInt \"" + std::string(C.Text) + "\"", 1);
        Check("StrToInt64", StrToInt64(C.Text), C.Int64, "StrToInt64", 3);
    }
}

TEST_F(Utils, StrToIntOfEmptyTextNamesTwoQuotes) {
    StrToInt("");
    EXPECT_EQ(LastError.Context, "StrToInt \"\"");
}

TEST_F(Utils, ReadersStopAtTheEndOfTheView) {
    const char Buffer[] = "12345";
    const std::string_view Head(Buffer, 2);
    EXPECT_EQ(StrToInt(Head), 12);
    EXPECT_EQ(StrToInt64(Head), 12);
    EXPECT_EQ(StrToExtended(Head), 12.0L);
    EXPECT_EQ(StrToCurrency(Head), Currency{120000});
    EXPECT_FALSE(HasLastError());
}

TEST_F(Utils, IntegersWrittenPlain) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(Int64ToStr(Int64Min), "-9223372036854775808");
    EXPECT_EQ(Int64ToStr(Int64Max), "9223372036854775807");
}

// ---- Floats from text ----

TEST_F(Utils, FloatReadersReportMalformedTexts) {
    struct Reader {
        const char* Context;
        std::int32_t P1;
        void (*Read)(std::string_view);
    };
    const Reader Readers[] = {
        {"StrToSingle", 2, [](std::string_view T) { EXPECT_EQ(StrToSingle(T), 0.0f); }},
        {"StrToExtended", 4, [](std::string_view T) { EXPECT_EQ(StrToExtended(T), 0.0L); }},
        {"StrToCurrency", 5, [](std::string_view T) { EXPECT_EQ(StrToCurrency(T).Scaled, 0); }},
    };
    const std::string_view Texts[] = {"",    "   ",   "1,5",  "1e",   "1e+",   ".",
                                      "e3",  "-.e1",  "1.5 ", "--1",  "1.2.3", "inf",
                                      "nan", "0x1p3", "\t1",  "1E5x", "+ 1"};
    for (const auto& R : Readers)
        for (const auto Text : Texts) {
            SCOPED_TRACE(std::string(R.Context) + " '" + std::string(Text) + "'");
            R.Read(Text);
            EXPECT_EQ(TakeLastError(), Conversion(R.Context, R.P1));
        }
}

TEST_F(Utils, StrToExtendedValues) {
    const struct {
        std::string_view Text;
        Extended Value;
    } Cases[] = {
        // 0.1 and 1E4000 to 64 bits, written exactly (long double may be wider)
        {"1e3", 1000.0L},
        {" -2.5E-1", -0.25L},
        {"+7", 7.0L},
        {".5", 0.5L},
        {"5.", 5.0L},
        {"0.1", 0xc.ccccccccccccccdp-7L},
        {"1E4000", 0xd.1ba8323fe558c61p+13284L},
        {"1e-5000", 0.0L},
        {"00012.50", 12.5L},
        {"1e+0", 1.0L},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(StrToExtended(C.Text), C.Value);
        EXPECT_FALSE(HasLastError());
    }
    EXPECT_TRUE(std::signbit(StrToExtended("-0")));
}

// The correctly rounded value of a text, from exact arithmetic on its digits.
Extended ReferenceRead(std::string_view Text) {
    return testing_support::NearestExtended(Text.substr(Text.find_first_not_of(' ')));
}

// All of the value: the x87's 10 bytes, or all of a wider long double.
bool SameBits(Extended A, Extended B) {
    constexpr std::size_t ValueBytes =
        std::numeric_limits<Extended>::digits == 64 ? ExtendedSize : sizeof(Extended);
    return std::memcmp(&A, &B, ValueBytes) == 0;
}

// The written 23-character form is read on a shortcut; it must give the correctly rounded
// value, inside the shortcut's exponent window, at its edges and beyond.
TEST_F(Utils, StrToExtendedWrittenFormIsCorrectlyRounded) {
    std::mt19937_64 Random(20240611);
    std::vector<std::string> Texts = {
        " 0.00000000000000E+0000", "-0.00000000000000E+0000", " 9.99999999999999E+0041",
        " 9.99999999999999E-0013", " 1.00000000000000E-0013", " 1.00000000000000E+0041",
        " 1.00000000000000E-0014", " 1.00000000000000E+0042", "-1.23456789012345E+0027",
        " 0.00000000000001E-0013", " 0.00000000000001E+0041", "+1.50000000000000E+0000",
        " 1.50000000000000e+0000", "  1.5000000000000E+0000", " 1.50000000000000E+00001",
        "-9.99999999999999E+4931",
    };
    char Buf[64];
    for (int I = 0; I < 200000; ++I) {
        // Random digits with exponents on both sides of the window, and random values of
        // every magnitude in the writer's own form.
        const auto Digits = Random() % 1000000000000000ULL;
        const int Exponent = static_cast<int>(Random() % 80) - 25;
        std::snprintf(Buf, sizeof Buf, "%c%01d.%014lluE%c%04d", Random() % 2 ? '-' : ' ',
                      static_cast<int>(Digits / 100000000000000ULL),
                      static_cast<unsigned long long>(Digits % 100000000000000ULL),
                      Exponent < 0 ? '-' : '+', std::abs(Exponent));
        Texts.emplace_back(Buf);
        const Extended Value = std::ldexp(static_cast<Extended>(Random()) / 18446744073709551616.0L,
                                          static_cast<int>(Random() % 240) - 100);
        Texts.push_back(ExtendedToStr(Random() % 2 ? -Value : Value));
    }
    for (const auto& Text : Texts) {
        const Extended Read = StrToExtended(Text);
        const Extended Expected = ReferenceRead(Text);
        if (!SameBits(Read, Expected))
            ADD_FAILURE() << Text; // one line per mismatch, not a flood of expectations
        if (StrToExtendedBytes(Text) != ExtendedToBytes(Expected))
            ADD_FAILURE() << "stored form of " << Text;
    }
    EXPECT_FALSE(HasLastError());
    // A text that is no number: reported as StrToExtended reports it.
    StrToExtendedBytes(" 1.5000000000000xE+0000");
    EXPECT_EQ(TakeLastError(), Conversion("StrToExtended", 4));
}

// Below the smallest normal Extended (about 3.36E-4932) the text is rounded once, to the
// nearest subnormal (ties to even), or to zero below half the smallest one.
TEST_F(Utils, StrToExtendedRoundsSubnormalTextsOnce) {
    using testing_support::BigNat;
    std::mt19937_64 Random(4933);
    std::vector<std::string> Texts = {"-4.22696900127538E-4933",
                                      "3.36210314311209E-4932",
                                      "3.3621031431120935E-4932",
                                      "1.8225997659412373E-4951",
                                      "1.8225997659412374E-4951",
                                      "1e-4951",
                                      "2e-4951",
                                      "0.000000000000000000000000000000364519953188247e-4920"};
    char Buf[64];
    for (int I = 0; I < 300; ++I) {
        // Fifteen to nineteen digits anywhere in the subnormal range.
        const auto Digits = Random() % 10000000000000000000ULL;
        const int Exponent = -4951 + static_cast<int>(Random() % 19);
        std::snprintf(Buf, sizeof Buf, "%s%llu.%lluE%d", Random() % 2 ? "-" : "",
                      static_cast<unsigned long long>(Digits / 1000000000000000ULL),
                      static_cast<unsigned long long>(Digits % 1000000000000000ULL), Exponent);
        Texts.emplace_back(Buf);
        // The writer's own form of a random subnormal.
        const Extended Value =
            std::ldexp(static_cast<Extended>(Random() >> 1), testing_support::ExtendedMinExponent);
        Texts.push_back(ExtendedToStr(Value));
    }
    // The exact midpoint between two neighbouring subnormals, and texts just either side.
    for (int I = 0; I < 8; ++I) {
        BigNat Mid(Random() >> (I % 2 == 0 ? 1 : 40)); // (2m + 1) * 2^-16446 exactly:
        Mid.MulAdd(2, 1);                              // (2m + 1) * 5^16446 * 10^-16446
        Mid *= BigNat::Pow5(16446);
        const std::string Digits = Mid.ToDecimal();
        Texts.push_back(Digits + "E-16446");
        Texts.push_back(Digits + "000000001E-16455");
        std::string Below = Digits;
        Below.back() = static_cast<char>(Below.back() - 1); // it ends in 5: 5^16446 does
        Texts.push_back(Below + "999999999E-16455");
    }
    for (const auto& Text : Texts) {
        const Extended Read = StrToExtended(Text);
        if (!SameBits(Read, ReferenceRead(Text)))
            ADD_FAILURE() << Text.substr(0, 60) << (Text.size() > 60 ? "..." : "");
    }
    EXPECT_FALSE(HasLastError());
}

// The exact decimal text of (M + Quarters / 4) * 2^-16445: a subnormal, or a point a
// quarter, a half or three quarters of the way to the next one.
std::string ExactSubnormalText(std::uint64_t M, unsigned Quarters) {
    static const auto Pow5 = testing_support::BigNat::Pow5(16447);
    testing_support::BigNat Value(M); // (4M + Quarters) * 5^16447 * 10^-16447
    Value.MulAdd(4, Quarters);
    Value *= Pow5;
    return Value.ToDecimal() + "E-16447";
}

// Between two subnormals the nearer one is taken, and the even one at a tie: in the top
// binade too, where the C library rounds three quarters down (2^62 + 3/4 gave 2^62).
TEST_F(Utils, StrToExtendedTakesTheNearestSubnormalInEveryBinade) {
    std::mt19937_64 Random(16445);
    std::vector<std::uint64_t> Significands = {std::uint64_t{1} << 62,
                                               (std::uint64_t{1} << 63) - 1,
                                               (std::uint64_t{1} << 63) - 2,
                                               1,
                                               2,
                                               3};
    for (int Binade = 0; Binade < 63; Binade += 7)
        Significands.push_back((Random() >> (63 - Binade)) | (std::uint64_t{1} << Binade));
    for (int I = 0; I < 4; ++I)
        Significands.push_back((Random() >> 2) | (std::uint64_t{1} << 62));
    for (const std::uint64_t M : Significands) {
        for (unsigned Quarters = 1; Quarters < 4; ++Quarters) {
            const std::string Text = ExactSubnormalText(M, Quarters);
            const std::uint64_t Nearest = M + (Quarters > 2 || (Quarters == 2 && M % 2 == 1));
            const Extended Expected =
                std::ldexp(static_cast<Extended>(Nearest),
                           static_cast<int>(testing_support::ExtendedMinExponent));
            const Extended Read = StrToExtended(Text);
            if (!SameBits(Read, Expected))
                ADD_FAILURE() << "significand " << M << " + " << Quarters << "/4: read "
                              << std::ldexp(Read, 16445) << ", nearest " << Nearest;
        }
    }
    EXPECT_FALSE(HasLastError());
}

TEST_F(Utils, StrToExtendedReportsOverflowAndReadsSubnormals) {
    EXPECT_EQ(StrToExtended("1e5000"), 0.0L);
    EXPECT_EQ(TakeLastError(), Conversion("StrToExtended", 4));

    const Extended Tiny = ExtendedDenormMin * 1000;
    const Extended Read = StrToExtended(ExtendedToStr(Tiny));
    EXPECT_FALSE(HasLastError());
    EXPECT_EQ(Read, Tiny);
}

TEST_F(Utils, StrToSingleClampsOutOfRangeSilently) {
    const struct {
        std::string_view Text;
        float Value;
    } Cases[] = {
        {"0.1", 0.1f},   {"1e39", FLT_MAX}, {"-1e39", -FLT_MAX}, {"1e5000", FLT_MAX},
        {"1e-50", 0.0f}, {"1e-40", 1e-40f}, {"-3.5", -3.5f},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(StrToSingle(C.Text), C.Value);
        EXPECT_FALSE(HasLastError());
    }
}

TEST_F(Utils, StrToCurrencyRoundsExactlyTiesToEven) {
    const struct {
        std::string_view Text;
        std::int64_t Scaled;
    } Cases[] = {
        {"1.23456", 12346},
        {"12.5", 125000},
        {"0.00005", 0},
        {"0.00015", 2},
        {"0.00025", 2},
        {"0.000250000000000000000001", 3},
        {"0.0000499999999999999999999", 0},
        {"-0.00015", -2},
        {"-1.23455", -12346},
        {"1e-3", 10},
        {"1.5E2", 1500000},
        {"  +3", 30000},
        {"1000000000000000000000e-20", 100000},
        {"000000000000000000000000001", 10000},
        {"922337203685477.5807", Int64Max},
        {"-922337203685477.5808", Int64Min},
        {"922337203685477.58074", Int64Max},
        {"0", 0},
        {"1e-30", 0},
        {"1e-999999999999999999999", 0},
        // Beyond 64 bits: the nearest end of the range.
        {"922337203685477.5808", Int64Max},
        {"-922337203685477.58085", Int64Min},
        {"1e30", Int64Max},
        {"-1e999999999999999999999", Int64Min},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(StrToCurrency(C.Text).Scaled, C.Scaled);
        EXPECT_FALSE(HasLastError());
    }
}

// ---- Floats to text ----

struct WrittenCase {
    Extended Value;
    std::string_view Text;
};

TEST_F(Utils, ExtendedWrittenIn23Characters) {
    constexpr auto Inf = std::numeric_limits<Extended>::infinity();
    const WrittenCase Cases[] = {
        {1.5L, " 1.50000000000000E+0000"},
        {-0.001L, "-1.00000000000000E-0003"},
        {0.0L, " 0.00000000000000E+0000"},
        {-0.0L, " 0.00000000000000E+0000"},
        {100.0L, " 1.00000000000000E+0002"},
        {1e-10L, " 1.00000000000000E-0010"},
        {1.0L / 3, " 3.33333333333333E-0001"},
        {-2.0L / 3, "-6.66666666666667E-0001"},
        {9.999999999999999e2L, " 1.00000000000000E+0003"},
        {-9.9999999999999999e-100L, "-1.00000000000000E-0099"},
        {ExtendedMax, " 1.18973149535723E+4932"},
        {ExtendedDenormMin, " 3.64519953188247E-4951"},
        {std::numeric_limits<Extended>::quiet_NaN(), "                    Nan"},
        {Inf, "                   +Inf"},
        {-Inf, "                   -Inf"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ExtendedToStr(C.Value), C.Text) << static_cast<double>(C.Value);
}

TEST_F(Utils, SingleWrittenWidened) {
    EXPECT_EQ(SingleToStr(0.1f), " 1.00000001490116E-0001");
    EXPECT_EQ(SingleToStr(-FLT_MAX), "-3.40282346638529E+0038");
}

TEST_F(Utils, CurrencyWrittenExactly) {
    const struct {
        std::int64_t Scaled;
        std::string_view Text;
    } Cases[] = {
        {125000, " 1.25000000000000E+0001"},
        {0, " 0.00000000000000E+0000"},
        {1, " 1.00000000000000E-0004"},
        {-1, "-1.00000000000000E-0004"},
        {12346, " 1.23460000000000E+0000"},
        {Int64Max, " 9.22337203685478E+0014"},
        {Int64Min, "-9.22337203685478E+0014"},
        // Sixteen digits ending in 5 are true ties: to even.
        {1234567890123455, " 1.23456789012346E+0011"},
        {1234567890123445, " 1.23456789012344E+0011"},
        {-1234567890123445, "-1.23456789012344E+0011"},
        {1234567890123445001, " 1.23456789012345E+0014"},
        {9999999999999999, " 1.00000000000000E+0012"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(CurrencyToStr(Currency{C.Scaled}), C.Text) << C.Scaled;
}

TEST_F(Utils, WrittenFloatsReadBack) {
    const Extended Extendeds[] = {1.5L,        -0.001L,           3.14159265358979323846L, 1e4931L,
                                  ExtendedMax, ExtendedMinNormal, -123456789012345678.0L,  1e-300L};
    for (const Extended V : Extendeds) {
        const std::string Text = ExtendedToStr(V);
        SCOPED_TRACE(Text);
        const Extended Back = StrToExtended(Text);
        EXPECT_FALSE(HasLastError());
        EXPECT_EQ(ExtendedToStr(Back), Text);
        EXPECT_LE(std::fabs(Back - V), std::fabs(V) * 1e-14L);
    }
    const float Singles[] = {0.1f, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, 16777217.0f, 1.0f / 3};
    for (const float V : Singles) {
        const std::string Text = SingleToStr(V);
        EXPECT_EQ(StrToSingle(Text), V) << Text;
    }
    const std::int64_t Currencies[] = {125000, -1, 12346, 999999999999999, -100000000000000};
    for (const std::int64_t V : Currencies) {
        const std::string Text = CurrencyToStr(Currency{V});
        EXPECT_EQ(StrToCurrency(Text).Scaled, V) << Text;
    }
    EXPECT_FALSE(HasLastError());
}

// ---- Hexadecimal text ----

TEST_F(Utils, BytesRoundTripThroughHexText) {
    const unsigned char Two[] = {0x0A, 0xFF};
    EXPECT_EQ(BytesToString(Two, 2), "0AFF");
    unsigned char Back[2] = {};
    StringToBytes("0AFF", Back, 2);
    EXPECT_FALSE(HasLastError());
    EXPECT_EQ(std::memcmp(Back, Two, 2), 0);

    std::array<unsigned char, 256> All{};
    for (std::size_t I = 0; I < All.size(); ++I)
        All[I] = static_cast<unsigned char>(I);
    std::array<unsigned char, 256> Read{};
    StringToBytes(BytesToString(All.data(), All.size()), Read.data(), Read.size());
    EXPECT_EQ(Read, All);
    EXPECT_EQ(BytesToString(nullptr, 0), "");
}

TEST_F(Utils, StringToBytesReportsWrongLengthsAndKeepsTheBuffer) {
    unsigned char Buf[2] = {0x11, 0x22};
    StringToBytes("0AF", Buf, 2);
    EXPECT_EQ(TakeLastError(), (TZQErrorRec{"StringToBytes", "Global", "InvalidBinary", 1}))
        << "odd";
    StringToBytes("0A", Buf, 2);
    EXPECT_EQ(TakeLastError(), (TZQErrorRec{"StringToBytes", "Global", "InvalidBinary", 2}))
        << "short";
    EXPECT_EQ(Buf[0], 0x11);
    EXPECT_EQ(Buf[1], 0x22);
}

TEST_F(Utils, StringToBytesReadsLowerCaseAndOtherCharactersAsZero) {
    unsigned char Buf[3] = {};
    StringToBytes("0aG1z?", Buf, 3);
    EXPECT_FALSE(HasLastError());
    EXPECT_EQ(Buf[0], 0x0A);
    EXPECT_EQ(Buf[1], 0x01);
    EXPECT_EQ(Buf[2], 0x00);
}

// ---- Texts ----

TEST_F(Utils, IsIdentifier) {
    const struct {
        std::string_view Text;
        bool Expected;
    } Cases[] = {
        {"_a1", true}, {"A", true},    {"z9_Z", true},      {"1a", false},     {"a-b", false},
        {"", false},   {"a b", false}, {"\xC0\xE1", false}, {"ab\xE0", false},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(IsIdentifier(C.Text), C.Expected) << C.Text;
}

TEST_F(Utils, TrimBlanksCutsBytesUpTo32) {
    EXPECT_EQ(TrimBlanks(" \t\r\n \x01"), "");
    EXPECT_EQ(TrimBlanks(" a b\t"), "a b");
    EXPECT_EQ(TrimBlanks("\xA0x\xFF"), "\xA0x\xFF"); // bytes above 127 are not blanks
    EXPECT_EQ(TrimBlanks(""), "");
}

TEST_F(Utils, ChangeExt) {
    const struct {
        std::string_view Name;
        std::string_view Expected;
    } Cases[] = {
        {"C:\\dir.x\\file", "C:\\dir.x\\file.Log"},
        {"a.tar.gz", "a.tar.Log"},
        {"name", "name.Log"},
        {"a/b.c/prog", "a/b.c/prog.Log"},
        {"/home/u/tarabar", "/home/u/tarabar.Log"},
        {"dir/prog.exe", "dir/prog.Log"},
        {"c:file.txt", "c:file.Log"},
        {".x", ".Log"},
        {"", ".Log"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ChangeExt(C.Name, ".Log"), C.Expected) << C.Name;
}

TEST_F(Utils, ReplaceAll) {
    const struct {
        std::string_view Source, Old, New, Expected;
    } Cases[] = {
        {"%p1%p1", "%p1", "7", "77"},
        {"aaa", "aa", "b", "ba"},
        {"", "x", "y", ""},
        {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"a%p1b", "%p1", "%p1%p1", "a%p1%p1b"},
        {"xx", "x", "", ""},
        {"Error %p1 in %p2.", "%p2", "'Form_Form1'", "Error %p1 in 'Form_Form1'."},
        {"ab", "abc", "z", "ab"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ReplaceAll(C.Source, C.Old, C.New), C.Expected)
            << C.Source << " / " << C.Old << " / " << C.New;
}

TEST_F(Utils, Comparisons) {
    const struct {
        std::string_view A, B;
        int Exact, NoCase;
    } Cases[] = {
        {"ab", "abc", -1, -1},
        {"b", "abc", 1, 1},
        {"", "", 0, 0},
        {"string", "String", 's' - 'S', 0},
        {"a", "B", 'a' - 'B', 'A' - 'B'},
        {"\xE0", "a", 0xE0 - 'a', 0xE0 - 'A'},      // bytes compare unsigned
        {"\xE0", "\xC0", 0xE0 - 0xC0, 0xE0 - 0xC0}, // no folding above 127
        {"a[", "A{", 'a' - 'A', '[' - '{'},
        // Keys of eight bytes and more are compared a word at a time, the last word
        // overlapping the one before.
        {"abcdefgh", "abcdefgh", 0, 0},
        {"abcdefgh1", "abcdefgh2", '1' - '2', '1' - '2'},
        {"Key_1000", "Key_10000", -1, -1},
        {"Key_10400", "Key_10100", '4' - '1', '4' - '1'},
        {"abcdefghijklmnop", "abcdefghijklmnoq", 'p' - 'q', 'p' - 'q'},
        {"abcdefghijklmnopq", "abcdefghijklmnop", 1, 1},
        {"x234567\xFF"
         "9",
         "x2345670", 0xFF - '0', 0xFF - '0'},
        {"12345678901234567890", "12345678901234567891", '0' - '1', '0' - '1'},
        {"a2345678901234567890", "b2345678901234567890", 'a' - 'b', 'A' - 'B'},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.A) + " / " + std::string(C.B));
        EXPECT_EQ(CompareStrExact(C.A, C.B), C.Exact);
        EXPECT_EQ(CompareStrNoCase(C.A, C.B), C.NoCase);
    }
    EXPECT_TRUE(BytesEqual("x", "y", 0));
    EXPECT_TRUE(BytesEqual("abc", "abc", 3));
    EXPECT_FALSE(BytesEqual("abc", "abd", 3));
}

TEST_F(Utils, PackWordsAndBufferLength) {
    EXPECT_EQ(PackWords(0x10003, 0x20004), 0x00030004);
    EXPECT_EQ(PackWords(10009, 10001), (10009 << 16) | 10001);
    EXPECT_EQ(static_cast<std::uint32_t>(PackWords(-1, 0)), 0xFFFF0000u);
    EXPECT_EQ(PackWords(1, -1), 0x0001FFFF);
    EXPECT_EQ(StrBufferLength("abc\0def"), 3);
    EXPECT_EQ(StrBufferLength(""), 0);
}

// ---- Heap cells and files ----

template <typename T> T CellValue(const HeapCell& Cell) {
    T Value{};
    std::memcpy(&Value, Cell.Data.get(), Cell.Size);
    return Value;
}

TEST_F(Utils, HeapCells) {
    const HeapCell Str = NewStrBuffer("ab");
    ASSERT_EQ(Str.Size, 3u);
    EXPECT_EQ(std::memcmp(Str.Data.get(), "ab\0", 3), 0);
    const HeapCell Empty = NewStrBuffer("");
    ASSERT_EQ(Empty.Size, 1u);
    EXPECT_EQ(Empty.Data[0], std::byte{0});

    const HeapCell I = NewInt64Cell(Int64Min);
    ASSERT_EQ(I.Size, 8u);
    EXPECT_EQ(CellValue<std::int64_t>(I), Int64Min);
    const HeapCell D = NewDoubleCell(-2.5);
    ASSERT_EQ(D.Size, 8u);
    EXPECT_EQ(CellValue<double>(D), -2.5);
    const HeapCell C = NewCurrencyCell(Currency{12346});
    ASSERT_EQ(C.Size, 8u);
    EXPECT_EQ(CellValue<std::int64_t>(C), 12346);
    const HeapCell E = NewExtendedCell(1.0L / 3);
    ASSERT_EQ(E.Size, ExtendedSize);
    EXPECT_EQ(ExtendedFromBytes(E.Data.get()), 0xa.aaaaaaaaaaaaaabp-5L);
}

// Cells of every kind and length from a batch beside the same cells from the heap; the batch
// is gone when they come back.
std::vector<std::pair<HeapCell, HeapCell>> BatchAndHeapCells() {
    std::vector<std::pair<HeapCell, HeapCell>> Cells;
    TZQCellBatch Batch;
    for (int I = 0; I < 20000; ++I) { // blocks of every size, and many of the largest
        switch (I % 5) {
        case 0: {
            const std::string Text(static_cast<std::size_t>(I % 40),
                                   static_cast<char>('a' + I % 26));
            Cells.emplace_back(Batch.NewStrBuffer(Text), NewStrBuffer(Text));
            break;
        }
        case 1:
            Cells.emplace_back(Batch.NewInt64Cell(Int64Min + I), NewInt64Cell(Int64Min + I));
            break;
        case 2:
            Cells.emplace_back(Batch.NewDoubleCell(I / 3.0), NewDoubleCell(I / 3.0));
            break;
        case 3:
            Cells.emplace_back(Batch.NewCurrencyCell(Currency{-I}), NewCurrencyCell(Currency{-I}));
            break;
        default:
            Cells.emplace_back(Batch.NewExtendedCell(ExtendedToBytes(I / 7.0L)),
                               NewExtendedCell(I / 7.0L));
            break;
        }
    }
    // One too long to share a block takes a heap block of its own.
    const std::string Long(100000, 'x');
    Cells.emplace_back(Batch.NewStrBuffer(Long), NewStrBuffer(Long));
    std::shuffle(Cells.begin(), Cells.end(), std::mt19937(27));
    return Cells;
}

// A batch gives the cells the New... functions give, carved from shared blocks: each
// lives on its own, also after the batch, and releasing them in any order frees every
// block once (the sanitizer builds find a block freed twice or left behind).
TEST_F(Utils, CellBatchesGiveTheSameCells) {
    auto Cells = BatchAndHeapCells();
    for (const auto& [Carved, Own] : Cells) {
        ASSERT_EQ(Carved.Size, Own.Size);
        ASSERT_EQ(std::memcmp(Carved.Data.get(), Own.Data.get(), Own.Size), 0);
    }
    // Half released, and one moved elsewhere: the rest and the moved one still read.
    HeapCell Moved = std::move(Cells.back().first);
    Cells.resize(Cells.size() / 2);
    for (const auto& [Carved, Own] : Cells)
        ASSERT_EQ(std::memcmp(Carved.Data.get(), Own.Data.get(), Own.Size), 0);
    EXPECT_TRUE(Moved.Data);
    Cells.clear();

    TZQCellBatch Unused; // a batch that carved nothing holds no block
}

// Cells of one block released on two threads at once free it once.
TEST_F(Utils, CellsOfABlockMayBeReleasedOnDifferentThreads) {
    TARABAR_SKIP_IN_WEBASSEMBLY(testing_support::NoSecondThread);
    auto Cells = BatchAndHeapCells();
    const auto Half = Cells.begin() + static_cast<std::ptrdiff_t>(Cells.size() / 2);
    std::thread Other([&] {
        std::for_each(Cells.begin(), Half, [](auto& C) {
            C.first = {};
            C.second = {};
        });
    });
    std::for_each(Half, Cells.end(), [](auto& C) {
        C.first = {};
        C.second = {};
    });
    Other.join();
}

// The 10 bytes of a cell are those the x87 stores on x86-64, whatever long double is: a
// wider one is rounded once, to 64 bits (ties to even), and read back exactly.
TEST_F(Utils, ExtendedCellsHoldTheX87Bytes) {
    constexpr auto Inf = std::numeric_limits<Extended>::infinity();
    const struct {
        const char* Name;
        Extended Value;
        std::array<unsigned char, ExtendedSize> Bytes;
        Extended Stored; // Value to 64 bits
    } Cases[] = {
        {"1.5", 1.5L, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}, 1.5L},
        {"1/3",
         1.0L / 3,
         {0xAB, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xFD, 0x3F},
         0xa.aaaaaaaaaaaaaabp-5L},
        {"-0.001",
         -0.001L,
         {0x3B, 0xDF, 0x4F, 0x8D, 0x97, 0x6E, 0x12, 0x83, 0xF5, 0xBF},
         -0x8.3126e978d4fdf3bp-13L},
        {"largest",
         ExtendedMax,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x7F},
         ExtendedMax},
        {"smallest subnormal",
         ExtendedDenormMin,
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         ExtendedDenormMin},
        {"-0", -0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}, -0.0L},
        {"infinity", Inf, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}, Inf},
        {"-infinity", -Inf, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}, -Inf},
        {"quiet NaN",
         std::numeric_limits<Extended>::quiet_NaN(),
         {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F},
         std::numeric_limits<Extended>::quiet_NaN()},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const HeapCell Cell = NewExtendedCell(C.Value);
        ASSERT_EQ(Cell.Size, ExtendedSize);
        EXPECT_EQ(std::memcmp(Cell.Data.get(), C.Bytes.data(), ExtendedSize), 0)
            << BytesToString(Cell.Data.get(), ExtendedSize);
        const Extended Back = ExtendedFromBytes(C.Bytes.data());
        if (std::isnan(C.Stored))
            EXPECT_TRUE(std::isnan(Back));
        else
            EXPECT_TRUE(SameBits(Back, C.Stored)) << ExtendedToStr(Back);
    }
}

// The x87 takes a pseudo-denormal for its value and refuses an unnormal as an operand
// (a NaN).
TEST_F(Utils, ExtendedEncodingsTheX87DoesNotMakeReadAsThere) {
    const unsigned char PseudoDenormal[ExtendedSize] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0};
    EXPECT_EQ(ExtendedFromBytes(PseudoDenormal), ExtendedMinNormal);
    const unsigned char Unnormal[ExtendedSize] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F};
    EXPECT_EQ(ExtendedToStr(ExtendedFromBytes(Unnormal)), "                    Nan");
}

TEST_F(Utils, FileExistsOpensWithoutCreating) {
    const testing_support::TempFolder Dir;
    const std::filesystem::path File = Dir / "present.txt";
    testing_support::WriteAll(File, "x");
    EXPECT_TRUE(FileExists(File.string()));
    EXPECT_FALSE(FileExists((Dir / "missing.txt").string()));
    EXPECT_FALSE(std::filesystem::exists(Dir / "missing.txt"));
    EXPECT_FALSE(FileExists((Dir / "no" / "such.txt").string()));
    EXPECT_FALSE(FileExists(Dir.Path().string())); // a folder cannot be opened for writing
    EXPECT_FALSE(HasLastError());
}

} // namespace
} // namespace zq
