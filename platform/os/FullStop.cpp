#include "platform/os/FullStop.h"

namespace platform {

std::string WithFullStop(std::string_view Text) {
    std::string Shown(Text);
    if (!Shown.empty() && static_cast<unsigned char>(Shown.back()) > '.')
        Shown += '.';
    return Shown;
}

} // namespace platform
