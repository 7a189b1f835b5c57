#include "platform/os/Messages.h"

#include <climits>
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

const char* TrN(const char* One, const char* Many, std::uint64_t N) {
    // Beyond unsigned long, the same last six digits choose the same form.
    const unsigned long Form = N > ULONG_MAX ? static_cast<unsigned long>(N % 1000000 + 1000000)
                                             : static_cast<unsigned long>(N);
    return ::dngettext(Domain, One, Many, Form);
}

} // namespace platform
