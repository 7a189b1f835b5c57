#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "StoreTestSupport.h"
#include "diag/UZQLibrary.h"
#include "tests/support/UZQByteStream.h"

namespace zq::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class MapStreaming : public StoreFixture {
protected:
    std::vector<std::string> Log; // outlives the maps below
    TZQStringMap Map;

    void SetUp() override {
        StoreFixture::SetUp();
        RegisterLibraryClasses(); // the class registry as start-up fills it
    }

    Bytes Saved(TZQStringMap& M) {
        TZQByteStream Stream;
        M.SaveToStream(Stream);
        return Stream.Bytes();
    }

    void Load(TZQStringMap& M, Bytes B) {
        TZQByteStream Stream(std::move(B));
        M.LoadFromStream(Stream);
    }

    static void Append(Bytes& B, const void* Data, std::size_t Size) {
        const auto* P = static_cast<const std::uint8_t*>(Data);
        B.insert(B.end(), P, P + Size);
    }
    static void AppendInt(Bytes& B, std::int32_t V) { Append(B, &V, 4); }
    static void AppendString(Bytes& B, std::string_view S) {
        AppendInt(B, static_cast<std::int32_t>(S.size()));
        Append(B, S.data(), S.size());
    }
    // Signature and count.
    static Bytes Head(std::int32_t Count) {
        Bytes B{2, 0, 0, 0, 1, 9};
        AppendInt(B, Count);
        return B;
    }
    static void AppendIntegerEntry(Bytes& B, std::string_view Key, std::int32_t V) {
        AppendString(B, Key);
        AppendInt(B, dtInteger);
        AppendInt(B, V);
    }
};

TEST_F(MapStreaming, EmptyMapIsTenBytesAndLoadingThemEmptiesAMap) {
    TZQStringMap Empty;
    EXPECT_EQ(Saved(Empty), (Bytes{2, 0, 0, 0, 1, 9, 0, 0, 0, 0}));
    Map.AddInteger("x", 1);
    Load(Map, Saved(Empty));
    EXPECT_EQ(Map.Count(), 0);
    EXPECT_FALSE(HasLastError());
}

TEST_F(MapStreaming, ExactBytesOfSmallMaps) {
    Map.AddInteger("A", 5);
    EXPECT_EQ(Saved(Map), (Bytes{2, 0, 0,    0,    1,    9, 1, 0, 0, 0, 1, 0,
                                 0, 0, 0x41, 0x12, 0x27, 0, 0, 5, 0, 0, 0}));
    TZQStringMap Flag;
    Flag.AddBoolean("b", true);
    const Bytes B = Saved(Flag);
    EXPECT_EQ(Bytes(B.end() - 8, B.end()), (Bytes{0x18, 0x27, 0, 0, 1, 0, 0, 0}));
    TZQStringMap Key;
    Key.AddData(std::string("k\0tail", 6), TZQData{}, dtNothing);
    const Bytes K = Saved(Key);
    EXPECT_EQ(Bytes(K.begin() + 10, K.end()), (Bytes{1, 0, 0, 0, 'k', 0x10, 0x27, 0, 0}))
        << "the key is saved up to its NUL";
}

TEST_F(MapStreaming, EveryBuiltInTypeRoundTrips) {
    const Extended Third = 1.0L / 3.0L;
    Map.AddData("n", TZQData{}, dtNothing);
    Map.AddString("s", "text \"with\" quotes");
    Map.AddInteger("i", -7);
    Map.AddInt64("j", 1234567890123456789);
    Map.AddExtended("e", Third);
    Map.AddCurrency("c", Currency{-50001});
    Map.AddSingle("f", 0.1f);
    Map.AddBoolean("b", true);
    Map.AddDouble("d", 1e-310); // subnormal
    auto* Nested = new TZQStringMap;
    Nested->AddString("inner", "value");
    Map.AddObject("o", Nested);

    TZQStringMap Back;
    Load(Back, Saved(Map));
    EXPECT_FALSE(HasLastError());
    ASSERT_EQ(Back.Count(), Map.Count());
    for (std::int32_t I = 0; I < Map.Count(); ++I) {
        SCOPED_TRACE(Map.GetKey(I));
        EXPECT_EQ(Back.GetKey(I), Map.GetKey(I));
        EXPECT_EQ(Back.lcItem(I)->DataType, Map.lcItem(I)->DataType);
        if (Map.lcItem(I)->DataType != dtObject) {
            EXPECT_EQ(Back.GetValueAsString(I), Map.GetValueAsString(I));
        }
    }
    std::int32_t I = 0;
    ASSERT_TRUE(Back.Find("e", I));
    const Extended E = Back.GetExtended(I);
    EXPECT_EQ(E, 0xa.aaaaaaaaaaaaaabp-5L); // 1/3 to 64 bits, all of them
    ASSERT_TRUE(Back.Find("d", I));
    EXPECT_EQ(Back.GetDouble(I), 1e-310);
    ASSERT_TRUE(Back.Find("o", I));
    auto* Copy = dynamic_cast<TZQStringMap*>(Back.GetObject(I));
    ASSERT_NE(Copy, nullptr);
    EXPECT_NE(Copy, Nested);
    EXPECT_EQ(Copy->lcGetStringByKey("inner"), "value");
}

