#include "platform/os/Messages.h"

namespace platform {

// No catalogues on Windows (no libintl for the cross build): the English texts.
void StartMessages(const std::string&) {}

const char* Tr(const char* English) {
    return English;
}

} // namespace platform
