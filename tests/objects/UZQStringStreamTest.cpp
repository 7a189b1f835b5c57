#include "objects/UZQStringStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ObjectsTestSupport.h"
#include "objects/UZQLists.h"

namespace zq {
namespace {

using test::ExpectNoError;

class StringStreamTest : public testing_support::CleanLibraryTest {};

std::string S(const char* Text, std::size_t N) {
    return std::string(Text, N);
}

TEST_F(StringStreamTest, WritesAppendSeparatedTokens) {
    struct Case {
        const char* Name;
        void (*Write)(TZQStringStream&);
        std::string Expected;
    };
    const Case Cases[] = {
        {"two strings",
         [](TZQStringStream& T) {
             T.Write_String("ab");
             T.Write_String("c");
         },
         "\x01"
         "ab\x01"
         "c"},
        {"negative integer", [](TZQStringStream& T) { T.Write_Integer(-5); }, "\x01-5"},
        {"low 32 bits only",
         [](TZQStringStream& T) { T.Write_Integer((std::int64_t{1} << 32) + 7); },
         "\x01"
         "7"},
        {"low 32 bits as signed", [](TZQStringStream& T) { T.Write_Integer(0xFFFFFFFFll); },
         "\x01-1"},
        {"bytes as hex",
         [](TZQStringStream& T) {
             const std::uint8_t B[] = {0x00, 0xAB, 0x10};
             EXPECT_TRUE(T.Write(B, 3));
         },
         "\x01"
         "00AB10"},
        {"negative byte count: an empty hex token",
         [](TZQStringStream& T) {
             const std::uint8_t B[] = {0xAB};
             EXPECT_TRUE(T.Write(B, -1));
         },
         "\x01"},
        {"object saved through byte operations",
         [](TZQStringStream& T) { TZQObject().SaveToStream(T); },
         "\x01"
         "02000000\x01"
         "0109"},
        {"counted empty string", [](TZQStringStream& T) { SaveStringToStream(T, ""); },
         "\x01"
         "00000000\x01"},
        {"float", [](TZQStringStream& T) { T.Write_Float(1.5L); }, "\x01 1.50000000000000E+0000"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZQStringStream T;
        C.Write(T);
        EXPECT_EQ(T.Text(), C.Expected);
        EXPECT_EQ(T.Size(), static_cast<std::int32_t>(C.Expected.size()));
        EXPECT_EQ(T.Position(), 1);
    }
}

TEST_F(StringStreamTest, SaveToStringGivesSeparatorAndSignature) {
    const std::string Expected = S("\x01\x01\x09", 3);
    EXPECT_EQ(TZQObject().SaveToString(), Expected);
    EXPECT_EQ(TZQList().SaveToString(), Expected);
    EXPECT_EQ(TZQSortedList().SaveToString(), Expected);
}

TEST_F(StringStreamTest, TextWithoutSeparatorsIsOneTokenThenEnd) {
    TZQStringStream T("abc");
    EXPECT_EQ(T.Read_String(), "abc");
    EXPECT_EQ(T.Position(), 4);
    ExpectNoError();
    EXPECT_EQ(T.Read_String(), "");
    EXPECT_EQ(LastError,
              (TZQErrorRec{"Read_String", "TZQStringStream", "EndOfString", 4, 3, nullptr}));
}

TEST_F(StringStreamTest, WrittenTokensComeBackOneByOne) {
    const std::string Tokens[] = {"ab", S("\x01\x09", 2), "c", "x y", ""};
    TZQStringStream T;
    for (const auto& Token : Tokens)
        T.Write_String(Token);
    for (const auto& Token : Tokens)
        EXPECT_EQ(T.Read_String(), Token);
    ExpectNoError();
    T.Read_String();
    EXPECT_EQ(LastError.Ident, "EndOfString");
}

TEST_F(StringStreamTest, NumbersAndCountedStringsComeBack) {
    TZQStringStream T;
    T.Write_Integer(-123456);
    T.Write_Float(-2.5L);
    SaveStringToStream(T, "");
    SaveStringToStream(T, S("a\x01z", 3));
    const std::uint8_t B[] = {0xFF, 0x00};
    T.Write(B, 2);
    EXPECT_EQ(T.Read_Integer(), -123456);
    EXPECT_EQ(T.Read_Float(), -2.5L);
    std::string Str = "old";
    EXPECT_TRUE(LoadStringFromStream(T, Str));
    EXPECT_EQ(Str, "");
    EXPECT_TRUE(LoadStringFromStream(T, Str));
    EXPECT_EQ(Str, S("a\x01z", 3));
    std::uint8_t Out[2] = {1, 1};
    EXPECT_TRUE(T.Read(Out, 2));
    EXPECT_EQ(Out[0], 0xFF);
    EXPECT_EQ(Out[1], 0x00);
    ExpectNoError();
}

TEST_F(StringStreamTest, ObjectsReadBackWhatTheyWrote) {
    TZQObject Obj;
    TZQStringStream T;
    Obj.SaveToText(T);
    Obj.SaveToStream(T);
    Obj.LoadFromText(T);
    Obj.LoadFromStream(T);
    ExpectNoError();

    TZQStringStream Other("\x01xy");
    Obj.LoadFromText(Other);
    EXPECT_EQ(LastError, (TZQErrorRec{"LoadStr", "TZQObject", "InvalidTextObject", 0, 0, &Obj}));
}

TEST_F(StringStreamTest, ReadIsTrueEvenForBadHex) {
    struct Case {
        const char* Name;
        std::string Text;
        std::int32_t Count;
        std::int32_t P1;
    };
    const Case Cases[] = {
        {"odd length",
         "\x01"
         "ABC",
         2, 1},
        {"wrong length",
         "\x01"
         "AB",
         2, 2},
        {"negative count",
         "\x01"
         "AB",
         -1, 2},
        {"negative count, empty token", "\x01", -1, 2},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        LastError = {};
        TZQStringStream T(C.Text);
        std::uint8_t Out[2] = {7, 7};
        EXPECT_TRUE(T.Read(Out, C.Count));
        EXPECT_EQ(Out[0], 7); // left as it was
        EXPECT_EQ(LastError,
                  (TZQErrorRec{"StringToBytes", "Global", "InvalidBinary", C.P1, 0, nullptr}));
    }
    TZQStringStream Empty;
    std::uint8_t Out[1] = {};
    EXPECT_TRUE(Empty.Read(Out, 1));
    EXPECT_EQ(LastError.Context, "StringToBytes"); // after EndOfString, the conversion's
}

TEST_F(StringStreamTest, SeekLengthensAndPositions) {
    TZQStringStream T("abcde");
    T.Seek(9);
    EXPECT_EQ(T.Size(), 10);
    EXPECT_EQ(T.Text(), S("abcde\0\0\0\0\0", 10));
    EXPECT_EQ(T.Position(), 10);
    T.Seek(0);
    EXPECT_EQ(T.Position(), 1);
    EXPECT_EQ(T.Size(), 10);
    T.Seek(2);
    EXPECT_EQ(T.Read_String(), S("cde\0\0\0\0\0", 8));
}

TEST_F(StringStreamTest, SeekOutsideTheRangeChangesNothing) {
    for (std::int64_t Position : {std::int64_t{-1}, std::numeric_limits<std::int64_t>::min(),
                                  std::int64_t{std::numeric_limits<std::int32_t>::max()},
                                  std::numeric_limits<std::int64_t>::max()}) {
        SCOPED_TRACE(Position);
        TZQStringStream T("abc");
        T.Seek(1);
        T.Seek(Position);
        EXPECT_EQ(T.Text(), "abc");
        EXPECT_EQ(T.Size(), 3);
        EXPECT_EQ(T.Position(), 2);
    }
}

TEST_F(StringStreamTest, CountedStringLongerThanTheTextIsRefused) {
    TZQStringStream T("\x01"
                      "FFFFFF7F\x01"
                      "6162");
    std::string Str = "old";
    EXPECT_FALSE(LoadStringFromStream(T, Str));
    EXPECT_EQ(Str, "");
    TZQStringStream Negative("\x01"
                             "FFFFFFFF\x01");
    EXPECT_FALSE(LoadStringFromStream(Negative, Str));
}

} // namespace
} // namespace zq
