/*
 * Checks the string map TZQStringMap, which keeps typed values under sorted byte-string keys,
 * through its adders, setters, getters, lookups and bulk inserts. A getter that meets the wrong
 * type, a missing key or a bad index returns a neutral value and leaves a record in LastError, so
 * the tests compare both. Ownership is observed through helper objects that write to a shared log
 * as they are destroyed, which makes the order of release testable. Reports are held in shared
 * state: a test that reads LastError after several calls clears it between them, and one ending in
 * HasLastError() needs it clear on entry.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "StoreTestSupport.h"
#include "tests/diag/CatalogueEntries.h"

namespace zq::test {
namespace {

using namespace std::string_literals;

// GoogleTest builds a new fixture object for each test, so Map and Log start empty and index
// numbers in one test never depend on another.
class StringMap : public StoreFixture {
protected:
    std::vector<std::string> Log; // destruction log; outlives Map, declared first
    TZQStringMap Map;

    // Reads by index, so the result shows the map's own order rather than the order of adding.
    std::vector<std::string> Keys() {
        std::vector<std::string> Result;
        for (std::int32_t I = 0; I < Map.Count(); ++I)
            Result.push_back(Map.GetKey(I));
        return Result;
    }
};

// The position in the array is the offset from 10000, so the order of the names matters: "Boolean"
// stands at 8 and must map to 10008 both ways.
TEST_F(StringMap, TypeIdentsOfTheTenBuiltInCodes) {
    const char* Idents[] = {"Nothing",  "String", "Integer", "Int64",   "Extended",
                            "Currency", "Object", "Single",  "Boolean", "Double"};
    for (std::int32_t I = 0; I < 10; ++I) {
        SCOPED_TRACE(Idents[I]);
        EXPECT_EQ(TZQStringMap::TypeToIdent(10000 + I), Idents[I]);
        EXPECT_EQ(TZQStringMap::IdentToType(Idents[I]), 10000 + I);
        EXPECT_TRUE(TZQStringMap::IsKnownDataType(10000 + I));
    }
    EXPECT_EQ(dtBoolean, 10008);
    EXPECT_EQ(dtDouble, 10009);
}

// The whole name must match apart from case: a missing letter, an extra letter or a blank at
// either end gives -1.
TEST_F(StringMap, IdentToTypeFoldsAsciiCaseOnly) {
    struct Case {
        const char* Text;
        std::int32_t Type;
    } Cases[] = {{"Boolean", dtBoolean},
                 {"BOOLEAN", dtBoolean},
                 {"bOoLeAn", dtBoolean},
                 {"int64", dtInt64},
                 {"Int", -1},
                 {"Boolean ", -1},
                 {" Boolean", -1},
                 {"", -1},
                 {"Strin", -1},
                 {"Strings", -1}};
    for (const Case& C : Cases)
        EXPECT_EQ(TZQStringMap::IdentToType(C.Text), C.Type) << '"' << C.Text << '"';

    // With one user type registered, code 0 yields its name, yet looking up that name still gives
    // -1. The lookup by name therefore covers the built-in types alone, and neither direction
    // reports an error.
    GlobalUserTypeList = std::make_unique<TZQUserTypeList>();
    auto Type = std::make_unique<TZQUserType>();
    Type->Name = "Point";
    GlobalUserTypeList->AddUserType(std::move(Type));
    EXPECT_EQ(TZQStringMap::IdentToType("Point"), -1);
    EXPECT_EQ(TZQStringMap::TypeToIdent(0), "Point");
    EXPECT_FALSE(HasLastError());
}

TEST_F(StringMap, UnknownCodesHaveNoNameAndReportNothing) {
    // 9999 and 10010 lie just outside the built-in range 10000 to 10009. Code 0 is unknown here
    // only because no user type is registered; the previous test gives that same code a name.
    for (std::int32_t Code : {-1, 0, 9999, 10010, 12345}) {
        EXPECT_FALSE(TZQStringMap::IsKnownDataType(Code)) << Code;
        EXPECT_EQ(TZQStringMap::TypeToIdent(Code), "") << Code;
    }
    EXPECT_FALSE(HasLastError());
}

TEST_F(StringMap, KeysSortByUnsignedBytes) {
    // The expected order follows byte values: "A" is 0x41, "B" 0x42, "a" 0x61, "~" 0x7E and the
    // last key begins with 0xC0. Compared as signed chars, 0xC0 would be negative and sort before
    // the letters.
    for (const char* Key : {"B", "a", "A", "\xC0\xE1\xE2", "", "AB", "~"})
        Map.AddInteger(Key, 1);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"", "A", "AB", "B", "a", "~", "\xC0\xE1\xE2"}));
    std::int32_t Index = -1;
    EXPECT_TRUE(Map.Find("a", Index));
    EXPECT_EQ(Index, 4);
    // A failed Find still sets Index, to the place that keeps the order: "b" falls between "a" at
    // 4 and "~" at 5, so it would take 5 and push "~" along.
    EXPECT_FALSE(Map.Find("b", Index));
    EXPECT_EQ(Index, 5); // where it would go
    EXPECT_FALSE(Map.Find("\xFF", Index));
    EXPECT_EQ(Index, Map.Count());
}

// Keys and strings of every length, a NUL at every place or none: cut at the first one.
TEST_F(StringMap, EveryLengthIsCutAtTheFirstNul) {
    // Nul equal to Length stands for a text with no NUL, so each length is also tried whole.
    // Lengths 0 to 80 give 81 * 82 / 2 = 3321 combinations.
    for (std::size_t Length = 0; Length <= 80; ++Length)
        for (std::size_t Nul = 0; Nul <= Length; ++Nul) {
            std::string Text(Length, 'x');
            if (Nul < Length)
                Text[Nul] = '\0';
            const std::string Cut = Text.substr(0, Nul);
            TZQStringMap M;
            // Declared after M and so destroyed before it: an entry whose cell came from the batch
            // is released by the map when the batch is already gone.
            TZQCellBatch Cells;
            M.AddString(Text, Text);
            // With a NUL inside, the "!" is cut away too, the key equals the first one and the
            // append is refused, leaving one entry. Without a NUL, "xxx!" sorts after "xxx" and
            // becomes the second entry.
            M.lcAddLast(Text + "!", TZQStringMap::StringData(Text, Cells), dtString);
            ASSERT_EQ(M.GetKey(0), Cut) << Length << " " << Nul;
            ASSERT_EQ(M.GetString(0), Cut) << Length << " " << Nul;
            ASSERT_EQ(M.Count(), Nul < Length ? 1 : 2) << Length << " " << Nul;
            // The last entry is either the first one or the appended one, and both must hold the
            // cut text.
            ASSERT_EQ(M.GetString(M.Count() - 1), Cut) << Length << " " << Nul;
        }
}

TEST_F(StringMap, KeysAndStringsAreCutAtTheirFirstNul) {
    // The s suffix builds the string with its full length of 5; a plain literal converted to
    // std::string would already stop at the NUL and test nothing.
    const std::string KeyWithNul = "ab\0cd"s;
    Map.AddString(KeyWithNul, "x\0y"s);
    Map.AddInteger("ab", 7); // the same key
    ASSERT_EQ(Map.Count(), 1);
    EXPECT_EQ(Map.GetKey(0), "ab");
    EXPECT_EQ(Map.GetInteger(0), 7);

    Map.AddString("s", "x\0y"s);
    // The key is cut on lookup as well as on adding, otherwise an entry could be stored under a
    // key that the same caller could not find again.
    EXPECT_EQ(Map.lcGetStringByKey("s\0zzz"s), "x");
    Map.SetString(1, "p\0q"s);
    EXPECT_EQ(Map.GetString(1), "p");
}

TEST_F(StringMap, EveryTypeReadsBackAsStored) {
    const Extended Third = 1.0L / 3.0L;
    // The map takes over this object and deletes it when the fixture goes, so the test must not
    // delete it.
    auto* Object = new TTracked(Log, "o");
    Map.AddString("s", "text");
    Map.AddInteger("i", -5);
    Map.AddInt64("j", std::numeric_limits<std::int64_t>::min());
    Map.AddExtended("e", Third);
    Map.AddCurrency("c", Currency{-123456789});
    Map.AddObject("o", Object);
    Map.AddSingle("f", 0.1f);
    Map.AddBoolean("b", true);
    Map.AddDouble("d", 2.5e-300);
    Map.AddData("n", TZQData{}, dtNothing);

    std::int32_t I = 0;
    ASSERT_TRUE(Map.Find("s", I));
    EXPECT_EQ(Map.GetString(I), "text");
    ASSERT_TRUE(Map.Find("i", I));
    EXPECT_EQ(Map.GetInteger(I), -5);
    ASSERT_TRUE(Map.Find("j", I));
    EXPECT_EQ(Map.GetInt64(I), std::numeric_limits<std::int64_t>::min());
    ASSERT_TRUE(Map.Find("e", I));
    const Extended Back = Map.GetExtended(I);
    // The 16 hex digits fill the 64-bit significand: 0xa.aaa... is about 10.667, and divided by 32
    // gives 1/3. The last digit is b because of rounding. A detour through double would keep only
    // 53 bits and fail here.
    EXPECT_EQ(Back, 0xa.aaaaaaaaaaaaaabp-5L) << "all 80 bits"; // 1/3 to 64 bits
    EXPECT_EQ(Map.lcItem(I)->Data.Cell.Size, ExtendedSize);
    ASSERT_TRUE(Map.Find("c", I));
    EXPECT_EQ(Map.GetCurrency(I), Currency{-123456789});
    ASSERT_TRUE(Map.Find("o", I));
    EXPECT_EQ(Map.GetObject(I), Object);
    ASSERT_TRUE(Map.Find("f", I));
    EXPECT_EQ(Map.GetSingle(I), 0.1f);
    ASSERT_TRUE(Map.Find("b", I));
    EXPECT_TRUE(Map.GetBoolean(I));
    EXPECT_EQ(Map.lcItem(I)->Data.Word, 1u);
    ASSERT_TRUE(Map.Find("d", I));
    EXPECT_EQ(Map.GetDouble(I), 2.5e-300);
    ASSERT_TRUE(Map.Find("n", I));
    EXPECT_EQ(Map.lcItem(I)->DataType, dtNothing);
    EXPECT_FALSE(HasLastError());
}

TEST_F(StringMap, WrongTypeGivesNeutralValueAndPackedReport) {
    for (const char* Key : {"a", "b", "c"})
        Map.AddInteger(Key, 1);
    Map.AddString("d", "text"); // index 3
    EXPECT_EQ(Map.GetInteger(3), 0);
    // The fifth value packs two type codes: the requested one times 65536 plus the stored one.
    // Here Integer (10002) was asked of a String (10001) entry, giving 655501073. The value before
    // it is the index, 3.
    EXPECT_EQ(LastError, (TZQErrorRec{"lcCheckType", "TZQStringMap", "IncompatableType", 3,
                                      10002 * 65536 + 10001, &Map}));

    // Each getter on the Integer entry 0: its neutral value and a report of its own.
    struct Case {
        const char* Getter;
        TZQDataType Requested;
        std::function<bool()> GivesNeutral;
    };
    // The lambdas run only in the loop below, after LastError has been cleared, so each report can
    // be tied to its own getter.
    const Case Cases[] = {
        {"GetString", dtString, [&] { return Map.GetString(0).empty(); }},
        {"GetInt64", dtInt64, [&] { return Map.GetInt64(0) == 0; }},
        {"GetExtended", dtExtended, [&] { return Map.GetExtended(0) == 0; }},
        {"GetCurrency", dtCurrency, [&] { return Map.GetCurrency(0) == Currency{}; }},
        {"GetObject", dtObject, [&] { return Map.GetObject(0) == nullptr; }},
        {"GetSingle", dtSingle, [&] { return Map.GetSingle(0) == 0; }},
        {"GetDouble", dtDouble, [&] { return Map.GetDouble(0) == 0; }},
        {"GetBoolean", dtBoolean, [&] { return !Map.GetBoolean(0); }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Getter);
        LastError = TZQErrorRec{};
        EXPECT_TRUE(C.GivesNeutral());
        EXPECT_EQ(LastError, (TZQErrorRec{"lcCheckType", "TZQStringMap", "IncompatableType", 0,
                                          PackWords(C.Requested, dtInteger), &Map}));
    }
    EXPECT_EQ(Map.GetInteger(0), 1) << "the entry is unchanged";
}

TEST_F(StringMap, IncompatableTypeMessageNamesBothTypes) {
    // Fills ErrorMessages with the default texts, which the search below needs; without it Default
    // stays empty and the test stops at the assertion.
    TZQStringMap::RegisterErrors(TZQStringMap::Class);
    std::string Default;
    for (const auto& M : ErrorMessages)
        if (M.Key == "TZQStringMap_IncompatableType")
            Default = M.Text;
    ASSERT_FALSE(Default.empty());
    for (const char* Key : {"a", "b", "c"})
        Map.AddInteger(Key, 1);
    Map.AddString("d", "text");
    Map.GetInteger(3);
    // The index placeholder is filled in by the test itself, and FormatErrorMessage is left to
    // replace the two type names.
    const std::string Msg = ReplaceAll(Default, "%p1", IntToStr(LastError.P1));
    EXPECT_EQ(TZQStringMap::Class.FormatErrorMessage(Msg, LastError),
              "(error) Incompatable types (3). Type is String. Needed is Integer");

    // The stored type is looked up when the message is built.
    Map.SetBoolean(3, true);
    // LastError is still the old record, whose packed low half says String. Getting "Boolean"
    // proves that the name comes from entry 3 of the map in the record, while the requested type
    // comes from the packed value.
    EXPECT_EQ(TZQStringMap::Class.FormatErrorMessage("%StoredType/%RequestedType", LastError),
              "Boolean/Integer");
}

TEST_F(StringMap, FormatErrorMessageLeavesOtherRecordsToTheBase) {
    // Same class but another error: the general placeholder %ClassName is replaced, while
    // %StoredType stays as it is. The next record has the right error under another class name.
    // Both must match before the type names are filled in.
    TZQErrorRec Rec{"x", "TZQStringMap", "KeyNotFound", 0, 0, &Map};
    EXPECT_EQ(TZQStringMap::Class.FormatErrorMessage("%ClassName %StoredType", Rec),
              "TZQStringMap %StoredType");
    Rec = {"x", "Other", "IncompatableType", 0, 0, &Map};
    EXPECT_EQ(TZQStringMap::Class.FormatErrorMessage("%StoredType", Rec), "%StoredType");
    // An index that no longer exists gives an empty name and no report.
    Rec = {"x", "TZQStringMap", "IncompatableType", 9, PackWords(dtString, dtInteger), &Map};
    EXPECT_EQ(TZQStringMap::Class.FormatErrorMessage("[%StoredType][%RequestedType]", Rec),
              "[][String]");
    EXPECT_FALSE(HasLastError());
}

TEST_F(StringMap, RegisterErrorsOnlyForTheMapItself) {
    // A class that derives from the map's class and registers errors must not add the map's
    // messages a second time under its own name. This part has to run first, while ErrorMessages
    // is still empty.
    static constexpr TZQClass Derived{"TZQStringMapChild", &TZQStringMap::Class};
    Derived.RegisterErrors();
    EXPECT_TRUE(ErrorMessages.empty());

    TZQStringMap::Class.RegisterErrors();
    EXPECT_EQ(ErrorMessages, testdata::EntriesOf("TZQStringMap"));
}

// Setters do not check the stored type as getters do: they release the old value, then the entry
// takes the new type, with no report.
TEST_F(StringMap, SettersChangeTheTypeSilently) {
    Map.AddString("k", "old");
    Map.SetInteger(0, 42);
    EXPECT_EQ(Map.GetInteger(0), 42);
    EXPECT_EQ(Map.lcItem(0)->DataType, dtInteger);
    EXPECT_FALSE(Map.lcItem(0)->Data.Cell.Data) << "the string copy is freed";
    Map.SetBoolean(0, true);
    EXPECT_TRUE(Map.GetBoolean(0));
    Map.SetString(0, "new");
    EXPECT_EQ(Map.GetString(0), "new");
    EXPECT_FALSE(HasLastError());
}

TEST_F(StringMap, AddUnderAPresentKeyReplacesTypeAndValue) {
    Map.AddString("k", "text");
    Map.AddInteger("other", 1);
    // Adding under a present key returns the index of the existing entry, here 0 because "k" sorts
    // before "other". No second entry appears.
    const std::int32_t Index = Map.AddInteger("k", 5);
    EXPECT_EQ(Map.Count(), 2);
    EXPECT_EQ(Index, 0);
    EXPECT_EQ(Map.GetInteger(0), 5);
    EXPECT_EQ(Map.GetString(0), "");
    EXPECT_EQ(LastError.Ident, "IncompatableType");
}

TEST_F(StringMap, ByKeyOperations) {
    struct Case {
        const char* Context;
        std::function<bool()> GivesNeutral;
    } Absent[] = {
        {"lcGetStringByKey \"nope\"", [&] { return Map.lcGetStringByKey("nope").empty(); }},
        {"cGetIntegerByKey \"nope\"", [&] { return Map.lcGetIntegerByKey("nope") == 0; }},
        {"lcGetBooleanByKey \"nope\"", [&] { return !Map.lcGetBooleanByKey("nope"); }},
    };
    for (const Case& C : Absent) {
        SCOPED_TRACE(C.Context);
        LastError = {};
        EXPECT_TRUE(C.GivesNeutral());
        EXPECT_EQ(LastError, (TZQErrorRec{C.Context, "TZQStringMap", "KeyNotFound", 0, 0, &Map}));
    }
    LastError = {};

    // The by-key setters create the entry when the key is absent, and change its value and type
    // when it is present.
    Map.lcSetBooleanByKey("flag", true);
    Map.lcSetIntegerByKey("n", 3);
    Map.lcSetStringByKey("s", "v");
    EXPECT_TRUE(Map.lcGetBooleanByKey("flag"));
    EXPECT_EQ(Map.lcGetIntegerByKey("n"), 3);
    EXPECT_EQ(Map.lcGetStringByKey("s"), "v");
    Map.lcSetBooleanByKey("n", false); // an Integer entry becomes a Boolean one
    EXPECT_EQ(Map.Count(), 3);
    EXPECT_FALSE(Map.lcGetBooleanByKey("n"));
    EXPECT_FALSE(HasLastError());
    // The 0 is the neutral value for a wrong type, not the stored False read as a number; the
    // report on the next line tells the two apart.
    EXPECT_EQ(Map.lcGetIntegerByKey("n"), 0);
    EXPECT_EQ(LastError.Ident, "IncompatableType");
}

TEST_F(StringMap, ValueTexts) {
    struct Case {
        const char* Key;
        const char* Text;
    } Cases[] = {
        {"b0", "False"},
        {"b1", "True"},
        {"c", " 1.25000000000000E+0001"},
        {"d", "-1.00000000000000E-0003"},
        {"e", " 1.50000000000000E+0000"},
        {"f", " 1.00000001490116E-0001"},
        {"i", "-5"},
        {"j", "-9000000000"},
        {"n", "[VOID]"},
        {"o", "\x01\x01\x09"},
        {"s", "a \"quoted\"\r\nline"},
    };
    Map.AddBoolean("b0", false);
    Map.AddBoolean("b1", true);
    // Currency counts ten-thousandths: 125000 stands for 12.5, which is printed as 1.25 times ten
    // to the first. Numbers in this format that are not negative get a blank where the minus would
    // be.
    Map.AddCurrency("c", Currency{125000});
    Map.AddDouble("d", -0.001);
    Map.AddExtended("e", 1.5L);
    // The Single is widened before it is printed, so the text shows the nearest float to 0.1,
    // which is 0.100000001490116, and not 0.1 itself.
    Map.AddSingle("f", 0.1f);
    Map.AddInteger("i", -5);
    Map.AddInt64("j", -9000000000);
    Map.AddData("n", TZQData{}, dtNothing);
    Map.AddObject("o", new TTracked(Log, "o"));
    Map.AddString("s", "a \"quoted\"\r\nline");
    ASSERT_EQ(Map.Count(), static_cast<std::int32_t>(std::size(Cases)));
    for (std::int32_t I = 0; I < Map.Count(); ++I) {
        EXPECT_EQ(Map.GetKey(I), Cases[I].Key);
        EXPECT_TRUE(Map.CanRepresentAsString(I)) << Cases[I].Key;
        EXPECT_EQ(Map.GetValueAsString(I), Cases[I].Text) << Cases[I].Key;
    }
    EXPECT_FALSE(HasLastError());
}

TEST_F(StringMap, ObjectsWithoutTextForm) {
    Map.AddInteger("a", 1);
    Map.AddObject("b", new TPlain(Log));
    Map.AddObject("c", nullptr);
    // Index 1 holds an object with no text form and index 2 a null pointer; both get the same
    // answer and the same report, differing only in the index.
    for (std::int32_t Index : {1, 2}) {
        LastError = {};
        EXPECT_FALSE(Map.CanRepresentAsString(Index));
        EXPECT_EQ(Map.GetValueAsString(Index), "");
        EXPECT_EQ(LastError, (TZQErrorRec{"GetValueAsString", "TZQStringMap",
                                          "ValueCanNotRepresentAsString", Index, 0, &Map}));
    }
    EXPECT_TRUE(Map.CanRepresentAsString(0));
}

TEST_F(StringMap, OwnedObjectsAreDestroyedExactlyOnce) {
    auto* Same = new TTracked(Log, "same");
    Map.AddObject("k", Same);
    // The old and the new value are the same pointer. Releasing the old one before storing would
    // leave the map holding a deleted object.
    EXPECT_EQ(Map.AddObject("k", Same), 0);
    EXPECT_EQ(Map.Count(), 1);
    EXPECT_TRUE(Log.empty()) << "re-adding the very object keeps it";
    Map.lcSetData(
        0,
        [&] {
            // The cast to TObject* comes first because the slot holds the address of that base.
            // Turning a derived pointer straight into a number could give a different address if
            // the base does not lie at the start of the object.
            TZQData D;
            D.Word = reinterpret_cast<std::uintptr_t>(static_cast<TObject*>(Same));
            return D;
        }(),
        dtObject);
    EXPECT_TRUE(Log.empty()) << "storing it again through lcSetData keeps it too";
    Map.Delete(0);
    EXPECT_EQ(Log, std::vector<std::string>{"same"});

    Log.clear();
    Map.AddObject("k", new TTracked(Log, "first"));
    Map.AddObject("k", new TTracked(Log, "second")); // replaces the first
    EXPECT_EQ(Log, std::vector<std::string>{"first"});
    Map.SetInteger(0, 1); // a setter releases the object
    EXPECT_EQ(Log, (std::vector<std::string>{"first", "second"}));

    Log.clear();
    Map.AddObject("z", new TTracked(Log, "z"));
    Map.AddObject("a", new TTracked(Log, "a"));
    Map.AddObject("m", new TPlain(Log));
    Map.Clear();
    // The objects were added as z, a, m; the log shows key order a, m, z, where the one under "m"
    // writes "plain".
    EXPECT_EQ(Log, (std::vector<std::string>{"a", "plain", "z"})) << "first key first";
    EXPECT_EQ(Map.Count(), 0);

    Log.clear();
    {
        TZQStringMap Inner;
        // A map can itself be an owned value. Destroying Inner deletes Nested, which in turn
        // releases its own object, so "nested" is logged before "y".
        auto* Nested = new TZQStringMap;
        Nested->AddObject("x", new TTracked(Log, "nested"));
        Inner.AddObject("n", Nested);
        Inner.AddObject("y", new TTracked(Log, "y"));
    }
    EXPECT_EQ(Log, (std::vector<std::string>{"nested", "y"})) << "the destructor releases all";
}

// An owned object that, as it is destroyed, writes down the keys its map still holds and
// may add a key to that map.
class TWatcher : public TZQObject {
public:
    // Map and Log are kept by reference, and the destructor uses both, so they must still be alive
    // when the watcher is deleted. AddOnDestroy left empty means that nothing is added.
    TWatcher(TZQStringMap& Map, std::vector<std::string>& Log, std::string Name,
             std::string AddOnDestroy = {})
        : FMap(Map), FLog(Log), FName(std::move(Name)), FAdd(std::move(AddOnDestroy)) {}
    ~TWatcher() override {
        // Builds a line such as "c: a=Object b=Object", and just the name and colon when the map
        // is already empty.
        std::string Seen = FName + ":";
        for (std::int32_t I = 0; I < FMap.Count(); ++I)
            Seen += " " + FMap.GetKey(I) + "=" + FMap.GetTypeIdent(I);
        FLog.push_back(Seen);
        // The new watcher gets no key of its own to add, so the chain ends after one step. If it
        // added a further one each time, clearing the map would never finish.
        if (!FAdd.empty())
            FMap.AddObject(FAdd, new TWatcher(FMap, FLog, FAdd));
    }

private:
    TZQStringMap& FMap;
    std::vector<std::string>& FLog;
    std::string FName;
    std::string FAdd;
};

TEST_F(StringMap, AValueLeavesTheMapBeforeItIsReleased) {
    // The s suffix makes this a comparison of text; without it, two pointers would be compared.
    for (const char* Key : {"a", "b", "c", "d"})
        Map.AddObject(Key, new TWatcher(Map, Log, Key, Key == "b"s ? "e" : ""));
    Map.Delete(2);
    EXPECT_EQ(Log, std::vector<std::string>{"c: a=Object b=Object d=Object"});
    Log.clear();
    // After "c" was deleted, index 2 is "d". The new value is in place before the old object is
    // destroyed, so code in a destructor can read the map without meeting a dying object.
    Map.SetInteger(2, 7); // the setter releases d's object, which sees the new value
    EXPECT_EQ(Log, std::vector<std::string>{"d: a=Object b=Object d=Integer"});
    // b adds e as it goes; clearing goes on until e is gone too.
    Log.clear();
    // "a" leaves first and sees b and d; "b" sees only d and then adds "e"; the Integer under "d"
    // logs nothing; "e" goes last and sees an empty map.
    Map.Clear();
    EXPECT_EQ(Log, (std::vector<std::string>{"a: b=Object d=Integer", "b: d=Integer", "e:"}));
    EXPECT_EQ(Map.Count(), 0);
    EXPECT_FALSE(HasLastError());
}

TEST_F(StringMap, UnknownDataTypeIsRefused) {
    auto* Object = new TTracked(Log, "caller's");
    TZQData Data;
    Data.Word = reinterpret_cast<std::uintptr_t>(static_cast<TObject*>(Object));
    // A refused add returns -1 and puts -1 in the report as the index, since no entry exists. The
    // object is not released, so it remains the caller's to delete at the end of the test.
    EXPECT_EQ(Map.lcAdd("k", std::move(Data), 12345), -1);
    EXPECT_EQ(LastError,
              (TZQErrorRec{"lcAdd", "TZQStringMap", "UnknownLinkedDataType", -1, 12345, &Map}));
    EXPECT_EQ(Map.Count(), 0);
    EXPECT_EQ(Map.AddData("k", TZQData{}, 9999), -1);
    EXPECT_EQ(LastError.P2, 9999);

    Map.AddInteger("k", 7);
    LastError = {};
    // The type is checked before the old value is touched: the entry still reads 7 afterwards.
    Map.lcSetData(0, TZQData{}, 12345);
    EXPECT_EQ(LastError,
              (TZQErrorRec{"lcSetData", "TZQStringMap", "UnknownLinkedDataType", 0, 12345, &Map}));
    EXPECT_EQ(Map.GetInteger(0), 7);
    EXPECT_TRUE(Log.empty());
    delete Object;
}

// Key, type and text of every entry, in order.
std::vector<std::string> Entries(TZQStringMap& Map) {
    std::vector<std::string> Result;
    // Suited to values that have a text form; GetValueAsString would report an error for others
    // and upset a later check of HasLastError().
    for (std::int32_t I = 0; I < Map.Count(); ++I)
        Result.push_back(Map.GetKey(I) + "=" + Map.GetTypeIdent(I) + "@" + Map.GetValueAsString(I));
    return Result;
}

// lcAddAll gives what lcAdd of each entry in turn gives: keys in order, a key given twice
// (among the entries, or already in the map) with its later value, whatever the order.
TEST_F(StringMap, AddAllIsOneAddAfterAnother) {
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, std::int32_t>> Present, Added; // key, value
    };
    std::vector<std::pair<std::string, std::int32_t>> Shuffled;
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 Random(7);
    for (int I = 0; I < 3000; ++I)
        Shuffled.emplace_back("k" + std::to_string(Random() % 1000), I);
    // Many keys alike for their first 16 bytes, shorter and longer ones, bytes from 0x80.
    std::vector<std::pair<std::string, std::int32_t>> Alike;
    for (int I = 0; I < 3000; ++I) {
        // Exactly 16 bytes long, so keys that start with it differ only from the 17th byte on. An
        // order that looked at the first 16 bytes alone would mix them up.
        const std::string Prefix = "the_same_16_byte";
        const auto R = Random();
        switch (R % 4) {
        case 0:
            Alike.emplace_back(Prefix + std::to_string(R % 500), I);
            break;
        case 1:
            // R % 17 gives lengths 0 to 16, from the empty key up to the whole prefix, so keys
            // that are prefixes of one another are covered.
            Alike.emplace_back(Prefix.substr(0, R % 17), I);
            break;
        case 2:
            // The high byte comes right after the shared part and must sort above the digits used
            // in the first case, which again needs unsigned comparison.
            Alike.emplace_back(Prefix + "\xE0" + std::to_string(R % 50), I);
            break;
        default:
            Alike.emplace_back(std::to_string(R % 300) + "\xF0" + Prefix, I);
            break;
        }
    }
    // In "given twice" the later values win: a=6, b=5, c=4. In "over present keys" the result is
    // a=4, b=6, c=5, d=3, two entries replaced and two inserted between them.
    const Case Cases[] = {
        {"nothing", {}, {}},
        {"in order", {}, {{"a", 1}, {"b", 2}, {"c", 3}}},
        {"after the present keys", {{"a", 1}}, {{"b", 2}, {"c", 3}}},
        {"reversed", {}, {{"c", 3}, {"b", 2}, {"a", 1}}},
        {"given twice", {}, {{"b", 1}, {"a", 2}, {"b", 3}, {"c", 4}, {"b", 5}, {"a", 6}}},
        {"over present keys", {{"b", 1}, {"d", 2}}, {{"d", 3}, {"a", 4}, {"c", 5}, {"b", 6}}},
        {"prefixes and bytes from 0x80",
         {},
         {{"ab", 1}, {"\xC0", 2}, {"a", 3}, {"B", 4}, {"abc", 5}}},
        {"long keys alike for 16 bytes",
         {{"the_same_16_byte_prefix_b", 1}},
         {{"the_same_16_byte_prefix_c", 2},
          {"the_same_16_byte_prefix", 3},
          {"the_same_16_byte_prefix_b", 4},
          {"the_same_16_byte_prefix_a", 5}}},
        {"shuffled, with many repeats", {{"k500", -1}}, Shuffled},
        {"many long keys alike, with repeats", {{"the_same_16_byte1", -1}}, Alike},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZQStringMap OneByOne, AllAtOnce;
        for (auto* M : {&OneByOne, &AllAtOnce})
            for (const auto& [Key, Value] : C.Present)
                M->AddInteger(Key, Value);
        std::vector<TZQStringMapEntry> Batch;
        for (const auto& [Key, Value] : C.Added) {
            // The same pairs go singly into one map and into the batch for the other, so adding
            // one by one serves as the reference for the bulk insert.
            OneByOne.AddInteger(Key, Value);
            Batch.push_back({Key, dtInteger, TZQStringMap::IntegerData(Value)});
        }
        AllAtOnce.lcAddAll(Batch);
        EXPECT_EQ(Entries(AllAtOnce), Entries(OneByOne));
        EXPECT_FALSE(HasLastError());
    }
}

// lcAddLast is lcAdd for a key after the last one, and refuses any other key untouched.
TEST_F(StringMap, AddLastAppendsOnlyAfterTheLastKey) {
    // In an empty map there is no last key to compare with, so the first append is accepted.
    EXPECT_TRUE(Map.lcAddLast("b", TZQStringMap::IntegerData(1), dtInteger));
    EXPECT_TRUE(Map.lcAddLast("c\0x"s, TZQStringMap::StringData("two"), dtString));
    // The last key is "c", because its tail was cut. "c" itself is equal and the other four sort
    // below it, "bz" included, so all five must be refused.
    for (const char* Key : {"c", "a", "b", "", "bz"}) {
        SCOPED_TRACE(Key);
        TZQData Data = TZQStringMap::StringData("refused");
        // std::move only permits taking the slot. On refusal nothing is taken, which is why Data
        // can still be read here; a caller may rely on that to fall back to lcAdd with the same
        // slot.
        EXPECT_FALSE(Map.lcAddLast(Key, std::move(Data), dtString));
        ASSERT_TRUE(Data.Cell.Data) << "the slot stays the caller's";
        EXPECT_STREQ(reinterpret_cast<const char*>(Data.Cell.Data.get()), "refused");
    }
    EXPECT_FALSE(HasLastError());
    // An unknown type after the last key: reported as lcAdd reports it, nothing added.
    EXPECT_TRUE(Map.lcAddLast("d", TZQData{}, 4242));
    EXPECT_EQ(LastError,
              (TZQErrorRec{"lcAdd", "TZQStringMap", "UnknownLinkedDataType", -1, 4242, &Map}));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Map.GetInteger(0), 1);
    EXPECT_EQ(Map.GetString(1), "two");
}

// The slots whose cells a batch carves read back, stream and give their text as those of
// the typed adders, also once the batch is gone.
TEST_F(StringMap, SlotsFromABatchHoldWhatTheAddersStore) {
    // Own is filled by the typed adders and is the reference; Map gets the same values in cells
    // taken from a batch that ends with the inner block.
    TZQStringMap Own;
    Own.AddString("a", "text");
    Own.AddInt64("b", std::numeric_limits<std::int64_t>::min());
    Own.AddExtended("c", 1.0L / 3);
    Own.AddCurrency("d", Currency{-123456789});
    Own.AddDouble("e", 2.5e-300);
    {
        TZQCellBatch Cells;
        // The tail after the NUL must not count: the cell size is compared below with that of
        // plain "text".
        Map.lcAdd("a", TZQStringMap::StringData("text\0tail"s, Cells), dtString);
        Map.lcAdd("b", TZQStringMap::Int64Data(std::numeric_limits<std::int64_t>::min(), Cells),
                  dtInt64);
        Map.lcAdd("c", TZQStringMap::ExtendedData(ExtendedToBytes(1.0L / 3), Cells), dtExtended);
        Map.lcAdd("d", TZQStringMap::CurrencyData(Currency{-123456789}, Cells), dtCurrency);
        Map.lcAdd("e", TZQStringMap::DoubleData(2.5e-300, Cells), dtDouble);
    }
    EXPECT_EQ(Entries(Map), Entries(Own));
    for (std::int32_t I = 0; I < Own.Count(); ++I) {
        EXPECT_EQ(Map.lcItem(I)->Data.Cell.Size, Own.lcItem(I)->Data.Cell.Size) << I;
        // Compares raw bytes as well, since the text form shows only 15 digits and could hide a
        // difference in the last bits.
        EXPECT_EQ(std::memcmp(Map.lcItem(I)->Data.Cell.Data.get(),
                              Own.lcItem(I)->Data.Cell.Data.get(), Own.lcItem(I)->Data.Cell.Size),
                  0)
            << I;
    }
    // Releasing one cell of a batch must leave its neighbours usable; the next read takes entry 2
    // from the same batch.
    Map.SetInteger(0, 5); // a carved cell released on its own
    EXPECT_FALSE(Map.lcItem(0)->Data.Cell.Data);
    EXPECT_EQ(Map.GetExtended(2), Own.GetExtended(2)); // 1/3 held in 80 bits
}

TEST_F(StringMap, AddAllReleasesWhatItReplacesOnceAllAreIn) {
    auto* Same = new TTracked(Log, "same");
    Map.AddObject("b", Same);
    Map.AddObject("c", new TWatcher(Map, Log, "replaced c"));
    std::vector<TZQStringMapEntry> Batch;
    const auto Object = [](TObject* Value) {
        TZQData Data;
        Data.Word = reinterpret_cast<std::uintptr_t>(Value);
        return Data;
    };
    // The batch is out of key order on purpose and mixes a replaced object, the same object again,
    // a key given twice and a type that does not exist.
    Batch.push_back({"c", dtInteger, TZQStringMap::IntegerData(1)});
    Batch.push_back({"b", dtObject, Object(Same)}); // the very object again: it stays
    Batch.push_back({"a", dtObject, Object(new TWatcher(Map, Log, "first a"))});
    // Wins over the entry before it. The "first a" object is never left in the map, yet it must
    // still be destroyed, and its log line shows the final String value under "a".
    Batch.push_back({"a", dtString, TZQStringMap::StringData("last a")});
    Batch.push_back({"k\0ey", 4242, TZQData{}}); // no such type: reported, left out
    Batch.push_back({"k\0ey", dtBoolean, TZQStringMap::BooleanData(true)});
    Map.lcAddAll(Batch);
    // The bad entry does not stop the batch: the later one under the same key is still added as a
    // Boolean.
    EXPECT_EQ(LastError,
              (TZQErrorRec{"lcAdd", "TZQStringMap", "UnknownLinkedDataType", -1, 4242, &Map}));
    // Each replaced object saw the map with every entry in, first key first.
    EXPECT_EQ(Log, (std::vector<std::string>{"first a: a=String b=Object c=Integer k=Boolean",
                                             "replaced c: a=String b=Object c=Integer k=Boolean"}));
    EXPECT_EQ(Keys(), (std::vector<std::string>{"a", "b", "c", "k"}));
    EXPECT_EQ(Map.GetObject(1), Same);
    EXPECT_EQ(Map.lcGetStringByKey("a"), "last a");
}

TEST_F(StringMap, UserTypesGoThroughTheirHooks) {
    GlobalUserTypeList = std::make_unique<TZQUserTypeList>();
    // The dispose hook writes to this local vector, and the fixture's map outlives it. The Delete
    // further down empties the map in time, so the hook is not called after the vector is gone.
    std::vector<std::uintptr_t> Disposed;
    auto Type = std::make_unique<TZQUserType>();
    Type->Name = "Handle";
    Type->DisposeProc = [&](TZQUserData& Data) {
        Disposed.push_back(reinterpret_cast<std::uintptr_t>(Data));
        Data = nullptr;
    };
    Type->GetAsStringFunc = [](TZQUserData Data, std::string& S) {
        S = std::string("#").append(std::to_string(reinterpret_cast<std::uintptr_t>(Data)));
    };
    const std::int32_t Code = GlobalUserTypeList->AddUserType(std::move(Type));
    EXPECT_TRUE(TZQStringMap::IsKnownDataType(Code));

    TZQData Data;
    // Word and the pointer given to the hooks share one slot, so 17 arrives as a pointer value
    // that the hooks turn back into a number and never follow.
    Data.Word = 17;
    ASSERT_EQ(Map.AddData("h", std::move(Data), Code), 0);
    EXPECT_EQ(Map.GetTypeIdent(0), "Handle");
    EXPECT_EQ(Map.GetValueAsString(0), "#17");
    // Data was moved from, so its Word is set again before it is used for the second add.
    Data.Word = 18;
    Map.AddData("h", std::move(Data), Code); // replaces: 17 is released
    EXPECT_EQ(Disposed, std::vector<std::uintptr_t>{17});
    Map.Delete(0);
    EXPECT_EQ(Disposed, (std::vector<std::uintptr_t>{17, 18}));
    EXPECT_FALSE(HasLastError());
}

TEST_F(StringMap, EmptyAndSingleEntryEdges) {
    Map.Clear();
    EXPECT_EQ(Map.Count(), 0);
    // The empty string is a valid key and sorts before the blank, so the two entries get indexes 0
    // and 1. They are deleted from the end, which keeps index 0 valid.
    EXPECT_EQ(Map.AddString("", "empty key"), 0);
    EXPECT_EQ(Map.AddString(" ", "blank"), 1);
    EXPECT_EQ(Map.GetKey(0), "");
    Map.Delete(1);
    Map.Delete(0);
    EXPECT_EQ(Map.Count(), 0);
    EXPECT_FALSE(HasLastError());
}

TEST_F(StringMap, IndexOutsideTheEntriesTouchesNothing) {
    Map.AddInteger("k", 7);
    // With one entry, only index 0 is valid. The calls try -1, the first index past the end and
    // one further out, for reading, writing and releasing.
    const struct {
        const char* Name;
        std::function<void()> Call;
    } Calls[] = {
        {"GetInteger(1)", [&] { EXPECT_EQ(Map.GetInteger(1), 0); }},
        {"GetString(-1)", [&] { EXPECT_EQ(Map.GetString(-1), ""); }},
        {"GetKey(5)", [&] { EXPECT_EQ(Map.GetKey(5), ""); }},
        {"SetInteger(1, 9)", [&] { Map.SetInteger(1, 9); }},
        {"lcFreeData(1)", [&] { Map.lcFreeData(1); }},
        {"Delete(1)", [&] { Map.Delete(1); }},
        {"GetValueAsString(1)", [&] { EXPECT_EQ(Map.GetValueAsString(1), ""); }},
        {"CanRepresentAsString(1)", [&] { EXPECT_FALSE(Map.CanRepresentAsString(1)); }},
    };
    for (const auto& [Name, Call] : Calls) {
        SCOPED_TRACE(Name);
        LastError = {};
        Call();
        EXPECT_EQ(LastError.Ident, "IndexOutOfBounds");
        // The report carries the group of the sorted list, not that of the map, even though the
        // calls are made on the map.
        EXPECT_EQ(LastError.Group, "TZQSortedList");
    }
    ASSERT_EQ(Map.Count(), 1);
    EXPECT_EQ(Map.GetInteger(0), 7);
}

} // namespace
} // namespace zq::test
