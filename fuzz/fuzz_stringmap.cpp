// The typed value map's load on the input as a byte stream. Whatever it loads, saving it
// and loading the saved bytes gives a map with the same entries: the second save is the
// first save byte for byte, and the second load reports nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "diag/UZQGlobals.h"
#include "fuzz/FuzzCheck.h"
#include "objects/UZQClasses.h"
#include "store/UZQStringMap.h"
#include "tests/support/UZQByteStream.h"

namespace {

// The registries as library start-up leaves them.
void RegisterClasses() {
    zq::GlobalUserTypeList = std::make_unique<zq::TZQUserTypeList>();
    zq::GlobalClassesList = std::make_unique<zq::TZQClassesList>();
    zq::RegisterPersistentClass(zq::TZQObject::Class);
    zq::RegisterPersistentClass(zq::TZQList::Class);
    zq::RegisterPersistentClass(zq::TZQSortedList::Class);
    zq::RegisterPersistentClass(zq::TZQStringMap::Class);
}

std::vector<std::uint8_t> Saved(zq::TZQStringMap& Map) {
    zq::TZQByteStream Out;
    Map.SaveToStream(Out);
    return Out.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    zq::LastError = zq::TZQErrorRec{};
    zq::TZQByteStream In(std::vector<std::uint8_t>(Data, Data + Size));
    zq::TZQStringMap First;
    First.LoadFromStream(In);
    const std::vector<std::uint8_t> Once = Saved(First);

    zq::LastError = zq::TZQErrorRec{};
    zq::TZQByteStream Again(Once);
    zq::TZQStringMap Second;
    Second.LoadFromStream(Again);
    FUZZ_CHECK(!zq::HasLastError());
    FUZZ_CHECK(Again.Remaining() == 0);
    FUZZ_CHECK(Second.Count() == First.Count());
    for (std::int32_t I = 0; I < First.Count(); ++I) {
        FUZZ_CHECK(Second.GetKey(I) == First.GetKey(I));
        FUZZ_CHECK(Second.GetTypeIdent(I) == First.GetTypeIdent(I));
    }
    FUZZ_CHECK(Saved(Second) == Once);
    FUZZ_CHECK(Second.GetAsText() == First.GetAsText());
    return 0;
}
