// Shared pieces of the store tests: a clean library per test and objects that log their
// destruction.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diag/UZQGlobals.h"
#include "objects/UZQClasses.h"
#include "store/UZQStringMap.h"
#include "tests/support/ErrorRecord.h"
#include "tests/support/LibraryState.h"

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

// Every test starts and ends with the library reset: no registries, an empty error record.
using StoreFixture = testing_support::CleanLibraryTest;

} // namespace zq::test
