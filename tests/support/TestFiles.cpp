#include "tests/support/TestFiles.h"

#include <fstream>
#include <iterator>
#include <random>

#include <unistd.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testing_support {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// mingw-w64's std::filesystem walks a folder through the C library's 260-character
// paths, so a test's folder deeper than that would stay behind; the system's own calls on
// a "\\?\" path take any length.
void RemoveLongTree(const std::wstring& Folder) {
    WIN32_FIND_DATAW Found;
    const HANDLE Search = ::FindFirstFileW((Folder + L"\\*").c_str(), &Found);
    if (Search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring Name = Found.cFileName;
            if (Name == L"." || Name == L"..")
                continue;
            const std::wstring Item = Folder + L"\\" + Name;
            if ((Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                (Found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
                RemoveLongTree(Item);
            } else if ((Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                ::RemoveDirectoryW(Item.c_str()); // a link itself, never what it points to
            } else {
                ::SetFileAttributesW(Item.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(Item.c_str());
            }
        } while (::FindNextFileW(Search, &Found));
        ::FindClose(Search);
    }
    ::RemoveDirectoryW(Folder.c_str());
}
#endif

} // namespace

TempFolder::TempFolder() {
    std::random_device Random;
    const std::string Prefix = "tarabar-test-" + std::to_string(::getpid()) + "-";
    do
        FPath = fs::temp_directory_path() / (Prefix + std::to_string(Random()));
    while (!fs::create_directory(FPath));
    fs::permissions(FPath, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

TempFolder::~TempFolder() {
    std::error_code Ignored;
    // A folder a test locked could not be emptied: write permission back everywhere first.
    fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, Ignored);
    for (auto It = fs::recursive_directory_iterator(FPath, Ignored);
         It != fs::recursive_directory_iterator(); It.increment(Ignored))
        if (!It->is_symlink(Ignored)) // never what a link points to, outside the folder
            fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Ignored);
    fs::remove_all(FPath, Ignored);
#ifdef _WIN32
    if (fs::exists(FPath, Ignored))
        RemoveLongTree(L"\\\\?\\" + fs::absolute(FPath, Ignored).make_preferred().wstring());
#endif
}

std::string ReadAll(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& Path, std::string_view Bytes) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

} // namespace testing_support
