#include "store/UZQStringMap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/os/Cpp20.h"
#include "store/UZQStringMapData.h"

namespace zq {

using detail::CellBytes;
using detail::ObjectValue;
using detail::StringBytes;
using detail::UserTypeOf;
using detail::WordBits;
using detail::WordData;

namespace {

std::unique_ptr<TZQObject> CreateMap() {
    return std::make_unique<TZQStringMap>();
}

constexpr std::string_view Group = "TZQStringMap";

constexpr std::array<std::string_view, 10> TypeIdents{"Nothing",  "String",   "Integer", "Int64",
                                                      "Extended", "Currency", "Object",  "Single",
                                                      "Boolean",  "Double"};

bool IsBuiltIn(TZQDataType DataType) {
    return DataType >= dtNothing && DataType <= dtDouble;
}

// Whether Text holds a NUL byte. Every add asks of its key, and every String of its value:
// eight bytes at a time, the last eight overlapping those before, and for short texts
// without the call of a library search.
inline bool HoldsNul(std::string_view Text) {
    const auto ZeroByteIn = [&]<typename Word>(Word, std::size_t At) {
        constexpr auto Ones = static_cast<Word>(0x0101010101010101u);
        constexpr auto Highs = static_cast<Word>(0x8080808080808080u);
        Word W = 0;
        std::memcpy(&W, Text.data() + At, sizeof W);
        return ((W - Ones) & ~W & Highs) != 0;
    };
    const std::size_t N = Text.size();
    if (N > 64)
        return Text.find('\0') != std::string_view::npos;
    if (N >= 8) {
        for (std::size_t I = 0; I + 8 < N; I += 8)
            if (ZeroByteIn(std::uint64_t{}, I))
                return true;
        return ZeroByteIn(std::uint64_t{}, N - 8);
    }
    if (N >= 4)
        return ZeroByteIn(std::uint32_t{}, 0) || ZeroByteIn(std::uint32_t{}, N - 4);
    return std::find(Text.begin(), Text.end(), '\0') != Text.end();
}

inline std::string_view CutAtNul(std::string_view Text) {
    return HoldsNul(Text) ? Text.substr(0, Text.find('\0')) : Text;
}

// A key's first 16 bytes as two big-endian words, zero after its end, beside its record and
// its turn among the keys given: the words order as the bytes do (unsigned, a prefix first,
// since no key holds a NUL), so that a sort rarely reaches the keys themselves, wherever
// they lie in memory.
struct TSortKey {
    std::uint64_t High = 0;
    std::uint64_t Low = 0;
    TZQStringMapItem* Item = nullptr;
    std::uint32_t Turn = 0;
    bool IsLong = false; // the key has more than the words' 16 bytes

