#include "platform/os/ProgramFiles.h"

#include "platform/os/ExePath.h"
#include "platform/os/TextFiles.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& Path) {
    std::error_code Ignored;
    return fs::exists(Path, Ignored);
}

// An environment variable that names an absolute folder, or nothing: the base folder
// rules ignore relative values.
fs::path AbsoluteFromEnvironment(const char* Name) {
    const char* Value = std::getenv(Name);
    if (!Value || *Value != '/')
        return {};
    return Value;
}

fs::path HomeFolder() {
    if (const char* Home = std::getenv("HOME"); Home && *Home)
        return Home;
    if (const passwd* User = ::getpwuid(::getuid()); User && User->pw_dir && *User->pw_dir)
        return User->pw_dir;
    return "/";
}

fs::path UserFolder(const char* Variable, const char* UnderHome) {
    fs::path Folder = AbsoluteFromEnvironment(Variable);
    return Folder.empty() ? HomeFolder() / UnderHome : Folder;
}

void MakeFolder(const fs::path& Folder) {
    std::vector<fs::path> Missing;
    for (fs::path At = Folder; !At.empty() && !Exists(At); At = At.parent_path()) {
        Missing.push_back(At);
        if (At == At.parent_path())
            break;
    }
    for (auto It = Missing.rbegin(); It != Missing.rend(); ++It)
        if (::mkdir(It->c_str(), 0700) != 0 && errno != EEXIST)
            throw IoError("Cannot create folder", It->string(), errno);
}

} // namespace

TProgramFiles ProgramFilesOf(const std::string& ExePath) {
    const fs::path Folder = fs::path(ExePath).remove_filename();
    TProgramFiles Files;
    const fs::path Shipped = (Folder / ".." / "share" / "tarabar" / "table.txt").lexically_normal();
    if (!ExePath.empty() && Exists(Shipped)) {
        const fs::path Config = UserFolder("XDG_CONFIG_HOME", ".config") / "tarabar";
        const fs::path State = UserFolder("XDG_STATE_HOME", ".local/state") / "tarabar";
        const fs::path Own = Config / "table.txt";
        Files.Installed = true;
        Files.Table = (Exists(Own) ? Own : Shipped).string();
        Files.Settings = (Config / "tarabar.ZQIni").string();
        Files.Log = (State / "tarabar.Log").string();
        Files.Messages = (Folder / ".." / "share" / "locale").lexically_normal().string();
        return Files;
    }
    Files.Table = (Folder / "table.txt").string();
    Files.Messages = (Folder / "locale").string();
    return Files;
}

TProgramFiles ProgramFiles() {
    return ProgramFilesOf(ExecutablePath());
}

void MakeFileFolders(const TProgramFiles& Files) {
    for (const std::string* File : {&Files.Settings, &Files.Log})
        if (!File->empty())
            MakeFolder(fs::path(*File).parent_path());
}

} // namespace platform