TEST_F(MapStreaming, NestedMapIsClassNameThenItsOwnSavedForm) {
    auto* Nested = new TZQStringMap;
    Nested->AddInteger("A", 5);
    Map.AddObject("m", Nested);
    Bytes Expected = Head(1);
    AppendString(Expected, "m");
    AppendInt(Expected, dtObject);
    AppendString(Expected, "TZQStringMap");
    const Bytes Inner = Saved(*Nested);
    Expected.insert(Expected.end(), Inner.begin(), Inner.end());
    EXPECT_EQ(Saved(Map), Expected);
}

TEST_F(MapStreaming, LaterDuplicateKeysWinAndOrderIsTheMaps) {
    Bytes B = Head(3);
    AppendIntegerEntry(B, "z", 1);
    AppendIntegerEntry(B, "a", 2);
    AppendIntegerEntry(B, "z", 3);
    Load(Map, B);
    ASSERT_EQ(Map.Count(), 2);
    EXPECT_EQ(Map.GetKey(0), "a");
    EXPECT_EQ(Map.lcGetIntegerByKey("z"), 3);
}

TEST_F(MapStreaming, LoadingStopsAtTheFirstFailedEntry) {
    struct Case {
        const char* Name;
        Bytes Stream;
        std::int32_t Loaded;
        const char* Ident; // the report, "" for none
    };
    std::vector<Case> Cases;
    {
        Bytes B = Head(3);
        AppendIntegerEntry(B, "a", 1);
        AppendIntegerEntry(B, "b", 2);
        Cases.push_back({"count says 3, two entries", B, 2, ""});
    }
    {
        Bytes B = Head(3);
        AppendIntegerEntry(B, "a", 1);
        AppendString(B, "u");
        AppendInt(B, 12345);
        AppendIntegerEntry(B, "c", 3);
        Cases.push_back({"unregistered user type", B, 1, "UnregisteredUserType"});
    }
    {
        Bytes B = Head(2);
        AppendIntegerEntry(B, "a", 1);
        AppendString(B, "o");
        AppendInt(B, dtObject);
        AppendString(B, "TNoSuchClass");
        Cases.push_back({"unregistered class", B, 1, ""});
    }
    {
        Bytes B = Head(2);
        AppendIntegerEntry(B, "a", 1);
        AppendInt(B, -5); // key length
        Cases.push_back({"negative key length", B, 1, ""});
    }
    {
        Bytes B = Head(2);
        AppendIntegerEntry(B, "a", 1);
        AppendString(B, "s");
        AppendInt(B, dtString);
        AppendInt(B, 0x7FFFFFFF); // far more than the stream holds
        B.push_back('x');
        Cases.push_back({"oversized string length", B, 1, ""});
    }
    {
        Bytes B = Head(2);
        AppendIntegerEntry(B, "a", 1);
        AppendString(B, "e");
        AppendInt(B, dtExtended);
        B.insert(B.end(), 9, 0); // one byte short
        Cases.push_back({"truncated value", B, 1, ""});
    }
    Cases.push_back({"negative count", Head(-1), 0, ""});
    Cases.push_back({"huge count, no entries", Head(0x7FFFFFFF), 0, ""});
    Cases.push_back({"no count", Bytes{2, 0, 0, 0, 1, 9, 1}, 0, ""});

    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        LastError = {};
        Map.AddInteger("stale", 0);
        Load(Map, C.Stream);
        EXPECT_EQ(Map.Count(), C.Loaded);
        EXPECT_EQ(LastError.Ident, C.Ident);
        if (Map.Count() > 0) {
            EXPECT_EQ(Map.GetKey(0), "a");
        }
    }
    EXPECT_EQ(LastError, (TZQErrorRec{"", "", "", 0, 0, nullptr}));
    Load(Map, Cases[1].Stream);
    EXPECT_EQ(LastError,
              (TZQErrorRec{"Load", "TZQStringMap", "UnregisteredUserType", 12345, 0, &Map}));
}

