// Where the programs keep their files: the one choice between the installed layout and the
// portable one, made alike for the window and for tarabar-words.
#pragma once

#include <string>

namespace platform {

struct TProgramFiles {
    // The installed layout: "../share/tarabar/table.txt" exists from the executable's folder
    // (any install prefix). Otherwise the portable layout: everything beside the executable.
    bool Installed = false;
    // The syllable table to read. Installed: <config>/tarabar/table.txt when the user has
    // one, else the shipped <prefix>/share/tarabar/table.txt. Portable: table.txt beside the
    // executable.
    std::string Table;
    // Installed: <config>/tarabar/tarabar.ZQIni and <state>/tarabar/tarabar.Log. Portable:
    // empty, which is the library's own default, the executable's path with ".ZQIni" and
    // ".Log" (appended, since a Linux executable has no extension).
    std::string Settings;
    std::string Log;
    // The folder of the message catalogues (Messages.h). Installed: <prefix>/share/locale.
    // Portable: "locale" beside the executable, where the build puts them. Windows: empty.
    std::string Messages;
};

// The layout for the executable at ExePath and the current user. <config> is
// $XDG_CONFIG_HOME and <state> $XDG_STATE_HOME when they hold an absolute path (a relative
// or empty one is ignored), else ~/.config and ~/.local/state, where ~ is $HOME when set,
// else the user's home folder from the user database, else "/". Creates nothing. On
// Windows the layout is always portable.
TProgramFiles ProgramFilesOf(const std::string& ExePath);

// ProgramFilesOf the running executable.
TProgramFiles ProgramFiles();

// Makes the folders of Files.Settings and Files.Log where they are missing, and the
// missing folders above them, with mode 0700 (less the umask); folders that exist keep
// their mode. Does nothing for the portable layout. Throws IoError (TextFiles.h) naming
// the folder that could not be made.
void MakeFileFolders(const TProgramFiles& Files);

} // namespace platform
