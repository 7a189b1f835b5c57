// The system clock, behind one small function.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds elapsed since midnight, UTC: ((h * 60 + m) * 60 + s) * 1000 + ms,
// 0 .. 86'399'999.
uint32_t UtcMillisecondsOfDay();

} // namespace platform
