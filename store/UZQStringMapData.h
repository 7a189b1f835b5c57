// The value slot's machine-word forms and the user-type lookup, shared by the map's two
// source files (its operations and its streaming). Not part of the map's contract.
#pragma once

#include <cstdint>

#include "objects/UZQClasses.h"
#include "store/UZQStringMap.h"

namespace zq::detail {

inline TObject* ObjectValue(const TZQData& Data) {
    return reinterpret_cast<TObject*>(Data.Word);
}

inline std::uint32_t WordBits(const TZQData& Data) {
    return static_cast<std::uint32_t>(Data.Word);
}

inline TZQData WordData(std::uint32_t Bits) {
    TZQData Data;
    Data.Word = Bits;
    return Data;
}

// The registered user type of that code; nullptr for any other code or without a registry.
inline TZQUserType* UserTypeOf(TZQDataType DataType) {
    if (!GlobalUserTypeList || !GlobalUserTypeList->IsValidIdent(DataType))
        return nullptr;
    return GlobalUserTypeList->GetUserType(DataType);
}

} // namespace zq::detail
