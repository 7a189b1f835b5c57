// The names of the new copies that a whole-file replacement writes beside the file before it
// renames them over it (platform/os/TextFiles.h): the file's name, ".tmp", the writing
// process's id, "_" and a number of that process's own.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string CopyName(std::string_view FileName, unsigned long ProcessId, unsigned Number);

// Whether Name (a bare file name) is a copy's name for the file named BaseName, exactly:
// BaseName, ".tmp", decimal digits, "_", decimal digits, nothing more; ProcessId is then
// the writer's id (false for one beyond the range of ids).
bool IsCopyName(std::string_view Name, std::string_view BaseName, unsigned long& ProcessId);

} // namespace platform
