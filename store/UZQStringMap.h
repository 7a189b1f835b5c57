// The typed value map: a dictionary from byte-string keys to typed values, kept sorted by
// key. Every value carries a data type code and is read back only as that type; there is
// no conversion anywhere. The map also writes itself to a TZQStream, reads itself back
// and gives a readable text.
//
// Keys and String values are cut at their first NUL byte. Keys are ordered by unsigned
// bytes (CompareStrExact): no case folding, no locale; "B" < "a" < any byte from 0x80 up.
//
// No operation throws. A misuse is recorded through ReportObjectError (group
// "TZQStringMap", object = the map) and the operation returns its neutral value and leaves
// the map as it was:
//   typed getter, wrong type   "lcCheckType"      "IncompatableType"  P1 = Index,
//                              P2 = requested code << 16 | (stored code & 0xFFFF)
//   lcAdd/AddData, bad code    "lcAdd"            "UnknownLinkedDataType" P1 = -1, P2 = code
//   lcSetData, bad code        "lcSetData"        "UnknownLinkedDataType" P1 = Index, P2 = code
//   GetValueAsString           "GetValueAsString" "ValueCanNotRepresentAsString" P1 = Index
//   lcGetStringByKey, absent   'lcGetStringByKey "<key>"'  "KeyNotFound" 0, 0
//   lcGetIntegerByKey, absent  'cGetIntegerByKey "<key>"'  "KeyNotFound" 0, 0  (sic: the
//                              context has no leading "l"; stored catalogues rely on it)
//   lcGetBooleanByKey, absent  'lcGetBooleanByKey "<key>"' "KeyNotFound" 0, 0
//   SaveToStream               "Save" "ElementCanNotBeSaved" P1 = Index, 0
//   LoadFromStream             "Load" "UnregisteredUserType" P1 = code, 0
// An index outside 0..Count-1 is reported by the entry list ("TZQList.lcGetItem",
// "TZQSortedList", "IndexOutOfBounds", Index); the operation then touches no entry and
// returns its neutral value.
//
// Ownership: the map owns its keys, values and the objects stored in Object entries.
// Whenever a value is released (replaced by a setter or an add under its key, deleted,
// cleared, destroyed) an Object value is destroyed, except when the very same object is
// stored again under its key; a user-typed value goes to its type's DisposeProc. Getters
// hand out copies; GetObject hands out the reference, which stays the map's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "diag/UZQUtils.h"
#include "objects/UZQLists.h"
#include "objects/UZQObjects.h"

namespace zq {

// Built-in data type codes; every other code names a user type by its identifier in
// GlobalUserTypeList.
using TZQDataType = std::int32_t;
inline constexpr TZQDataType dtNothing = 10000;
inline constexpr TZQDataType dtString = 10001;
inline constexpr TZQDataType dtInteger = 10002;
inline constexpr TZQDataType dtInt64 = 10003;
inline constexpr TZQDataType dtExtended = 10004; // held and streamed as the 10-byte x87 form
inline constexpr TZQDataType dtCurrency = 10005;
inline constexpr TZQDataType dtObject = 10006;
inline constexpr TZQDataType dtSingle = 10007;
inline constexpr TZQDataType dtBoolean = 10008;
inline constexpr TZQDataType dtDouble = 10009;

// An entry's value slot. Integer, Single (its bits), Boolean (1 or 0), Object (a TObject*)
// and user types (their handle) live in Word; String (its bytes and a NUL), Int64,
// Currency, Double (8 bytes) and Extended (10 bytes) each own one heap cell. A slot handed
// to lcAdd, AddData or lcSetData without a cell, or with one too short for its type, holds
// that type's zero for every operation (getters, text, saving); a String cell without a
// NUL ends with the cell.
struct TZQData {
    std::uintptr_t Word = 0;
    HeapCell Cell;
};

// An entry to add with lcAddAll: its key (up to its first NUL), type and value slot.
struct TZQStringMapEntry {
    std::string_view Key;
    TZQDataType DataType = dtNothing;
    TZQData Data;
};

// One entry, allocated and owned by the map.
struct TZQStringMapItem {
    std::string Key; // up to the key's first NUL byte
    TZQDataType DataType = dtNothing;
    TZQData Data;
};

class TZQStringMap : public TZQObject {
public:
    static const TZQClass Class;
    const TZQClass& ClassType() const override { return Class; }

