#include "platform/os/Messages.h"

namespace platform {

// No catalogues on Windows (no libintl for the cross build): the English texts.
void StartMessages(const std::string&) {}

const char* Tr(const char* English) {
    return English;
}

const char* TrN(const char* One, const char* Many, std::uint64_t N) {
    return N == 1 ? One : Many;
}

} // namespace platform
