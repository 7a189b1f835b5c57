// Where the running executable lives: the stand-in of the module file name of the process.
#pragma once

#include <string>

namespace platform {

// The full path of the running executable's file: on POSIX read from /proc/self/exe (links
// resolved), on Windows from GetModuleFileNameW, in code page 1251 (a character without a
// 1251 form becomes "?", so that a file named after it fails to open with an error that
// names the rest). Returns an empty string when the system cannot tell.
std::string ExecutablePath();

// The folder of the running executable: ExecutablePath() up to and including its last
// separator ("/"; on Windows "\" or "/"). Returns an empty string when ExecutablePath()
// is empty.
std::string ExecutableFolder();

} // namespace platform
