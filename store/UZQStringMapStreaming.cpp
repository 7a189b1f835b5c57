// The map's saved form on a TZQStream and its readable text.
#include <bit>
#include <cstring>

#include "store/UZQStringMap.h"
#include "store/UZQStringMapData.h"

namespace zq {

using detail::CellBytes;
using detail::ObjectValue;
using detail::StringBytes;
using detail::UserTypeOf;
using detail::WordData;

static_assert(std::endian::native == std::endian::little,
              "the saved form is little-endian and is written from memory as it is");

namespace {

HeapCell CellFromBytes(const void* Bytes, std::size_t Size) {
    HeapCell Cell{std::make_unique<std::byte[]>(Size), Size};
    std::memcpy(Cell.Data.get(), Bytes, Size);
    return Cell;
}

TZQData CellData(const void* Bytes, std::size_t Size) {
    TZQData Data;
    Data.Cell = CellFromBytes(Bytes, Size);
    return Data;
}

// How deep the loads on this thread are inside object entries: each nested map's load
// runs on the stack of the one around it.
thread_local std::int32_t LoadNesting = 0;

struct NestingGuard {
    NestingGuard() { ++LoadNesting; }
    ~NestingGuard() { --LoadNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

} // namespace

// ---- saving ----

void TZQStringMap::SaveToStream(TZQStream& Stream) {
    TZQObject::SaveToStream(Stream);
    const std::int32_t N = Count();
    if (!SaveBuffer(Stream, &N, sizeof N))
        return;
    for (std::int32_t I = 0; I < N; ++I)
        if (!SaveEntry(Stream, I))
            return;
}

bool TZQStringMap::SaveEntry(TZQStream& Stream, std::int32_t Index) {
    const TZQStringMapItem* Item = lcItem(Index);
    if (!Item)
        return false;
    if (!SaveString(Stream, Item->Key))
        return false;
    if (!SaveBuffer(Stream, &Item->DataType, sizeof Item->DataType))
        return false;
    const TZQData& Data = Item->Data;
    switch (Item->DataType) {
    case dtNothing:
        return true;
    case dtString:
        return SaveString(Stream, StringBytes(Data));
    case dtInteger:
    case dtSingle:
    case dtBoolean: {
        const auto Bits = static_cast<std::uint32_t>(Data.Word);
        return SaveBuffer(Stream, &Bits, sizeof Bits);
    }
    case dtInt64:
    case dtCurrency:
    case dtDouble: {
        const auto Bytes = CellBytes<8>(Data);
        return SaveBuffer(Stream, Bytes.data(), 8);
    }
    case dtExtended: {
        const auto Bytes = CellBytes<ExtendedSize>(Data);
        return SaveBuffer(Stream, Bytes.data(), static_cast<std::int32_t>(ExtendedSize));
    }
    case dtObject: {
        auto* Object = dynamic_cast<TZQObject*>(ObjectValue(Data));
        if (!Object) {
            ReportObjectError("Save", "ElementCanNotBeSaved", Index, 0);
            return false;
        }
        if (!SaveString(Stream, Object->ClassName()))
            return false;
        Object->SaveToStream(Stream);
        return true;
    }
    default: {
        TZQUserType* Type = UserTypeOf(Item->DataType);
        if (!Type || !Type->StorageProc)
            return false;
        TZQUserData Handle = reinterpret_cast<TZQUserData>(Data.Word);
        return Type->StorageProc(Stream, Handle, false);
    }
    }
}

// ---- loading ----

void TZQStringMap::LoadFromStream(TZQStream& Stream) {
    Clear();
    TZQObject::LoadFromStream(Stream);
    std::int32_t N = 0;
    if (!LoadBuffer(Stream, &N, sizeof N))
        return;
    // Nothing is reserved for the count: a forged one costs no more than the entries
    // that are really there.
    for (std::int32_t I = 0; I < N; ++I)
        if (!LoadEntry(Stream))
            return;
}

bool TZQStringMap::LoadEntry(TZQStream& Stream) {
    std::string Key;
    if (!LoadString(Stream, Key))
        return false;
    TZQDataType Code = 0;
    if (!LoadBuffer(Stream, &Code, sizeof Code))
        return false;
    unsigned char Bytes[16] = {};
    switch (Code) {
    case dtNothing:
        AddData(Key, TZQData{}, dtNothing);
        return true;
    case dtString: {
        std::string Value;
        if (!LoadString(Stream, Value))
            return false;
        AddString(Key, Value);
        return true;
    }
    case dtInteger:
    case dtSingle:
    case dtBoolean: {
        std::uint32_t Bits = 0;
        if (!LoadBuffer(Stream, &Bits, sizeof Bits))
            return false;
        if (Code == dtBoolean)
            AddBoolean(Key, Bits != 0);
        else
            lcAdd(Key, WordData(Bits), Code);
        return true;
    }
    case dtInt64:
    case dtCurrency:
    case dtDouble:
    case dtExtended: {
        // Taken over byte for byte: every bit pattern, NaN payloads included, comes back.
        const std::size_t Size = Code == dtExtended ? ExtendedSize : 8;
        if (!LoadBuffer(Stream, Bytes, static_cast<std::int32_t>(Size)))
            return false;
        lcAdd(Key, CellData(Bytes, Size), Code);
        return true;
    }
    case dtObject: {
        std::string ClassName;
        if (!LoadString(Stream, ClassName))
            return false;
        const TZQClass* SavedClass = FindPersistentClass(ClassName);
        if (!SavedClass)
            return false;
        if (LoadNesting >= MaxLoadNesting)
            return false;
        std::unique_ptr<TZQObject> Object = SavedClass->Create();
        if (!Object)
            return false; // an abstract class has no instances to read
        const NestingGuard Nested;
        Object->LoadFromStream(Stream);
        // Handed over only once the map holds it: a failed add must not leak it.
        AddObject(Key, Object.get());
        Object.release();
        return true;
    }
    default:
        if (!IsKnownDataType(Code)) {
            ReportObjectError("Load", "UnregisteredUserType", Code, 0);
            return false;
        }
        TZQUserType* Type = GlobalUserTypeList->GetUserType(Code);
        TZQUserData Handle = nullptr;
        if (Type && Type->StorageProc)
            Type->StorageProc(Stream, Handle, true);
        TZQData Data;
        Data.Word = reinterpret_cast<std::uintptr_t>(Handle);
        AddData(Key, std::move(Data), Code);
        return true;
    }
}

// ---- text ----

std::string TZQStringMap::GetAsText() {
    std::string Text = TZQObject::GetAsText();
    Text.append("\r\n");
    for (std::int32_t I = 0; I < Count(); ++I) {
        const TZQStringMapItem* Item = lcItem(I);
        Text.append(Item->Key).append("=");
        if (Item->DataType != dtObject) {
            Text.append("\"").append(GetValueAsString(I)).append("\"\r\n");
            continue;
        }
        TObject* Value = ObjectValue(Item->Data);
        if (auto* Object = dynamic_cast<TZQObject*>(Value)) {
            Text.append("\r\n").append(Object->ClassName()).append("\r\n");
            Text.append(Object->GetAsText()).append("\r\n");
        } else if (Value) {
            Text.append("Object of ").append(Value->ClassName()).append("\r\n");
        } else {
            Text.append("[VOID]\r\n");
        }
    }
    return Text;
}

} // namespace zq
