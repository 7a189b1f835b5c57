#include "platform/os/ProgramFiles.h"

#include "platform/os/ExePath.h"

namespace platform {

// A Windows program keeps its files beside itself: the portable layout, always. The path
// stays the library's bytes (code page 1251), cut at its last separator.
TProgramFiles ProgramFilesOf(const std::string& ExePath) {
    TProgramFiles Files;
    const std::size_t Separator = ExePath.find_last_of("\\/");
    Files.Table = ExePath.substr(0, Separator == std::string::npos ? 0 : Separator + 1);
    Files.Table += "table.txt";
    return Files;
}

TProgramFiles ProgramFiles() {
    return ProgramFilesOf(ExecutablePath());
}

void MakeFileFolders(const TProgramFiles&) {}

} // namespace platform
