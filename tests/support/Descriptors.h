// Makes a file's close fail as a failing disc would: the descriptor by which this process
// holds the file open is closed behind the back of its owner, whose own close then fails.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace testing_support {

// Whether this system lists a process's descriptors where the helper below finds them.
#ifdef __linux__
inline constexpr bool DescriptorsAreListed = true;
#else
inline constexpr bool DescriptorsAreListed = false;
#endif

// Closes the descriptor open on Path; false when there is none.
inline bool CloseDescriptorBehindItsBack(const std::string& Path) {
    namespace fs = std::filesystem;
    std::error_code Ec;
    const fs::path Target = fs::canonical(Path, Ec);
    if (Ec)
        return false;
    for (const auto& Entry : fs::directory_iterator("/proc/self/fd", Ec)) {
        std::error_code LinkEc;
        if (fs::read_symlink(Entry.path(), LinkEc) == Target && !LinkEc)
            return ::close(std::stoi(Entry.path().filename().string())) == 0;
    }
    return false;
}

} // namespace testing_support
