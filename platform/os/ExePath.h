// Where the running executable lives: the stand-in of the module file name of the process.
#pragma once

#include <string>

namespace platform {

// The full path of the running executable's file, read from /proc/self/exe (links
// resolved). Returns an empty string when the link cannot be read.
std::string ExecutablePath();

// The folder of the running executable: ExecutablePath() up to and including its last
// "/". Returns an empty string when ExecutablePath() is empty.
std::string ExecutableFolder();

} // namespace platform
