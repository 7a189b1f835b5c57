// Reading a whole file as bytes, behind one small function.
#pragma once

#include <string>

namespace platform {

// Reads every byte of the file at Path into Bytes (replacing what it held). Answers false,
// with Bytes emptied, when the file is missing, is a folder, cannot be opened or read.
// Memory running out propagates as std::bad_alloc.
bool ReadFileBytes(const std::string& Path, std::string& Bytes);

} // namespace platform
