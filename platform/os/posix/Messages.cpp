#include "platform/os/Messages.h"

#include <clocale>
#include <libintl.h>

namespace platform {

namespace {
constexpr const char* Domain = "tarabar";
}

void StartMessages(const std::string& Folder) {
    std::setlocale(LC_MESSAGES, "");
    ::bindtextdomain(Domain, Folder.c_str());
    // UTF-8 whatever the locale's own character set: the programs write UTF-8 to a terminal
    // and convert to code page 1251 for the window themselves.
    ::bind_textdomain_codeset(Domain, "UTF-8");
}

const char* Tr(const char* English) {
    return ::dgettext(Domain, English);
}

} // namespace platform