    bool Long() const { return IsLong; }
    friend bool operator<(const TSortKey& A, const TSortKey& B) {
        if (A.High != B.High)
            return A.High < B.High;
        if (A.Low != B.Low)
            return A.Low < B.Low;
        if (A.Long() || B.Long())
            if (const int Order = A.Item->Key.compare(B.Item->Key); Order != 0)
                return Order < 0;
        return A.Turn < B.Turn;
    }
};

std::uint64_t BigEndian(const unsigned char* Bytes) {
    std::uint64_t Word = 0;
    std::memcpy(&Word, Bytes, sizeof Word);
    if constexpr (std::endian::native == std::endian::little)
        Word = __builtin_bswap64(Word);
    return Word;
}

TSortKey SortKeyOf(TZQStringMapItem* Item, std::uint32_t Turn) {
    unsigned char Bytes[16] = {};
    std::memcpy(Bytes, Item->Key.data(), std::min<std::size_t>(Item->Key.size(), 16));
    return {BigEndian(Bytes), BigEndian(Bytes + 8), Item, Turn, Item->Key.size() > 16};
}

// Keys into the order of operator<, stably, so that equal words keep their turn: a byte of
// the words a pass, from the last, passing over the bytes that all keys share. Keys in
// random order make a sort by comparisons guess wrong at every other step; this one makes
// no guesses, and keys mostly differ in a few of their bytes.
void RadixSort(std::vector<TSortKey>& Keys) {
    const auto Byte = [](const TSortKey& K, int D) {
        return static_cast<std::size_t>((D < 8 ? K.Low >> (8 * D) : K.High >> (8 * (D - 8))) &
                                        0xFF);
    };
    std::vector<std::array<std::size_t, 256>> Counts(16);
    for (const TSortKey& K : Keys)
        for (int D = 0; D < 16; ++D)
            ++Counts[static_cast<std::size_t>(D)][Byte(K, D)];
    std::vector<TSortKey> Other(Keys.size());
    for (int D = 0; D < 16; ++D) {
        auto& Count = Counts[static_cast<std::size_t>(D)];
        if (Count[Byte(Keys.front(), D)] == Keys.size())
            continue;
        std::size_t Start = 0;
        for (std::size_t& C : Count)
            Start += std::exchange(C, Start);
        for (const TSortKey& K : Keys)
            Other[Count[Byte(K, D)]++] = K;
        Keys.swap(Other);
    }
    // Equal words with a longer key among them: by the whole keys, still stably.
    for (std::size_t First = 0; First < Keys.size();) {
        std::size_t End = First + 1;
        bool Long = Keys[First].Long();
        while (End < Keys.size() && Keys[End].High == Keys[First].High &&
               Keys[End].Low == Keys[First].Low)
            Long = Keys[End++].Long() || Long;
        if (Long)
            std::stable_sort(
                Keys.begin() + static_cast<std::ptrdiff_t>(First),
                Keys.begin() + static_cast<std::ptrdiff_t>(End),
                [](const TSortKey& A, const TSortKey& B) { return A.Item->Key < B.Item->Key; });
        First = End;
    }
}

bool SameKey(const TSortKey& A, const TSortKey& B) {
    return A.High == B.High && A.Low == B.Low &&
           ((!A.Long() && !B.Long()) || A.Item->Key == B.Item->Key);
}

template <typename T> T CellValue(const TZQData& Data) {
    return platform::BitCast<T>(CellBytes<sizeof(T)>(Data));
}

Extended ExtendedValue(const TZQData& Data) {
    return ExtendedFromBytes(CellBytes<ExtendedSize>(Data).data());
}

std::string StringValue(const TZQData& Data) {
    return std::string(StringBytes(Data));
}

float SingleValue(const TZQData& Data) {
    return platform::BitCast<float>(WordBits(Data));
}

TZQData CellData(HeapCell Cell) {
    TZQData Data;
    Data.Cell = std::move(Cell);
    return Data;
}

std::string QuotedKeyContext(std::string_view Operation, std::string_view Key) {
    std::string Context(Operation);
    Context.append(" \"").append(Key).append("\"");
    return Context;
}

} // namespace

constinit const TZQClass TZQStringMap::Class{"TZQStringMap", &TZQObject::Class, &CreateMap,
                                             &TZQStringMap::FormatErrorMessage,
                                             &TZQStringMap::RegisterErrors};

// ---- life ----

TZQStringMap::TZQStringMap() {
    FList.FDuplicateMode = dmReplace;
    FList.SetCompare(&TZQStringMap::CompareItems, this);
}

TZQStringMap::~TZQStringMap() {
    Clear();
}

std::string TZQStringMap::FormatErrorMessage(const TZQClass& Self, std::string_view Msg,
                                             const TZQErrorRec& Err) {
    std::string Text = TZQObject::FormatErrorMessage(Self, Msg, Err);
    if (Err.Group != Group || Err.Ident != "IncompatableType")
        return Text;
    auto* Map = dynamic_cast<TZQStringMap*>(Err.Obj);
    if (!Map)
        return Text;
    // Formatting must not report: the record being formatted would be overwritten.
    const std::string Stored =
        Err.P1 >= 0 && Err.P1 < Map->Count() ? Map->GetTypeIdent(Err.P1) : std::string();
    Text = ReplaceAll(Text, "%StoredType", Stored);
    const auto Requested = static_cast<TZQDataType>(static_cast<std::uint32_t>(Err.P2) >> 16);
    return ReplaceAll(Text, "%RequestedType", TypeToIdent(Requested));
}

void TZQStringMap::RegisterErrors(const TZQClass& Self) {
    if (Self.Name != "TZQStringMap")
        return;
    RegisterError(Group, "DataMayBeLost", "(warning) Data may be losted (%p1)");
    RegisterError(Group, "IncompatableType",
                  "(error) Incompatable types (%p1). Type is %StoredType. Needed is "
                  "%RequestedType");
    RegisterError(Group, "ValueCanNotRepresentAsString",
                  "(error) Value can't represent as string (%p1) ");
    RegisterError(Group, "KeyNotFound", "(error) Key not found");
    RegisterError(Group, "ElementCanNotBeSaved", "(error) Item can't be saved (%p1)");
    RegisterError(Group, "UnknownLinkedDataType",
                  "(error) Unknown linked data type (%p1). Type value is (%p2)");
}

void TZQStringMap::Clear() {
    // Delete(0) until empty, first key first; the list gives up its first item in O(1).
    // An entry that a destructor adds meanwhile is released in its turn.
    while (Count() > 0)
        Delete(0);
}

void TZQStringMap::Delete(std::int32_t Index) {
    TZQStringMapItem* Item = lcItem(Index);
    if (!Item)
        return;
    // Out of the list before its value is released: an object's destructor may read the
    // map or add to it.
    FList.Delete(Index);
    FreeItem(Item, nullptr);
}

void TZQStringMap::ReleaseValue(TZQDataType DataType, TZQData Data, const TObject* Keep) {
    switch (DataType) {
    case dtObject:
        if (ObjectValue(Data) != Keep)
            delete ObjectValue(Data);
        break;
    case dtNothing:
    case dtString:
    case dtInteger:
    case dtInt64:
    case dtExtended:
    case dtCurrency:
    case dtSingle:
    case dtBoolean:
    case dtDouble:
        break; // the heap cell, if any, goes with Data
    default:
        if (TZQUserType* Type = UserTypeOf(DataType); Type && Type->DisposeProc) {
            TZQUserData Handle = reinterpret_cast<TZQUserData>(Data.Word);
            Type->DisposeProc(Handle);
        }
        break;
    }
}

void TZQStringMap::FreeItem(TZQStringMapItem* Item, const TObject* Keep) {
    if (!Item)
        return;
    ReleaseValue(Item->DataType, std::exchange(Item->Data, TZQData{}), Keep);
    FPool.Free(Item);
}

inline TZQStringMapItem* TZQStringMap::TItemPool::New(std::string_view Key, TZQDataType DataType,
                                                      TZQData&& Data) {
    void* Room = nullptr;
    if (!FFree.empty()) {
        Room = FFree.back();
        FFree.pop_back();
    } else {
        if (FUsed == FChunkSize)
            NewChunk();
        Room = &FChunk[FUsed++].Item;
    }
    return ::new (Room) TZQStringMapItem{std::string(Key), DataType, std::move(Data)};
}

void TZQStringMap::TItemPool::NewChunk() {
    constexpr std::size_t FirstChunk = 4;
    constexpr std::size_t LargestChunk = 1024;
    FChunkSize = FChunks.empty() ? FirstChunk : std::min(FChunkSize * 2, LargestChunk);
    FChunks.push_back(std::make_unique<TSlot[]>(FChunkSize));
    FChunk = FChunks.back().get();
    FUsed = 0;
}

void TZQStringMap::TItemPool::Free(TZQStringMapItem* Item) {
    std::destroy_at(Item);
    FFree.push_back(Item);
}

// ---- lookup ----

bool TZQStringMap::Find(std::string_view Key, std::int32_t& Index) {
    FProbe.Key.assign(CutAtNul(Key));
    return FList.Find(&FProbe, Index);
}

std::string TZQStringMap::GetKey(std::int32_t Index) {
    const TZQStringMapItem* Item = lcItem(Index);
    return Item ? Item->Key : std::string();
}

TZQStringMapItem* TZQStringMap::lcItem(std::int32_t Index) {
    return static_cast<TZQStringMapItem*>(FList.lcGetItem(Index));
}

// ---- getters ----

bool TZQStringMap::lcCheckType(std::int32_t Index, TZQDataType DataType) {
    const TZQStringMapItem* Item = lcItem(Index);
    if (!Item)
        return false; // the list has reported the index
    if (Item->DataType == DataType)
        return true;
    ReportObjectError("lcCheckType", "IncompatableType", Index,
                      PackWords(DataType, Item->DataType));
    return false;
}

std::string TZQStringMap::GetString(std::int32_t Index) {
    return lcCheckType(Index, dtString) ? StringValue(lcItem(Index)->Data) : std::string();
}

std::int32_t TZQStringMap::GetInteger(std::int32_t Index) {
    return lcCheckType(Index, dtInteger) ? static_cast<std::int32_t>(WordBits(lcItem(Index)->Data))
                                         : 0;
}

std::int64_t TZQStringMap::GetInt64(std::int32_t Index) {
    return lcCheckType(Index, dtInt64) ? CellValue<std::int64_t>(lcItem(Index)->Data) : 0;
}

Extended TZQStringMap::GetExtended(std::int32_t Index) {
    return lcCheckType(Index, dtExtended) ? ExtendedValue(lcItem(Index)->Data) : 0;
}

Currency TZQStringMap::GetCurrency(std::int32_t Index) {
    return lcCheckType(Index, dtCurrency) ? Currency{CellValue<std::int64_t>(lcItem(Index)->Data)}
                                          : Currency{};
}

TObject* TZQStringMap::GetObject(std::int32_t Index) {
    return lcCheckType(Index, dtObject) ? ObjectValue(lcItem(Index)->Data) : nullptr;
}

float TZQStringMap::GetSingle(std::int32_t Index) {
    return lcCheckType(Index, dtSingle) ? SingleValue(lcItem(Index)->Data) : 0;
}

double TZQStringMap::GetDouble(std::int32_t Index) {
    return lcCheckType(Index, dtDouble) ? CellValue<double>(lcItem(Index)->Data) : 0;
}

bool TZQStringMap::GetBoolean(std::int32_t Index) {
    return lcCheckType(Index, dtBoolean) && WordBits(lcItem(Index)->Data) != 0;
}

// ---- setters ----

void TZQStringMap::SetString(std::int32_t Index, std::string_view Value) {
    lcSetData(Index, StringData(Value), dtString);
}

void TZQStringMap::SetInteger(std::int32_t Index, std::int32_t Value) {
    lcSetData(Index, IntegerData(Value), dtInteger);
}

void TZQStringMap::SetBoolean(std::int32_t Index, bool Value) {
    lcSetData(Index, BooleanData(Value), dtBoolean);
}

void TZQStringMap::lcSetData(std::int32_t Index, TZQData&& Data, TZQDataType DataType) {
    if (!IsKnownDataType(DataType)) {
        ReportObjectError("lcSetData", "UnknownLinkedDataType", Index, DataType);
        return;
    }
    TZQStringMapItem* Item = lcItem(Index);
    if (!Item)
        return;
    // The entry holds the new value before the old one is released, whose destructor may
    // read the map.
    const TZQDataType OldType = std::exchange(Item->DataType, DataType);
    TZQData Old = std::exchange(Item->Data, std::move(Data));
    ReleaseValue(OldType, std::move(Old), DataType == dtObject ? ObjectValue(Item->Data) : nullptr);
}

void TZQStringMap::lcFreeData(std::int32_t Index) {
    if (TZQStringMapItem* Item = lcItem(Index))
        ReleaseValue(Item->DataType, std::exchange(Item->Data, TZQData{}), nullptr);
}

// ---- adders ----

bool TZQStringMap::SortsLast(std::string_view Key) {
    const std::int32_t N = Count();
    return N == 0 || CompareStrExact(lcItem(N - 1)->Key, Key) < 0;
}

bool TZQStringMap::lcAddLast(std::string_view Key, TZQData&& Data, TZQDataType DataType) {
    Key = CutAtNul(Key);
    if (!SortsLast(Key))
        return false;
    if (!IsKnownDataType(DataType))
        ReportObjectError("lcAdd", "UnknownLinkedDataType", -1, DataType);
    else
        FList.TZQList::Add(FPool.New(Key, DataType, std::move(Data)));
    return true;
}

std::int32_t TZQStringMap::lcAdd(std::string_view Key, TZQData&& Data, TZQDataType DataType) {
    if (!IsKnownDataType(DataType)) {
        ReportObjectError("lcAdd", "UnknownLinkedDataType", -1, DataType);
        return -1;
    }
    // Keys mostly arrive in order (a saved file, a saved map): one after the last is
    // appended without a search. (The sorted list's own Add would search.)
    Key = CutAtNul(Key);
    if (SortsLast(Key))
        return FList.TZQList::Add(FPool.New(Key, DataType, std::move(Data)));

    // The list's own Add would overwrite an equal key's slot without handing the old
    // record back, so the map finds the place itself, once, and then sets or inserts as
    // that Add does.
    TZQStringMapItem* Item = FPool.New(Key, DataType, std::move(Data));
    std::int32_t Index = 0;
    const bool Found = FList.Find(Item, Index);
    TZQStringMapItem* Replaced = Found ? lcItem(Index) : nullptr;
    const TObject* Keep = DataType == dtObject ? ObjectValue(Item->Data) : nullptr;
    if (Found)
        FList.lcSetItem(Index, Item);
    else
        FList.Insert(Item, Index);
    FreeItem(Replaced, Keep);
    return Index;
}

std::int32_t TZQStringMap::AddData(std::string_view Key, TZQData&& Data, TZQDataType DataType) {
    if (DataType == dtNothing)
        return lcAdd(Key, TZQData{}, dtNothing); // Data stays the caller's
    return lcAdd(Key, std::move(Data), DataType);
}

std::int32_t TZQStringMap::AddString(std::string_view Key, std::string_view Value) {
    return lcAdd(Key, StringData(Value), dtString);
}

std::int32_t TZQStringMap::AddInteger(std::string_view Key, std::int32_t Value) {
    return lcAdd(Key, IntegerData(Value), dtInteger);
}

std::int32_t TZQStringMap::AddInt64(std::string_view Key, std::int64_t Value) {
    return lcAdd(Key, Int64Data(Value), dtInt64);
}

std::int32_t TZQStringMap::AddExtended(std::string_view Key, Extended Value) {
    return lcAdd(Key, ExtendedData(Value), dtExtended);
}

std::int32_t TZQStringMap::AddCurrency(std::string_view Key, Currency Value) {
    return lcAdd(Key, CurrencyData(Value), dtCurrency);
}

std::int32_t TZQStringMap::AddObject(std::string_view Key, TObject* Value) {
    TZQData Data;
    Data.Word = reinterpret_cast<std::uintptr_t>(Value);
    return lcAdd(Key, std::move(Data), dtObject);
}

std::int32_t TZQStringMap::AddSingle(std::string_view Key, float Value) {
    return lcAdd(Key, SingleData(Value), dtSingle);
}

std::int32_t TZQStringMap::AddBoolean(std::string_view Key, bool Value) {
    return lcAdd(Key, BooleanData(Value), dtBoolean);
}

std::int32_t TZQStringMap::AddDouble(std::string_view Key, double Value) {
    return lcAdd(Key, DoubleData(Value), dtDouble);
}

void TZQStringMap::lcAddAll(std::vector<TZQStringMapEntry>& Entries) {
    std::vector<TZQStringMapItem*> Added;
    Added.reserve(Entries.size());
    for (TZQStringMapEntry& Entry : Entries) {
        if (!IsKnownDataType(Entry.DataType)) {
            ReportObjectError("lcAdd", "UnknownLinkedDataType", -1, Entry.DataType);
            continue;
        }
        Added.push_back(FPool.New(CutAtNul(Entry.Key), Entry.DataType, std::move(Entry.Data)));
    }
    // Key order is that of CompareStrExact: unsigned bytes, a prefix first. Keys mostly come
    // in order, each after the one before, as a saved map or file holds them.
    const auto Before = [](const TZQStringMapItem* A, const TZQStringMapItem* B) {
        return A->Key < B->Key;
    };
    std::size_t InOrder = 1;
    while (InOrder < Added.size() && Before(Added[InOrder - 1], Added[InOrder]))
        ++InOrder;

    // What the adds replace, and the object each replacing value holds: that one stays.
    std::vector<std::pair<TZQStringMapItem*, const TObject*>> Replaced;
    const auto KeptObject = [](const TZQStringMapItem* Item) -> const TObject* {
        return Item->DataType == dtObject ? ObjectValue(Item->Data) : nullptr;
    };
    if (InOrder < Added.size()) {
        // Into key order, equal keys in their turn, and of those the last kept.
        std::vector<TSortKey> Keys;
        Keys.reserve(Added.size());
        for (std::size_t I = 0; I < Added.size(); ++I)
            Keys.push_back(SortKeyOf(Added[I], static_cast<std::uint32_t>(I)));
        // A few keys sort faster by comparisons.
        if (Keys.size() < 1024)
            std::sort(Keys.begin(), Keys.end());
        else
            RadixSort(Keys);
        std::size_t Unique = 0;
        for (std::size_t I = 0; I < Keys.size(); ++I) {
            if (I + 1 < Keys.size() && SameKey(Keys[I], Keys[I + 1]))
                Replaced.emplace_back(Keys[I].Item, KeptObject(Keys[I + 1].Item));
            else
                Added[Unique++] = Keys[I].Item;
        }
        Added.resize(Unique);
    }

    const std::int32_t Old = Count();
    if (Old == 0 || Added.empty() || Before(lcItem(Old - 1), Added.front())) {
        // All after the last entry, as the keys of a saved map or file come.
        for (TZQStringMapItem* Item : Added)
            FList.Insert(Item, Count());
    } else {
        std::vector<TZQStringMapItem*> Merged;
        Merged.reserve(static_cast<std::size_t>(Old) + Added.size());
        std::size_t New = 0;
        for (std::int32_t I = 0; I < Old; ++I) {
            TZQStringMapItem* Present = lcItem(I);
            while (New < Added.size() && Before(Added[New], Present))
                Merged.push_back(Added[New++]);
            if (New < Added.size() && Added[New]->Key == Present->Key) {
                Replaced.emplace_back(Present, KeptObject(Added[New]));
                Merged.push_back(Added[New++]);
            } else {
                Merged.push_back(Present);
            }
        }
        Merged.insert(Merged.end(), Added.begin() + static_cast<std::ptrdiff_t>(New), Added.end());
        FList.Clear(); // the list does not own the records
        for (TZQStringMapItem* Item : Merged)
            FList.Insert(Item, Count());
    }
    std::sort(Replaced.begin(), Replaced.end(),
              [&](const auto& A, const auto& B) { return Before(A.first, B.first); });
    for (const auto& [Item, Keep] : Replaced)
        FreeItem(Item, Keep);
}

TZQData TZQStringMap::StringData(std::string_view Value) {
    return CellData(NewStrBuffer(CutAtNul(Value)));
}

TZQData TZQStringMap::IntegerData(std::int32_t Value) {
    return WordData(static_cast<std::uint32_t>(Value));
}

TZQData TZQStringMap::Int64Data(std::int64_t Value) {
    return CellData(NewInt64Cell(Value));
}

TZQData TZQStringMap::ExtendedData(Extended Value) {
    return CellData(NewExtendedCell(Value));
}

TZQData TZQStringMap::CurrencyData(Currency Value) {
    return CellData(NewCurrencyCell(Value));
}

TZQData TZQStringMap::SingleData(float Value) {
    return WordData(platform::BitCast<std::uint32_t>(Value));
}

TZQData TZQStringMap::StringData(std::string_view Value, TZQCellBatch& Cells) {
    return CellData(Cells.NewStrBuffer(CutAtNul(Value)));
}

TZQData TZQStringMap::Int64Data(std::int64_t Value, TZQCellBatch& Cells) {
    return CellData(Cells.NewInt64Cell(Value));
}

TZQData TZQStringMap::ExtendedData(const ExtendedBytes& Bytes, TZQCellBatch& Cells) {
    return CellData(Cells.NewExtendedCell(Bytes));
}

TZQData TZQStringMap::CurrencyData(Currency Value, TZQCellBatch& Cells) {
    return CellData(Cells.NewCurrencyCell(Value));
}

TZQData TZQStringMap::DoubleData(double Value, TZQCellBatch& Cells) {
    return CellData(Cells.NewDoubleCell(Value));
}

TZQData TZQStringMap::BooleanData(bool Value) {
    return WordData(Value ? 1u : 0u);
}

TZQData TZQStringMap::DoubleData(double Value) {
    return CellData(NewDoubleCell(Value));
}

// ---- by key ----

namespace {

// Present: Get of its index. Absent: the neutral value and "KeyNotFound" under Operation.
template <typename T>
T GetByKey(TZQStringMap& Map, std::string_view Operation, std::string_view Key,
           T (TZQStringMap::*Get)(std::int32_t)) {
    std::int32_t Index = 0;
    if (Map.Find(Key, Index))
        return (Map.*Get)(Index);
    Map.ReportObjectError(QuotedKeyContext(Operation, Key), "KeyNotFound", 0, 0);
    return T{};
}

// Present: Set at its index; absent: Add under Key.
template <typename T>
void SetByKey(TZQStringMap& Map, std::string_view Key, T Value,
              void (TZQStringMap::*Set)(std::int32_t, T),
              std::int32_t (TZQStringMap::*Add)(std::string_view, T)) {
    std::int32_t Index = 0;
    if (Map.Find(Key, Index))
        (Map.*Set)(Index, Value);
    else
        (Map.*Add)(Key, Value);
}

} // namespace

std::string TZQStringMap::lcGetStringByKey(std::string_view Key) {
    return GetByKey(*this, "lcGetStringByKey", Key, &TZQStringMap::GetString);
}

std::int32_t TZQStringMap::lcGetIntegerByKey(std::string_view Key) {
    // The context has lost its leading "l"; catalogues and callers match it as it is.
    return GetByKey(*this, "cGetIntegerByKey", Key, &TZQStringMap::GetInteger);
}

bool TZQStringMap::lcGetBooleanByKey(std::string_view Key) {
    return GetByKey(*this, "lcGetBooleanByKey", Key, &TZQStringMap::GetBoolean);
}

void TZQStringMap::lcSetStringByKey(std::string_view Key, std::string_view Value) {
    SetByKey(*this, Key, Value, &TZQStringMap::SetString, &TZQStringMap::AddString);
}

void TZQStringMap::lcSetIntegerByKey(std::string_view Key, std::int32_t Value) {
    SetByKey(*this, Key, Value, &TZQStringMap::SetInteger, &TZQStringMap::AddInteger);
}

void TZQStringMap::lcSetBooleanByKey(std::string_view Key, bool Value) {
    SetByKey(*this, Key, Value, &TZQStringMap::SetBoolean, &TZQStringMap::AddBoolean);
}

// ---- data types and text ----

bool TZQStringMap::IsKnownDataType(TZQDataType DataType) {
    if (IsBuiltIn(DataType))
        return true;
    return GlobalUserTypeList && GlobalUserTypeList->IsValidIdent(DataType);
}

std::string TZQStringMap::TypeToIdent(TZQDataType DataType) {
    if (IsBuiltIn(DataType))
        return std::string(TypeIdents[static_cast<std::size_t>(DataType - dtNothing)]);
    if (const TZQUserType* Type = UserTypeOf(DataType))
        return Type->Name;
    return {};
}

std::string TZQStringMap::GetTypeIdent(std::int32_t Index) {
    const TZQStringMapItem* Item = lcItem(Index);
    return Item ? TypeToIdent(Item->DataType) : std::string();
}

std::int32_t TZQStringMap::IdentToType(std::string_view Text) {
    // Every key line of a settings file asks. The TypeIdents are 5 to 8 bytes long: the
    // text as one word, compared with each of its length with CompareStrNoCase's folding:
    // a letter in either case where the TypeIdent has that letter (the two cases differ
    // only in bit 0x20), any other byte only as it stands. Byte I of a word is its bits
    // 8I to 8I+7 whatever the machine's byte order.
    struct TIdentWord {
        std::uint64_t Bits = 0; // the TypeIdent, letters in lower case
        std::uint64_t Case = 0; // 0x20 in the bytes of its letters
    };
    static constexpr auto Words = [] {
        std::array<TIdentWord, TypeIdents.size()> Result{};
        for (std::size_t T = 0; T < TypeIdents.size(); ++T)
            for (std::size_t I = 0; I < TypeIdents[T].size(); ++I) {
                const char C = TypeIdents[T][I];
                const bool Letter = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
                Result[T].Bits |= (static_cast<std::uint64_t>(C) | (Letter ? 0x20u : 0u)) << 8 * I;
                Result[T].Case |= static_cast<std::uint64_t>(Letter ? 0x20u : 0u) << 8 * I;
            }
        return Result;
    }();
    const auto Matches = [&](std::uint64_t Word, TZQDataType Type) {
        const TIdentWord& Ident = Words[static_cast<std::size_t>(Type - dtNothing)];
        return (Word | Ident.Case) == Ident.Bits;
    };
    if (Text.size() < 5 || Text.size() > 8)
        return -1;
    // The first four bytes and the last four, overlapping, put together in registers: a
    // copy of 5 to 7 bytes into a word in memory is two stores that the word's load
    // cannot take over, and that stall cost more than the rest of the lookup.
    const auto Four = [](const char* Bytes) {
        const auto Byte = [&](int I) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(Bytes[I])) << 8 * I;
        };
        return Byte(0) | Byte(1) | Byte(2) | Byte(3); // one load where bytes go low first
    };
    const std::size_t Size = Text.size();
    const std::uint64_t Word =
        Four(Text.data()) | static_cast<std::uint64_t>(Four(Text.data() + Size - 4))
                                << 8 * (Size - 4);
    switch (Size) {
    case 5:
        return Matches(Word, dtInt64) ? dtInt64 : -1;
    case 6:
        for (const TZQDataType Type : {dtString, dtSingle, dtObject, dtDouble})
            if (Matches(Word, Type))
                return Type;
        return -1;
    case 7:
        for (const TZQDataType Type : {dtInteger, dtBoolean, dtNothing})
            if (Matches(Word, Type))
                return Type;
        return -1;
    default:
        for (const TZQDataType Type : {dtExtended, dtCurrency})
            if (Matches(Word, Type))
                return Type;
        return -1;
    }
}

