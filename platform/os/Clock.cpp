#include "platform/os/Clock.h"

#include <chrono>

namespace platform {

uint32_t UtcMillisecondsOfDay() {
    using namespace std::chrono;
    // system_clock counts UTC without leap seconds, so a day is exactly 86'400'000 ms.
    const auto Ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    constexpr long long MsPerDay = 86'400'000;
    return static_cast<uint32_t>(((Ms % MsPerDay) + MsPerDay) % MsPerDay);
}

} // namespace platform