    // Empty; the entry list uses dmReplace and CompareItems.
    TZQStringMap();
    // Clear, so every value is released, first key first.
    ~TZQStringMap() override;
    TZQStringMap(const TZQStringMap&) = delete;
    TZQStringMap& operator=(const TZQStringMap&) = delete;

    // Class-level. TZQObject's formatting ("%FileName", "%ClassName"); then, for a record
    // of group "TZQStringMap" and identifier "IncompatableType" whose object is a map,
    // "%StoredType" becomes the type name of entry P1 in that map as it is now (empty when
    // P1 is no longer an index) and "%RequestedType" the type name of P2's upper 16 bits.
    static std::string FormatErrorMessage(const TZQClass& Self, std::string_view Msg,
                                          const TZQErrorRec& Err);
    // Class-level. Only when Self is named exactly "TZQStringMap": registers, under the
    // group "TZQStringMap", DataMayBeLost, IncompatableType, ValueCanNotRepresentAsString,
    // KeyNotFound, ElementCanNotBeSaved and UnknownLinkedDataType, in that order.
    static void RegisterErrors(const TZQClass& Self);

    // ---- life and bulk operations ----
    std::int32_t Count() const { return FList.Count(); }
    // Delete(0) until the map is empty, in linear time: entries go in ascending key order,
    // and one that a destructor adds meanwhile goes too.
    void Clear();
    // Takes the entry out (later entries move down by one), then releases its value, key
    // and record: an object's destructor sees the map without the entry and may change it.
    void Delete(std::int32_t Index);

    // ---- lookup ----
    // True and the entry's index when Key (up to its first NUL) is present; false and the
    // position where it would be inserted otherwise.
    bool Find(std::string_view Key, std::int32_t& Index);
    // "" for a bad index.
    std::string GetKey(std::int32_t Index);
    // The record itself; nullptr for a bad index.
    TZQStringMapItem* lcItem(std::int32_t Index);

    // ---- typed getters: the value, or the neutral value after lcCheckType reported ----
    std::string GetString(std::int32_t Index);   // ""
    std::int32_t GetInteger(std::int32_t Index); // 0
    std::int64_t GetInt64(std::int32_t Index);   // 0
    Extended GetExtended(std::int32_t Index);    // 0
    Currency GetCurrency(std::int32_t Index);    // 0
    TObject* GetObject(std::int32_t Index);      // nullptr
    float GetSingle(std::int32_t Index);         // 0
    double GetDouble(std::int32_t Index);        // 0
    bool GetBoolean(std::int32_t Index);         // false; true when the word is not 0

    // True when the entry holds DataType; otherwise reports "IncompatableType" (see top).
    bool lcCheckType(std::int32_t Index, TZQDataType DataType);

    // ---- typed setters: give the entry this type and value, whatever it held ----
    void SetString(std::int32_t Index, std::string_view Value);
    void SetInteger(std::int32_t Index, std::int32_t Value);
    void SetBoolean(std::int32_t Index, bool Value);

    // Stores Data under DataType, taking Data over, then releases the entry's old value.
    // An unknown DataType is reported and changes nothing (Data stays the caller's).
    // Storing the very object an Object entry already holds keeps that object alive.
    void lcSetData(std::int32_t Index, TZQData&& Data, TZQDataType DataType);
    // Empties the slot, then releases the value it held by the entry's type.
    void lcFreeData(std::int32_t Index);