TEST_F(MapStreaming, WrongSignatureIsReportedAndLoadingGoesOn) {
    Bytes B{1, 0, 0, 0, 7};
    AppendInt(B, 1);
    AppendIntegerEntry(B, "a", 1);
    Load(Map, B);
    EXPECT_EQ(LastError, (TZQErrorRec{"Load", "TZQStringMap", "InvalidSavedObject", 0, 0, &Map}));
    EXPECT_EQ(Map.lcGetIntegerByKey("a"), 1);
}

TEST_F(MapStreaming, ObjectThatCannotBeSavedEndsTheSave) {
    Map.AddInteger("a", 1);
    Map.AddInteger("b", 2);
    Map.AddObject("c", new TPlain(Log));
    Map.AddInteger("d", 4);
    Bytes Expected = Head(4);
    AppendIntegerEntry(Expected, "a", 1);
    AppendIntegerEntry(Expected, "b", 2);
    AppendString(Expected, "c");
    AppendInt(Expected, dtObject);
    EXPECT_EQ(Saved(Map), Expected);
    EXPECT_EQ(LastError, (TZQErrorRec{"Save", "TZQStringMap", "ElementCanNotBeSaved", 2, 0, &Map}));
}

// The calls of a save that stops at its first failed write, on a stream that refuses a
// write going past Limit: Calls up to and including the first that does not fit. Written
// counts the bytes on the stream.
std::vector<std::int32_t> CallsUntilRefused(const std::vector<std::int32_t>& Calls,
                                            std::int64_t Limit, std::int64_t& Written) {
    std::vector<std::int32_t> Made;
    for (const std::int32_t Count : Calls) {
        Made.push_back(Count);
        if (Written + Count > Limit)
            break;
        Written += Count;
    }
    return Made;
}

TEST_F(MapStreaming, FailedWriteStopsSilently) {
    Map.AddString("a", "0123456789");
    Map.AddString("b", "0123456789");
    TZQByteStream Whole;
    Map.SaveToStream(Whole);
    // The signature's counted string (length, bytes) ends at its own failure, since its
    // outcome is not examined; from the count on, the first failed write ends the save.
    const std::vector<std::int32_t> Signature(Whole.WriteCalls.begin(),
                                              Whole.WriteCalls.begin() + 2);
    const std::vector<std::int32_t> Payload(Whole.WriteCalls.begin() + 2, Whole.WriteCalls.end());
    ASSERT_EQ(Signature, (std::vector<std::int32_t>{4, 2}));
    for (std::int64_t Limit = 0; Limit <= static_cast<std::int64_t>(Whole.Bytes().size());
         ++Limit) {
        SCOPED_TRACE(Limit);
        std::int64_t Written = 0;
        std::vector<std::int32_t> Expected = CallsUntilRefused(Signature, Limit, Written);
        const auto Rest = CallsUntilRefused(Payload, Limit, Written);
        Expected.insert(Expected.end(), Rest.begin(), Rest.end());
        TZQByteStream Stream;
        Stream.WriteLimit = Limit;
        Map.SaveToStream(Stream);
        EXPECT_EQ(Stream.WriteCalls, Expected);
        EXPECT_EQ(static_cast<std::int64_t>(Stream.Bytes().size()), Written);
        EXPECT_TRUE(
            std::equal(Stream.Bytes().begin(), Stream.Bytes().end(), Whole.Bytes().begin()));
    }
    EXPECT_FALSE(HasLastError());
}

