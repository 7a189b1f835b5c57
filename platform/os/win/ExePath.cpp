#include "platform/os/ExePath.h"

#include "platform/os/win/WinText.h"

#include <windows.h>

namespace platform {

std::string ExecutablePath() {
    std::wstring Buffer(MAX_PATH, L'\0');
    // A path that fills the buffer may be cut: grow and ask again.
    for (;;) {
        const DWORD Size = static_cast<DWORD>(Buffer.size());
        const DWORD Length = ::GetModuleFileNameW(nullptr, Buffer.data(), Size);
        if (Length == 0)
            return {};
        if (Length < Size) {
            Buffer.resize(Length);
            return win::Narrow(Buffer);
        }
        Buffer.resize(Buffer.size() * 2);
    }
}

std::string ExecutableFolder() {
    const std::string Path = ExecutablePath();
    const std::size_t Separator = Path.find_last_of("\\/");
    return Separator == std::string::npos ? std::string() : Path.substr(0, Separator + 1);
}

} // namespace platform
