// The value slot's machine-word forms and the user-type lookup, shared by the map's two
// source files (its operations and its streaming). Not part of the map's contract.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "objects/UZQClasses.h"
#include "store/UZQStringMap.h"

namespace zq::detail {

// The first N bytes of the value cell; N zero bytes when there is no cell or it is shorter
// (a short cell holds its type's zero for every operation).
template <std::size_t N> std::array<unsigned char, N> CellBytes(const TZQData& Data) {
    std::array<unsigned char, N> Bytes{};
    if (Data.Cell.Data && Data.Cell.Size >= N)
        std::memcpy(Bytes.data(), Data.Cell.Data.get(), N);
    return Bytes;
}

// A String cell's bytes up to its NUL, or to the cell's end when it has none.
inline std::string_view StringBytes(const TZQData& Data) {
    if (!Data.Cell.Data)
        return {};
    const std::string_view All(reinterpret_cast<const char*>(Data.Cell.Data.get()), Data.Cell.Size);
    return All.substr(0, All.find('\0'));
}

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
