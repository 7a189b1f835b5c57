// Where the programs keep their files: the one choice between the installed layout and the
// portable one, made alike for the window and for tarabar-words.
#pragma once

#include <string>

namespace platform {

struct TProgramFiles {
    // The installed layout:
    //   Linux: "../share/tarabar/table.txt" exists from the executable's folder (any
    //   install prefix);
    //   Windows: the executable's folder is the one the installer package recorded as
    //   InstalledFolderValue of HKEY_LOCAL_MACHINE\InstalledFolderKey (64-bit view), compared
    //   as the system compares names (case, "/" for "\", short names, a final separator).
    //   A copy of that folder elsewhere is portable.
    // Otherwise the portable layout: everything beside the executable.
    bool Installed = false;
    // The syllable table to read. Installed: <config>/table.txt when the user has one, else
    // the shipped one (Linux <prefix>/share/tarabar/table.txt, Windows table.txt beside the
    // executable). Portable: table.txt beside the executable.
    std::string Table;
    // Installed: <config>/tarabar.ZQIni and <state>/tarabar.Log. Portable: empty, which is
    // the library's own default, the executable's path with ".ZQIni" and ".Log" (appended,
    // since a Linux executable has no extension).
    std::string Settings;
    std::string Log;
    // The folder of the message catalogues (Messages.h). Installed: <prefix>/share/locale.
    // Portable: "locale" beside the executable, where the build puts them. Windows: empty.
    std::string Messages;
};

// The key and value under which the Windows installer package records its folder
// (packaging/windows/tarabar.wxs.in writes them).
inline constexpr char InstalledFolderKey[] = "Software\\Tarabar";
inline constexpr char InstalledFolderValue[] = "InstallFolder";

// The layout for the executable at ExePath and the current user. Creates nothing.
//   Linux: <config> is $XDG_CONFIG_HOME/tarabar and <state> $XDG_STATE_HOME/tarabar when
//   they hold an absolute path (a relative or empty one is ignored), else ~/.config/tarabar
//   and ~/.local/state/tarabar, where ~ is $HOME when set, else the user's home folder from
//   the user database, else "/".
//   Windows: <config> is the user's roaming application data folder and <state> the local
//   one (SHGetKnownFolderPath: %APPDATA% and %LOCALAPPDATA%), each with "\Tarabar"; where
//   the system cannot tell a folder, the file stays the library's default beside the
//   executable. The paths are code page 1251, cut at the last "\" or "/".
TProgramFiles ProgramFilesOf(const std::string& ExePath);

// ProgramFilesOf the running executable.
TProgramFiles ProgramFiles();

// Makes the folders of Files.Settings and Files.Log where they are missing, and the
// missing folders above them (on Linux with mode 0700, less the umask; on Windows with the
// access rights they inherit, which the user's profile keeps to the user); folders that
// exist keep theirs. Does nothing for the portable layout. Throws IoError (TextFiles.h)
// naming the folder that could not be made.
void MakeFileFolders(const TProgramFiles& Files);

} // namespace platform