    // ---- adders: the entry's index afterwards, or -1 when nothing was added ----
    // An add under a present key replaces that entry's type and value (Count unchanged);
    // the replaced value is released, except an Object that is the very object added.
    // An unknown DataType is reported; no key is copied and Data stays the caller's.
    std::int32_t lcAdd(std::string_view Key, TZQData&& Data, TZQDataType DataType);
    // lcAdd of a key that sorts after every key present, as the keys of a saved file or map
    // come, in constant time. False, with nothing added or reported and Data still the
    // caller's, when Key (up to its first NUL) does not sort after the last key.
    bool lcAddLast(std::string_view Key, TZQData&& Data, TZQDataType DataType);
    // As lcAdd; with dtNothing the slot is stored empty whatever Data holds.
    std::int32_t AddData(std::string_view Key, TZQData&& Data, TZQDataType DataType);
    std::int32_t AddString(std::string_view Key, std::string_view Value);
    std::int32_t AddInteger(std::string_view Key, std::int32_t Value);
    std::int32_t AddInt64(std::string_view Key, std::int64_t Value);
    std::int32_t AddExtended(std::string_view Key, Extended Value);
    std::int32_t AddCurrency(std::string_view Key, Currency Value);
    // The map takes ownership of Value (nullptr is stored as an empty reference).
    std::int32_t AddObject(std::string_view Key, TObject* Value);
    std::int32_t AddSingle(std::string_view Key, float Value);
    std::int32_t AddBoolean(std::string_view Key, bool Value);
    std::int32_t AddDouble(std::string_view Key, double Value);

    // Adds Entries as lcAdd of each in the order given would: a key given twice, in Entries
    // or already in the map, keeps the later value; an unknown type is reported as lcAdd
    // reports it and that entry left out, its Data staying in Entries. Takes
    // O((Count + n) log n) however the keys are ordered, where one add after another would
    // move the entries behind each key that lands in the middle. The values that the adds
    // replace are released once every entry is in, in key order. The keys need to last
    // only as long as the call.
    void lcAddAll(std::vector<TZQStringMapEntry>& Entries);

    // The value slots that the typed adders store: a String's own copy of its bytes up to
    // the first NUL; an Integer, a Single's bits, a Boolean's 1 or 0 in the word; an Int64,
    // Extended (10 bytes), Currency or Double in a cell of its own.
    static TZQData StringData(std::string_view Value);
    static TZQData IntegerData(std::int32_t Value);
    static TZQData Int64Data(std::int64_t Value);
    static TZQData ExtendedData(Extended Value);
    static TZQData CurrencyData(Currency Value);
    static TZQData SingleData(float Value);
    static TZQData BooleanData(bool Value);
    static TZQData DoubleData(double Value);
    // The same slots with their cells carved from Cells, as a load makes many of them; an
    // Extended given in its stored form.
    static TZQData StringData(std::string_view Value, TZQCellBatch& Cells);
    static TZQData Int64Data(std::int64_t Value, TZQCellBatch& Cells);
    static TZQData ExtendedData(const ExtendedBytes& Bytes, TZQCellBatch& Cells);
    static TZQData CurrencyData(Currency Value, TZQCellBatch& Cells);
    static TZQData DoubleData(double Value, TZQCellBatch& Cells);

    // ---- by key ----
    // Present: the getter of its index (a wrong type gives the neutral value and
    // "IncompatableType"). Absent: the neutral value and "KeyNotFound" (see top).
    std::string lcGetStringByKey(std::string_view Key);
    std::int32_t lcGetIntegerByKey(std::string_view Key);
    bool lcGetBooleanByKey(std::string_view Key);
    // Present: the setter of its index; absent: the adder. They never report.
    void lcSetStringByKey(std::string_view Key, std::string_view Value);
    void lcSetIntegerByKey(std::string_view Key, std::int32_t Value);
    void lcSetBooleanByKey(std::string_view Key, bool Value);

