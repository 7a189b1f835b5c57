/*
 * Keeps two process-wide lookups: class references found by name, and user value types found by
 * position. The free functions forward to GlobalClassesList and silently do nothing while it is
 * null, so a class registered before the registry exists is not remembered. User types enter
 * through AddUserType, which takes ownership and returns the identifier that GetUserType later
 * resolves.
 */
#include "objects/UZQClasses.h"

namespace zq {

std::unique_ptr<TZQClassesList> GlobalClassesList;
std::unique_ptr<TZQUserTypeList> GlobalUserTypeList;

// ---- TZQClassesList ----

void TZQClassesList::AddClass(std::string_view Name, const TZQClass* ClassRef) {
    if (FindClass(Name)) {
        ReportError("AddClass", ClassName(), "ClassExists", 0, 0, nullptr);
        return;
    }
    FItems.push_back({std::string(Name), ClassRef});
}

const TZQClass* TZQClassesList::FindClass(std::string_view Name) const {
    for (const auto& Element : FItems)
        if (Element.Name == Name)
            return Element.ClassRef;
    return nullptr;
}

void RegisterPersistentClass(const TZQClass& ClassRef) {
    if (GlobalClassesList)
        GlobalClassesList->AddClass(ClassRef.ClassName(), &ClassRef);
}

const TZQClass* FindPersistentClass(std::string_view Name) {
    return GlobalClassesList ? GlobalClassesList->FindClass(Name) : nullptr;
}

// ---- TZQUserTypeList ----

TZQUserTypeList::TZQUserTypeList() = default;

TZQUserTypeList::~TZQUserTypeList() {
    // FTypes holds plain pointers and its FOwnsObjects stays false, so its own teardown leaves the
    // types alone and each is destroyed once, here.
    for (std::int32_t I = 0; I < FTypes.Count(); ++I)
        delete static_cast<TZQUserType*>(FTypes.lcGetItem(I));
}

void TZQUserTypeList::RegisterErrors() {
    static constexpr std::string_view Group = "TZQUserTypeList";
    RegisterError(Group, "DontHaveStorageProc", "(error) User type haven't StorageProc");
    RegisterError(Group, "DontHaveDisposeProc", "(error) User type haven't DisposeProc");
    RegisterError(Group, "InvalidIdent", "(error) Invalid user type identificator");
    RegisterError(Group, "DontHaveGetAsStringFunc", "(error) User type haven't GetAsStringFunc");
}

bool TZQUserTypeList::IsValidIdent(std::int32_t Ident) const {
    return Ident >= 0 && Ident < FTypes.Count();
}

TZQUserType* TZQUserTypeList::GetUserType(std::int32_t Ident) {
    return static_cast<TZQUserType*>(FTypes.lcGetItem(Ident));
}

std::int32_t TZQUserTypeList::AddUserType(std::unique_ptr<TZQUserType> Type) {
    // Appends by position instead of calling the sorted list's Add, which would order the pointers
    // by address and shift identifiers already given out. With two types present, the new one gets
    // 2.
    const std::int32_t Ident = FTypes.Count();
    // Released only once the list holds it: a failed insert must not leak the type.
    FTypes.Insert(Type.get(), Ident);
    Type.release();
    return Ident;
}

} // namespace zq
