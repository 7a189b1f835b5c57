#include "platform/os/ExePath.h"

#include <emscripten/emscripten.h>

#include <unistd.h>

namespace platform {

namespace {

// WebAssembly has no /proc/self/exe: the program is the JavaScript file that loads the
// module, which Node names as the script it runs and a page names in Module.thisProgram.
// Copies its UTF-8 text, terminated, into Buffer when Size is enough; returns its length.
EM_JS(int, ProgramNameFromLoader, (char* Buffer, int Size), {
    const Length = lengthBytesUTF8(thisProgram);
    if (Length < Size)
        stringToUTF8(thisProgram, Buffer, Size);
    return Length;
});

} // namespace

std::string ExecutablePath() {
    std::string Path(256, '\0');
    for (;;) {
        const int Length = ProgramNameFromLoader(Path.data(), static_cast<int>(Path.size()));
        if (static_cast<std::size_t>(Length) < Path.size()) {
            Path.resize(static_cast<std::size_t>(Length));
            break;
        }
        Path.resize(static_cast<std::size_t>(Length) + 1);
    }
    if (Path.empty() || Path == "./this.program") // emscripten's name when nobody gave one
        return {};
    if (Path.front() != '/') {
        char Folder[4096];
        if (::getcwd(Folder, sizeof Folder) == nullptr)
            return {};
        const std::string Base = Folder;
        Path = Base + (Base.back() == '/' ? "" : "/") +
               (Path.rfind("./", 0) == 0 ? Path.substr(2) : Path);
    }
    return Path;
}

std::string ExecutableFolder() {
    const std::string Path = ExecutablePath();
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

} // namespace platform
