#include "platform/os/ExePath.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::string ExecutablePath() {
    std::string Buffer(PATH_MAX, '\0');
    // readlink does not terminate the text and truncates silently: a result that fills the
    // buffer may be cut, so grow and ask again.
    for (;;) {
        const ssize_t Length = ::readlink("/proc/self/exe", Buffer.data(), Buffer.size());
        if (Length < 0)
            return {};
        if (static_cast<std::size_t>(Length) < Buffer.size()) {
            Buffer.resize(static_cast<std::size_t>(Length));
            return Buffer;
        }
        Buffer.resize(Buffer.size() * 2);
    }
}

std::string ExecutableFolder() {
    const std::string Path = ExecutablePath();
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

} // namespace platform
