// The layout on Windows. The library's names stay code page 1251; the system is asked in
// UTF-16.
#include "platform/os/ProgramFiles.h"

#include "platform/os/ExePath.h"
#include "platform/os/TextFiles.h"
#include "platform/os/win/WinText.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <vector>

namespace platform {

namespace {

// Path up to and including its last separator ("" without one).
std::string FolderOf(const std::string& Path) {
    const std::size_t Separator = Path.find_last_of("\\/");
    return Path.substr(0, Separator == std::string::npos ? 0 : Separator + 1);
}

// Path as the system spells it for a comparison: full, long names, "\" throughout, without
// a separator at the end. The short names of a path that does not exist stay as they are.
std::wstring Canonical(const std::wstring& Path) {
    std::wstring Full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD Length =
            GetFullPathNameW(Path.c_str(), static_cast<DWORD>(Full.size()), Full.data(), nullptr);
        if (Length == 0)
            return {};
        const bool Fits = Length < Full.size();
        Full.resize(Length);
        if (Fits)
            break;
    }
    std::wstring Long(Full.size() + 1, L'\0');
    for (;;) {
        const DWORD Length =
            GetLongPathNameW(Full.c_str(), Long.data(), static_cast<DWORD>(Long.size()));
        if (Length == 0) {
            Long = Full;
            break;
        }
        const bool Fits = Length < Long.size();
        Long.resize(Length);
        if (Fits)
            break;
    }
    while (!Long.empty() && Long.back() == L'\\')
        Long.pop_back();
    return Long;
}

// The folder the installer package installed the programs into, as it recorded it; empty
// when it is not installed.
std::wstring InstalledFolder() {
    HKEY Key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, win::Wide(InstalledFolderKey).c_str(), 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &Key) != ERROR_SUCCESS)
        return {};
    const std::wstring Value = win::Wide(InstalledFolderValue);
    std::wstring Folder;
    DWORD Bytes = 0;
    if (RegGetValueW(Key, nullptr, Value.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &Bytes) ==
            ERROR_SUCCESS &&
        Bytes > 0) {
        Folder.resize(Bytes / sizeof(wchar_t));
        if (RegGetValueW(Key, nullptr, Value.c_str(), RRF_RT_REG_SZ, nullptr, Folder.data(),
                         &Bytes) == ERROR_SUCCESS)
            Folder.resize(wcsnlen(Folder.c_str(), Folder.size()));
        else
            Folder.clear();
    }
    RegCloseKey(Key);
    return Folder;
}

bool SameFolder(const std::wstring& A, const std::wstring& B) {
    const std::wstring CanonicalA = Canonical(A), CanonicalB = Canonical(B);
    return !CanonicalA.empty() &&
           CompareStringOrdinal(CanonicalA.c_str(), static_cast<int>(CanonicalA.size()),
                                CanonicalB.c_str(), static_cast<int>(CanonicalB.size()),
                                TRUE) == CSTR_EQUAL;
}

// The user's known folder Id with "\Tarabar\" appended; empty when the system cannot tell.
std::string UserFolder(REFKNOWNFOLDERID Id) {
    PWSTR Path = nullptr;
    std::string Folder;
    if (SUCCEEDED(SHGetKnownFolderPath(Id, KF_FLAG_DEFAULT, nullptr, &Path)) && Path != nullptr)
        Folder = win::Narrow(Path) + "\\Tarabar\\";
    CoTaskMemFree(Path);
    return Folder;
}

bool Exists(const std::string& Name) {
    return GetFileAttributesW(win::Wide(Name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeFolder(const std::string& Folder) {
    std::vector<std::string> Missing;
    for (std::string At = Folder; !At.empty();) {
        while (!At.empty() && (At.back() == '\\' || At.back() == '/'))
            At.pop_back();
        if (At.empty() || At.back() == ':' || Exists(At))
            break;
        Missing.push_back(At);
        At = FolderOf(At);
    }
    for (auto It = Missing.rbegin(); It != Missing.rend(); ++It)
        if (!CreateDirectoryW(win::Wide(*It).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            throw IoError("Cannot create folder", *It, static_cast<int>(GetLastError()));
}

} // namespace

TProgramFiles ProgramFilesOf(const std::string& ExePath) {
    TProgramFiles Files;
    const std::string Folder = FolderOf(ExePath);
    Files.Table = Folder + "table.txt";
    const std::wstring Installed = InstalledFolder();
    if (Folder.empty() || Installed.empty() || !SameFolder(win::Wide(Folder), Installed))
        return Files;
    Files.Installed = true;
    const std::string Roaming = UserFolder(FOLDERID_RoamingAppData);
    const std::string Local = UserFolder(FOLDERID_LocalAppData);
    if (!Roaming.empty()) {
        Files.Settings = Roaming + "tarabar.ZQIni";
        if (Exists(Roaming + "table.txt"))
            Files.Table = Roaming + "table.txt";
    }
    if (!Local.empty())
        Files.Log = Local + "tarabar.Log";
    return Files;
}

TProgramFiles ProgramFiles() {
    return ProgramFilesOf(ExecutablePath());
}

void MakeFileFolders(const TProgramFiles& Files) {
    for (const std::string* File : {&Files.Settings, &Files.Log})
        if (!File->empty())
            MakeFolder(FolderOf(*File));
}

} // namespace platform
