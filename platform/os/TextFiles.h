// Whole-file reading and crash-safe whole-file replacement, behind which the POSIX file
// calls of the settings file live. Every failure throws IoError; nothing is reported
// through the library's last-error record.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/os/ExePath.h" // ExecutablePath

namespace platform {

// The one input/output failure of this layer: the operation, the file and the system's
// error number (errno), with a readable what().
class IoError : public std::runtime_error {
public:
    IoError(std::string_view Operation, const std::string& FileName, int ErrorNumber);
    const std::string& FileName() const { return FFileName; }
    int ErrorNumber() const { return FErrorNumber; }

private:
    std::string FFileName;
    int FErrorNumber;
};

// The file's bytes, unchanged (no line-end or code-page translation). Throws IoError when
// the file cannot be opened or read (missing, a folder, no read access).
std::string ReadWholeFile(const std::string& FileName);

// Makes Bytes the file's whole content so that a crash or a full disc leaves either the
// previous content or the new one, never a part: the bytes go to a new file in the same
// folder, which is flushed to disc (fsync) and only then renamed over FileName. An existing
// file keeps its permission bits; a new one gets 0666 less the umask. Throws IoError on any
// failure; the previous file is then untouched and the new one removed.
void ReplaceWholeFile(const std::string& FileName, std::string_view Bytes);

} // namespace platform
