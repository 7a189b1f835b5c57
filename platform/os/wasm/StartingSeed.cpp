#include "platform/os/Clock.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace platform {

// The page puts its ?seed=N into the program's environment (app/web/pre.js); anything but
// a number of 0 to 4294967295 there is no seed, and the clock gives it.
uint32_t StartingSeed() {
    if (const char* Given = std::getenv("TARABAR_PAGE_SEED")) {
        const std::string_view Text = Given;
        uint32_t Seed = 0;
        const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Seed);
        if (Error == std::errc{} && End == Text.data() + Text.size() && !Text.empty())
            return Seed;
    }
    return UtcMillisecondsOfDay();
}

} // namespace platform
