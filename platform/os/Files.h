// File tests of the operating system, behind one small function each.
#pragma once

#include <string>

namespace platform {

// Opens the file for reading and writing without creating it and closes it again.
// Any failure (missing, a folder, no write access, locked) answers false.
bool CanOpenForReadWrite(const std::string& FileName);

// Opens the file for reading and closes it again. Any failure, and a folder, answers false.
bool CanOpenForReading(const std::string& FileName);

} // namespace platform
