// The class registry (class name -> class reference, so a saved object can be created
// again from the name written in front of it) and the user-type registry (value types
// beyond the map's built-in ones), with their two library globals.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/UZQLists.h"
#include "objects/UZQObjects.h"

namespace zq {

struct TZQClassesListElement {
    std::string Name;                   // its class name when registered by class
    const TZQClass* ClassRef = nullptr; // not owned
};

// Classes in order of registration; names unique, compared byte for byte.
class TZQClassesList : public TObject {
public:
    std::string_view ClassName() const override { return "TZQClassesList"; }

    // Appends (Name, ClassRef). When Name is already registered, reports
    // ("AddClass", "TZQClassesList", "ClassExists", 0, 0, none) and keeps the first.
    void AddClass(std::string_view Name, const TZQClass* ClassRef);
    // The first class registered under exactly Name (case-sensitive), or nullptr.
    const TZQClass* FindClass(std::string_view Name) const;

    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }

private:
    std::vector<TZQClassesListElement> FItems;
};

// Value slot of a map entry, as the user-type hooks see it: one machine word.
using TZQUserData = void*;

// One user value type: its three hooks and its name. Unset hooks are empty functions.
class TZQUserType : public TObject {
public:
    std::string_view ClassName() const override { return "TZQUserType"; }

    // Gives the text of the value Data in S.
    std::function<void(TZQUserData Data, std::string& S)> GetAsStringFunc;
    // Releases the value held in Data.
    std::function<void(TZQUserData& Data)> DisposeProc;
    // Load false: writes Data to Stream, true on success. Load true: reads a value from
    // Stream into Data.
    std::function<bool(TZQStream& Stream, TZQUserData& Data, bool Load)> StorageProc;
    // The data type's name in the map's text.
    std::string Name;
};

// User types by identifier: an identifier is a position in FTypes, counted from 0.
// The registry owns its types and destroys them, first to last, when it is destroyed.
class TZQUserTypeList : public TObject {
public:
    std::string_view ClassName() const override { return "TZQUserTypeList"; }

    TZQUserTypeList();
    ~TZQUserTypeList() override;
    TZQUserTypeList(const TZQUserTypeList&) = delete;
    TZQUserTypeList& operator=(const TZQUserTypeList&) = delete;

    // Class-level: registers, under the group "TZQUserTypeList", DontHaveStorageProc,
    // DontHaveDisposeProc, InvalidIdent and DontHaveGetAsStringFunc, in that order.
    static void RegisterErrors();

    // 0 <= Ident < number of types.
    bool IsValidIdent(std::int32_t Ident) const;
    // The type, or nullptr after FTypes reported ("TZQList.lcGetItem", "TZQSortedList",
    // "IndexOutOfBounds", Ident, 0, FTypes) for an identifier outside the table.
    TZQUserType* GetUserType(std::int32_t Ident);

    // Takes the type and returns its identifier: types keep the position they were
    // added at, so identifiers stay stable.
    std::int32_t AddUserType(std::unique_ptr<TZQUserType> Type);

    std::int32_t Count() const { return FTypes.Count(); }

private:
    TZQSortedList FTypes; // non-owning as a list; this registry destroys the types
};

// Created and destroyed by library start-up and shutdown; nullptr outside that time.
extern std::unique_ptr<TZQClassesList> GlobalClassesList;
extern std::unique_ptr<TZQUserTypeList> GlobalUserTypeList;

// GlobalClassesList->AddClass(class name of ClassRef, ClassRef); nothing without a
// registry.
void RegisterPersistentClass(const TZQClass& ClassRef);
// GlobalClassesList->FindClass(Name); nullptr without a registry.
const TZQClass* FindPersistentClass(std::string_view Name);

} // namespace zq
