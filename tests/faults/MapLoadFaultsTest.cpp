// The typed value map's load on a forged stream of maps nested far deeper than any saved
// map: the load stops at the nesting limit instead of running out of stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "diag/UZQGlobals.h"
#include "objects/UZQClasses.h"
#include "store/UZQStringMap.h"
#include "tests/support/LibraryState.h"
#include "tests/support/UZQByteStream.h"

namespace {

using zq::TZQStringMap;

void Append(std::vector<std::uint8_t>& Bytes, std::int32_t Value) {
    for (int I = 0; I < 4; ++I)
        Bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(Value) >> (8 * I)));
}

void AppendCounted(std::vector<std::uint8_t>& Bytes, std::string_view Text) {
    Append(Bytes, static_cast<std::int32_t>(Text.size()));
    Bytes.insert(Bytes.end(), Text.begin(), Text.end());
}

// Levels maps, each holding the next one under the key "k", the innermost empty.
std::vector<std::uint8_t> NestedMaps(int Levels) {
    std::vector<std::uint8_t> Bytes;
    for (int L = 0; L < Levels; ++L) {
        AppendCounted(Bytes, "\x01\x09");
        Append(Bytes, 1);
        AppendCounted(Bytes, "k");
        Append(Bytes, zq::dtObject);
        AppendCounted(Bytes, "TZQStringMap");
    }
    AppendCounted(Bytes, "\x01\x09");
    Append(Bytes, 0);
    return Bytes;
}

// How many maps hang below Map, one inside the other.
int Depth(TZQStringMap& Map) {
    int N = 0;
    for (TZQStringMap* M = &Map; M->Count() == 1; ++N)
        M = dynamic_cast<TZQStringMap*>(M->GetObject(0));
    return N;
}

class MapLoadFaults : public testing_support::CleanLibraryTest {
protected:
    void SetUp() override {
        CleanLibraryTest::SetUp();
        zq::GlobalUserTypeList = std::make_unique<zq::TZQUserTypeList>();
        zq::GlobalClassesList = std::make_unique<zq::TZQClassesList>();
        zq::RegisterPersistentClass(TZQStringMap::Class);
    }
};

TEST_F(MapLoadFaults, NestingBeyondTheLimitStopsTheLoad) {
    const struct {
        int Levels;
        int Expected;
    } Cases[] = {
        {TZQStringMap::MaxLoadNesting, TZQStringMap::MaxLoadNesting},
        {TZQStringMap::MaxLoadNesting + 1, TZQStringMap::MaxLoadNesting},
        {100000, TZQStringMap::MaxLoadNesting}, // some 3.4 MB: once a stack overflow
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Levels);
        zq::TZQByteStream In(NestedMaps(C.Levels));
        TZQStringMap Map;
        Map.LoadFromStream(In);
        EXPECT_FALSE(zq::HasLastError());
        ASSERT_EQ(Depth(Map), C.Expected);

        // What was loaded saves and loads back whole.
        zq::TZQByteStream Out;
        Map.SaveToStream(Out);
        EXPECT_EQ(Out.Bytes(), NestedMaps(C.Expected));
    }
}

} // namespace
