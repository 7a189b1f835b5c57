#include "platform/os/Messages.h"

namespace platform {

// The page ships no catalogues, and musl's gettext reads a bound domain's file through a
// mapping that emscripten's file system does not give it: the English texts, as on Windows.
void StartMessages(const std::string&) {}

const char* Tr(const char* English) {
    return English;
}

const char* TrN(const char* One, const char* Many, std::uint64_t N) {
    return N == 1 ? One : Many;
}

} // namespace platform
