// Shared pieces of the store tests: a clean error record and registries per test, objects
// that log their destruction, and a check of the last report.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diag/UZQGlobals.h"
#include "objects/UZQClasses.h"
#include "store/UZQStringMap.h"

namespace zq::test {

// A TZQObject that writes its name into a log when it is destroyed.
class TTracked : public TZQObject {
public:
    TTracked(std::vector<std::string>& Log, std::string Name)
        : FLog(&Log), FName(std::move(Name)) {}
    ~TTracked() override { FLog->push_back(FName); }

private:
    std::vector<std::string>* FLog;
    std::string FName;
};

// An object that is not a TZQObject, also logging its destruction.
class TPlain : public TObject {
public:
    explicit TPlain(std::vector<std::string>& Log) : FLog(&Log) {}
    ~TPlain() override { FLog->push_back("plain"); }
    std::string_view ClassName() const override { return "TPlain"; }

private:
    std::vector<std::string>* FLog;
};

// Every test starts with an empty error record and no registries; each test creates
// what it needs and the fixture removes it again.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        LastError = TZQErrorRec{};
        ErrorMessages.clear();
        GlobalClassesList.reset();
        GlobalUserTypeList.reset();
    }

    // The registry as start-up fills it.
    static void RegisterClasses() {
        GlobalClassesList = std::make_unique<TZQClassesList>();
        RegisterPersistentClass(TZQObject::Class);
        RegisterPersistentClass(TZQList::Class);
        RegisterPersistentClass(TZQSortedList::Class);
        RegisterPersistentClass(TZQStringMap::Class);
    }
};

struct ExpectedError {
    std::string Context;
    std::string Group;
    std::string Ident;
    std::int32_t P1 = 0;
    std::int32_t P2 = 0;
    const TZQObject* Obj = nullptr;
};

inline void ExpectLastError(const ExpectedError& E) {
    EXPECT_EQ(LastError.Context, E.Context);
    EXPECT_EQ(LastError.Group, E.Group);
    EXPECT_EQ(LastError.Ident, E.Ident);
    EXPECT_EQ(LastError.P1, E.P1);
    EXPECT_EQ(LastError.P2, E.P2);
    EXPECT_EQ(LastError.Obj, E.Obj);
}

} // namespace zq::test
