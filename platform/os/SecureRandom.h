// The operating system's cryptographic random source, behind one small function.
#pragma once

#include <cstddef>

namespace platform {

// Fills Size bytes at Buffer from the system's cryptographic generator (getrandom on
// Linux, the system-preferred generator of BCryptGenRandom on Windows), waiting until it
// is seeded. Throws std::system_error when the source fails; Buffer's content is then
// unspecified.
void FillSecureRandom(void* Buffer, std::size_t Size);

} // namespace platform
