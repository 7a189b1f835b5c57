// The system clock, behind one small function.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds elapsed since midnight, UTC: ((h * 60 + m) * 60 + s) * 1000 + ms,
// 0 .. 86'399'999.
uint32_t UtcMillisecondsOfDay();

// The seed of the window's random source: UtcMillisecondsOfDay(), but in the browser the
// page's own ?seed=N (0 to 4294967295) when its address gives one, so that the first press
// makes the words of tarabar-words -s N.
uint32_t StartingSeed();

} // namespace platform