bool TZQStringMap::CanRepresentAsString(std::int32_t Index) {
    const TZQStringMapItem* Item = lcItem(Index);
    if (!Item)
        return false;
    return Item->DataType != dtObject ||
           dynamic_cast<TZQObject*>(ObjectValue(Item->Data)) != nullptr;
}

std::string TZQStringMap::GetValueAsString(std::int32_t Index) {
    const TZQStringMapItem* Item = lcItem(Index);
    if (!Item)
        return {};
    if (!CanRepresentAsString(Index)) {
        ReportObjectError("GetValueAsString", "ValueCanNotRepresentAsString", Index, 0);
        return {};
    }
    const TZQData& Data = Item->Data;
    switch (Item->DataType) {
    case dtString:
        return StringValue(Data);
    case dtInteger:
        return IntToStr(static_cast<std::int32_t>(WordBits(Data)));
    case dtInt64:
        return Int64ToStr(CellValue<std::int64_t>(Data));
    case dtExtended:
        return ExtendedToStr(ExtendedValue(Data));
    case dtDouble:
        return ExtendedToStr(static_cast<Extended>(CellValue<double>(Data)));
    case dtSingle:
        return SingleToStr(SingleValue(Data));
    case dtCurrency:
        return CurrencyToStr(Currency{CellValue<std::int64_t>(Data)});
    case dtBoolean:
        return WordBits(Data) != 0 ? "True" : "False";
    case dtObject:
        return dynamic_cast<TZQObject*>(ObjectValue(Data))->SaveToString();
    case dtNothing:
        return "[VOID]";
    default:
        if (TZQUserType* Type = UserTypeOf(Item->DataType); Type && Type->GetAsStringFunc) {
            std::string Text;
            Type->GetAsStringFunc(reinterpret_cast<TZQUserData>(Data.Word), Text);
            return Text;
        }
        return "[VOID]";
    }
}

std::int32_t TZQStringMap::CompareItems(void* /*Context*/, TZQItem Item1, TZQItem Item2) {
    return CompareStrExact(static_cast<const TZQStringMapItem*>(Item1)->Key,
                           static_cast<const TZQStringMapItem*>(Item2)->Key);
}

} // namespace zq
