// What a command-line program needs of the system: its arguments, its standard output and
// error, and the Ctrl+C key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program's arguments after its own name, in UTF-8: on POSIX argv as given (the
// terminal's bytes), on Windows the command line as the system keeps it (UTF-16), so that
// every character arrives whatever the ANSI code page.
std::vector<std::string> ProgramArguments(int Argc, char** Argv);

// A file name given in UTF-8 (an argument) as the library names files: unchanged on
// POSIX; on Windows in code page 1251, where a character without a 1251 form becomes "?"
// and the file then fails to open.
std::string FileNameFromUtf8(std::string_view Utf8);

// A file name of the library as UTF-8 text, to be shown: unchanged on POSIX; from code
// page 1251 on Windows.
std::string FileNameToUtf8(std::string_view FileName);

enum class TStdStream { Output, Error };

enum class TWriteResult {
    Written,
    Failed, // no such stream, a full disc, any other refusal
    Closed, // the reading end of a pipe went away (POSIX: EPIPE once SIGPIPE is ignored)
};

// Writes UTF-8 text to standard output or error. A Windows console gets its characters
// (WriteConsoleW), so that Cyrillic shows right whatever the console's code page; a file,
// a pipe or a POSIX terminal gets the bytes unchanged, with no line-end translation.
TWriteResult WriteText(TStdStream Stream, std::string_view Utf8);

// Writes code page 1251 bytes: unchanged to a file, a pipe or a POSIX terminal; a Windows
// console gets their characters.
TWriteResult WriteCp1251(TStdStream Stream, std::string_view Bytes);

// The width in characters of the terminal that standard output goes to; none when it goes
// to a file or a pipe, or the system does not tell.
std::optional<int> TerminalColumns();

// From now on Ctrl+C (POSIX: SIGINT; Windows: Ctrl+C and Ctrl+Break in the console) no
// longer ends the process at once but only sets what InterruptRequested answers, so that
// the program ends where it chooses. Later calls change nothing.
void WatchInterrupt();
bool InterruptRequested();

} // namespace platform