    // ---- data types and text ----
    // 10000..10009, or a valid identifier of GlobalUserTypeList (none without it).
    static bool IsKnownDataType(TZQDataType DataType);
    // "Nothing", "String", "Integer", "Int64", "Extended", "Currency", "Object", "Single",
    // "Boolean", "Double"; a user type's Name; "" for any other code (nothing reported).
    static std::string TypeToIdent(TZQDataType DataType);
    // TypeToIdent of the entry's type; "" for a bad index.
    std::string GetTypeIdent(std::int32_t Index);
    // The built-in code whose TypeIdent equals Text with ASCII letters folded (equal
    // length); -1 for anything else, user type names included.
    static std::int32_t IdentToType(std::string_view Text);
    // False only for an Object entry whose reference is not a TZQObject (nullptr too).
    bool CanRepresentAsString(std::int32_t Index);
    // The value's text, unquoted: the string itself; Integer and Int64 in decimal;
    // Extended, Double, Single, Currency in the 23-character form; "True"/"False";
    // an object's SaveToString; "[VOID]" for Nothing (and for an unregistered user code);
    // a user type's GetAsStringFunc. "" with a report when CanRepresentAsString is false.
    std::string GetValueAsString(std::int32_t Index);
    // The key order given to the entry list: CompareStrExact of the two records' keys.
    static std::int32_t CompareItems(void* Context, TZQItem Item1, TZQItem Item2);

    // ---- streaming and text (all little-endian) ----
    // Signature 02 00 00 00 01 09, the count (4 bytes), then per entry in key order: the
    // key as a counted string, the code (4 bytes) and the value (Nothing 0 bytes, String
    // counted, Integer/Single/Boolean 4, Int64/Currency/Double 8, Extended 10, Object the
    // counted class name and the object's own saved form, user type its StorageProc).
    // Stops silently at the first failed write; an Object entry not holding a TZQObject
    // reports "ElementCanNotBeSaved" after its key and code are written, and saving stops.
    void SaveToStream(TZQStream& Stream) override;
    // Clears, checks the signature ("InvalidSavedObject" reported, loading goes on), reads
    // the count and that many entries through the adders, so a repeated key keeps its
    // later value. Stops at the first entry that fails (a failed read, a negative or
    // oversized length, an unregistered class name: silently; an unknown code: reported);
    // the entries before it stay. Objects are created through FindPersistentClass.
    // Object entries nest at most MaxLoadNesting objects deep below the map loaded; an
    // object entry deeper than that fails silently like an unregistered class, so a forged
    // stream cannot exhaust the stack.
    void LoadFromStream(TZQStream& Stream) override;
    static constexpr std::int32_t MaxLoadNesting = 1000;
    // CR LF, then per entry: Key="<GetValueAsString>" CR LF; for an Object entry holding a
    // TZQObject: Key= CR LF, class name CR LF, its GetAsText, CR LF; for one holding another
    // object: Key=Object of <class name> CR LF; for an empty reference: Key=[VOID] CR LF.
    std::string GetAsText() override;

private:
    // The entry's record, released and freed (value by the release rules unless it is
    // the object Keep).
    void FreeItem(TZQStringMapItem* Item, const TObject* Keep);
    // Releases a value that no entry holds any more, so that an object's destructor or a
    // DisposeProc finds the map without it.
    static void ReleaseValue(TZQDataType DataType, TZQData Data, const TObject* Keep);
    bool SaveEntry(TZQStream& Stream, std::int32_t Index);
    bool LoadEntry(TZQStream& Stream);

    // Whether Key (already cut at its NUL) sorts after the last key: an add appends it.
    bool SortsLast(std::string_view Key);

    // The records come from chunks that the map keeps until it goes, and a released
    // record's slot serves the next add: many keys do not cost one heap block each.
    class TItemPool {
    public:
        TZQStringMapItem* New(std::string_view Key, TZQDataType DataType, TZQData&& Data);
        // Item's key and value are released now; its slot is kept for reuse.
        void Free(TZQStringMapItem* Item);

    private:
        void NewChunk();

        // A record's room, constructed only while the record is in use.
        union TSlot {
            TSlot() {}
            ~TSlot() {}
            TZQStringMapItem Item;
        };
        std::vector<std::unique_ptr<TSlot[]>> FChunks;
        TSlot* FChunk = nullptr;    // the last of them
        std::size_t FChunkSize = 0; // its slots
        std::size_t FUsed = 0;      // of them handed out at least once
        std::vector<TZQStringMapItem*> FFree;
    };

    TItemPool FPool;
    TZQSortedList FList;     // records, not owned by the list
    TZQStringMapItem FProbe; // the key Find searches for
};

} // namespace zq
