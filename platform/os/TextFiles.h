// Whole-file reading and crash-safe whole-file replacement, behind which the file calls of
// the settings file live. Every failure throws IoError; nothing is reported through the
// library's last-error record. File names are the library's byte strings: on Windows code
// page 1251, handed to the system in UTF-16.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/os/ExePath.h" // ExecutablePath

namespace platform {

// The one input/output failure of this layer: the operation, the file and the system's
// error number (errno on POSIX, GetLastError() on Windows), with a readable what():
// Operation "FileName": the system's text for the number, the operation and that text in
// the language of the messages (Messages.h). It is encoded as the system's file names are
// (UTF-8 on POSIX, code page 1251 on Windows): FileNameToUtf8 (Console.h) makes it UTF-8.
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
// folder (named as platform/os/CopyNames.h says), which is flushed to disc (fsync;
// FlushFileBuffers on Windows) and only then renamed over FileName (MoveFileExW, replacing
// and writing through, on Windows). When FileName is a symbolic link, the file it leads to
// is replaced that way, in that file's folder, and the link stays. An existing file that
// cannot be opened for writing is refused before anything is written: no write permission,
// read-only, or (Windows) held open by another program that does not share it. On Windows
// a file that another program holds only for a moment (a scanner reading the new file) is
// waited for, some 500 ms in all, before that counts as a refusal. On POSIX an existing
// file keeps its permission bits; a new one gets 0666 less the umask. Throws IoError
// naming FileName (never the new copy) on any failure; the previous file is then untouched
// and the new copy removed.
void ReplaceWholeFile(const std::string& FileName, std::string_view Bytes);

// Removes the new copies that replacements of FileName left beside the file they replace
// (its target when it is a symbolic link) when their process ended midway, killed or cut
// off by a crash: only regular files whose name is exactly such a copy's, and only those of
// processes that no longer run. Nothing else is touched; a failure is ignored.
void RemoveLeftoverCopies(const std::string& FileName);

} // namespace platform
