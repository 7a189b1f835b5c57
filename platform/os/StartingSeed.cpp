#include "platform/os/Clock.h"

namespace platform {

uint32_t StartingSeed() {
    return UtcMillisecondsOfDay();
}

} // namespace platform
