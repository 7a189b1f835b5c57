#include "platform/os/FileBytes.h"

#include "platform/os/TextFiles.h"

namespace platform {

bool ReadFileBytes(const std::string& Path, std::string& Bytes) {
    Bytes.clear();
    // A folder opens for reading but fails its first read, so it ends up here too.
    try {
        Bytes = ReadWholeFile(Path);
        return true;
    } catch (const IoError&) {
        return false;
    }
}

} // namespace platform