// A value cell that cannot hold its type (none at all, or too few bytes) is that type's
// zero in every operation; a String cell without its NUL ends with the cell.
TEST_F(MapStreaming, CellsTooShortForTheirTypeAreItsZero) {
    const std::string Zero = " 0.00000000000000E+0000";
    struct Case {
        const char* Name;
        TZQDataType Type;
        std::vector<std::uint8_t> Cell; // empty: no cell
        std::string Text;               // GetValueAsString
        Bytes Value;                    // the value as saved
    };
    const Case Cases[] = {
        {"String, no cell", dtString, {}, "", {0, 0, 0, 0}},
        {"String without NUL", dtString, {'a', 'b'}, "ab", {2, 0, 0, 0, 'a', 'b'}},
        {"Int64, no cell", dtInt64, {}, "0", Bytes(8, 0)},
        {"Int64, 4 bytes", dtInt64, {1, 2, 3, 4}, "0", Bytes(8, 0)},
        {"Currency, 7 bytes", dtCurrency, Bytes(7, 0xFF), Zero, Bytes(8, 0)},
        {"Double, no cell", dtDouble, {}, Zero, Bytes(8, 0)},
        {"Extended, 8 bytes", dtExtended, Bytes(8, 0x3F), Zero, Bytes(10, 0)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZQStringMap M;
        TZQData Data;
        if (!C.Cell.empty()) {
            Data.Cell = HeapCell{std::make_unique<std::byte[]>(C.Cell.size()), C.Cell.size()};
            std::memcpy(Data.Cell.Data.get(), C.Cell.data(), C.Cell.size());
        }
        ASSERT_EQ(M.AddData("k", std::move(Data), C.Type), 0);
        EXPECT_EQ(M.GetValueAsString(0), C.Text);
        EXPECT_EQ(M.GetAsText(), "\r\nk=\"" + C.Text + "\"\r\n");
        Bytes Expected = Head(1);
        AppendString(Expected, "k");
        AppendInt(Expected, C.Type);
        Expected.insert(Expected.end(), C.Value.begin(), C.Value.end());
        EXPECT_EQ(Saved(M), Expected);
        TZQStringMap Back;
        Load(Back, Saved(M));
        EXPECT_EQ(Back.GetValueAsString(0), C.Text);
        EXPECT_FALSE(HasLastError()) << LastError.Ident;
    }
    TZQStringMap M;
    M.AddData("i", TZQData{}, dtInt64);
    M.AddData("x", TZQData{}, dtExtended);
    M.AddData("c", TZQData{}, dtCurrency);
    M.AddData("d", TZQData{}, dtDouble);
    EXPECT_EQ(M.GetCurrency(0), Currency{});
    EXPECT_EQ(M.GetDouble(1), 0.0);
    EXPECT_EQ(M.GetInt64(2), 0);
    EXPECT_EQ(M.GetExtended(3), 0.0L);
}

TEST_F(MapStreaming, UserTypeValuesGoThroughStorageProc) {
    GlobalUserTypeList = std::make_unique<TZQUserTypeList>();
    auto Type = std::make_unique<TZQUserType>();
    Type->Name = "Word";
    Type->StorageProc = [](TZQStream& Stream, TZQUserData& Data, bool Load) {
        auto Value = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(Data));
        if (!Load)
            return Stream.Write(&Value, 4);
        const bool Ok = Stream.Read(&Value, 4);
        Data = reinterpret_cast<TZQUserData>(static_cast<std::uintptr_t>(Value));
        return Ok;
    };
    const std::int32_t Code = GlobalUserTypeList->AddUserType(std::move(Type));
    TZQData Data;
    Data.Word = 0xABCD;
    Map.AddData("u", std::move(Data), Code);
    TZQStringMap Back;
    Load(Back, Saved(Map));
    ASSERT_EQ(Back.Count(), 1);
    EXPECT_EQ(Back.lcItem(0)->DataType, Code);
    EXPECT_EQ(Back.lcItem(0)->Data.Word, 0xABCDu);
}

TEST_F(MapStreaming, RandomBytesNeverBreakTheLoader) {
    std::mt19937 Random(20240601);
    Map.AddInteger("i", 1);
    Map.AddString("s", "text");
    Map.AddExtended("e", 2.5L);
    Map.AddObject("o", new TZQStringMap);
    const Bytes Good = Saved(Map);
    for (int Round = 0; Round < 2000; ++Round) {
        Bytes B = Good;
        if (Round % 2 == 0) {
            for (int Flips = 0; Flips < 4; ++Flips)
                B[Random() % B.size()] = static_cast<std::uint8_t>(Random());
        } else {
            B.resize(Random() % 200);
            for (auto& Byte : B)
                Byte = static_cast<std::uint8_t>(Random());
        }
        TZQStringMap Target;
        Load(Target, B);
        EXPECT_LE(Target.Count(), 4);
    }
}

TEST_F(MapStreaming, TextForm) {
    EXPECT_EQ(Map.GetAsText(), "\r\n");
    Map.AddData("k", TZQData{}, dtNothing);
    EXPECT_EQ(Map.GetAsText(), "\r\nk=\"[VOID]\"\r\n");

    Map.AddString("q", "say \"hi\"");
    auto* Nested = new TZQStringMap;
    Nested->AddInteger("x", 1);
    Map.AddObject("m", Nested);
    Map.AddObject("p", new TPlain(Log));
    Map.AddObject("z", nullptr);
    EXPECT_EQ(Map.GetAsText(), "\r\n"
                               "k=\"[VOID]\"\r\n"
                               "m=\r\n"
                               "TZQStringMap\r\n"
                               "\r\n"
                               "x=\"1\"\r\n"
                               "\r\n"
                               "p=Object of TPlain\r\n"
                               "q=\"say \"hi\"\"\r\n"
                               "z=[VOID]\r\n");
    EXPECT_FALSE(HasLastError());
}

} // namespace
} // namespace zq::test
