// A file written byte for byte, every result tested: a failure throws IoError
// (platform/os/TextFiles.h), which names the operation and the file. Writes go straight
// to the file, so nothing written is held back in a buffer of ours.
#pragma once

#include "platform/os/TextFiles.h" // IoError

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class OutFile {
public:
    OutFile() = default;
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;
    // Closes the file if it is open; a failure to close is not reported here.
    ~OutFile();

    // Creates the file, or empties it when it exists, and opens it for writing. A file that
    // may not be written (no write permission; on Windows the read-only attribute, which
    // binds an administrator too) is an error and stays as it is.
    void Create(const std::string& FileName);
    // Opens an existing file for writing at its end; a missing file is an error, and so is
    // one that may not be written, as for Create.
    void OpenAppend(const std::string& FileName);
    // Writes all of Text. The file must be open.
    void Write(std::string_view Text);
    // Closes the file. The file must be open.
    void Close();
    bool IsOpen() const noexcept { return FHandle != NoFile; }
    const std::string& FileName() const noexcept { return FFileName; }

private:
    // The open file, a POSIX descriptor or a Windows handle; NoFile when none is open.
    static constexpr std::intptr_t NoFile = -1;
    std::intptr_t FHandle = NoFile;
    std::string FFileName;
};

} // namespace platform
