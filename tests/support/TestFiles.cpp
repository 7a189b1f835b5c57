#include "tests/support/TestFiles.h"

#include <fstream>
#include <iterator>
#include <random>

#include <unistd.h>

namespace testing_support {

namespace fs = std::filesystem;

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
