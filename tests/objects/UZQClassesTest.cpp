#include "objects/UZQClasses.h"

#include <gtest/gtest.h>

#include <climits>

#include "ObjectsTestSupport.h"
#include "tests/diag/CatalogueEntries.h"
#include "tests/support/UZQByteStream.h"

namespace zq {
namespace {

using test::ExpectNoError;

// The two registries as library start-up leaves them (without the map's class); the
// fixture's reset tears them down.
class RegistryTest : public testing_support::CleanLibraryTest {
protected:
    void SetUp() override {
        CleanLibraryTest::SetUp();
        GlobalUserTypeList = std::make_unique<TZQUserTypeList>();
        GlobalClassesList = std::make_unique<TZQClassesList>();
        RegisterPersistentClass(TZQObject::Class);
        RegisterPersistentClass(TZQList::Class);
        RegisterPersistentClass(TZQSortedList::Class);
    }
};

TEST_F(RegistryTest, FindPersistentClassIsExactAndCreatesThatClass) {
    ExpectNoError();
    EXPECT_EQ(GlobalClassesList->Count(), 3);
    for (const TZQClass* C : {&TZQObject::Class, &TZQList::Class, &TZQSortedList::Class}) {
        SCOPED_TRACE(C->Name);
        const TZQClass* Found = FindPersistentClass(C->Name);
        ASSERT_EQ(Found, C);
        auto Obj = Found->Create();
        ASSERT_NE(Obj, nullptr);
        EXPECT_EQ(Obj->ClassName(), C->Name);
    }
    EXPECT_EQ(FindPersistentClass("tzqlist"), nullptr);
    EXPECT_EQ(FindPersistentClass("TZQList "), nullptr);
    EXPECT_EQ(FindPersistentClass("TZQCustomList"), nullptr);
    EXPECT_EQ(FindPersistentClass(""), nullptr);
}

TEST_F(RegistryTest, AddClassKeepsTheFirstRegistration) {
    GlobalClassesList->AddClass("TZQList", &TZQSortedList::Class);
    EXPECT_EQ(LastError, (TZQErrorRec{"AddClass", "TZQClassesList", "ClassExists", 0, 0, nullptr}));
    EXPECT_EQ(FindPersistentClass("TZQList"), &TZQList::Class);
    EXPECT_EQ(GlobalClassesList->Count(), 3);

    LastError = {};
    GlobalClassesList->AddClass("Alias", &TZQList::Class); // names, not classes, are unique
    ExpectNoError();
    EXPECT_EQ(FindPersistentClass("Alias"), &TZQList::Class);
}

TEST_F(RegistryTest, WithoutRegistryNothingIsFoundOrRegistered) {
    GlobalClassesList.reset();
    RegisterPersistentClass(TZQObject::Class);
    EXPECT_EQ(FindPersistentClass("TZQObject"), nullptr);
    ExpectNoError();
}

TEST_F(RegistryTest, EmptyUserTypeRegistryKnowsNoIdentifier) {
    TZQUserTypeList& Types = *GlobalUserTypeList;
    for (std::int32_t Ident : {0, 1, -1, INT_MIN, INT_MAX, 10010})
        EXPECT_FALSE(Types.IsValidIdent(Ident)) << Ident;
    EXPECT_EQ(Types.GetUserType(0), nullptr);
    EXPECT_EQ(LastError.Context, "TZQList.lcGetItem");
    EXPECT_EQ(LastError.Group, "TZQSortedList");
    EXPECT_EQ(LastError.Ident, "IndexOutOfBounds");
    EXPECT_EQ(LastError.P1, 0);
    EXPECT_NE(LastError.Obj, nullptr); // the registry's own list
}

struct TCountedType : TZQUserType {
    explicit TCountedType(std::vector<std::string>& Log, std::string TypeName) : Log(Log) {
        Name = std::move(TypeName);
    }
    ~TCountedType() override { Log.push_back(Name); }
    std::vector<std::string>& Log;
};

TEST_F(RegistryTest, UserTypesKeepTheirPositionsAndDieWithTheRegistry) {
    std::vector<std::string> Destroyed;
    {
        TZQUserTypeList Types;
        auto Point = std::make_unique<TCountedType>(Destroyed, "Point");
        Point->GetAsStringFunc = [](TZQUserData Data, std::string& S) {
            S = "P" + std::to_string(reinterpret_cast<std::intptr_t>(Data));
        };
        Point->StorageProc = [](TZQStream& Stream, TZQUserData& Data, bool Load) {
            auto V = reinterpret_cast<std::intptr_t>(Data);
            if (!Load)
                return Stream.Write(&V, sizeof V);
            const bool Ok = Stream.Read(&V, sizeof V);
            Data = reinterpret_cast<TZQUserData>(V);
            return Ok;
        };
        Point->DisposeProc = [](TZQUserData& Data) { Data = nullptr; };
        TZQUserType* PointPtr = Point.get();
        EXPECT_EQ(Types.AddUserType(std::move(Point)), 0);
        EXPECT_EQ(Types.AddUserType(std::make_unique<TCountedType>(Destroyed, "Color")), 1);
        EXPECT_TRUE(Types.IsValidIdent(0));
        EXPECT_TRUE(Types.IsValidIdent(1));
        EXPECT_FALSE(Types.IsValidIdent(2));
        ASSERT_EQ(Types.GetUserType(0), PointPtr);
        EXPECT_EQ(Types.GetUserType(1)->Name, "Color");

        std::string Text;
        PointPtr->GetAsStringFunc(reinterpret_cast<TZQUserData>(42), Text);
        EXPECT_EQ(Text, "P42");
        TZQByteStream Stream;
        TZQUserData Data = reinterpret_cast<TZQUserData>(7);
        EXPECT_TRUE(PointPtr->StorageProc(Stream, Data, false));
        Stream.Seek(0);
        TZQUserData Loaded = nullptr;
        EXPECT_TRUE(PointPtr->StorageProc(Stream, Loaded, true));
        EXPECT_EQ(Loaded, Data);
        PointPtr->DisposeProc(Loaded);
        EXPECT_EQ(Loaded, nullptr);
        EXPECT_TRUE(Destroyed.empty());
        ExpectNoError();
    }
    EXPECT_EQ(Destroyed, (std::vector<std::string>{"Point", "Color"}));
}

TEST_F(RegistryTest, UserTypeListRegistersItsFourMessages) {
    TZQUserTypeList::RegisterErrors();
    EXPECT_EQ(ErrorMessages, testdata::EntriesOf("TZQUserTypeList"));
}

TEST(RegistryNames, NonObjectClassesTellTheirNames) {
    EXPECT_EQ(TZQClassesList().ClassName(), "TZQClassesList");
    EXPECT_EQ(TZQUserTypeList().ClassName(), "TZQUserTypeList");
}

} // namespace
} // namespace zq
