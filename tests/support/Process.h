// Running another program and collecting what it writes, behind one small function.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct TProcessResult {
    int ExitStatus = -1; // the exit status; 128 + signal number when a signal ended it
    std::string Out;     // everything written to standard output
    std::string Err;     // everything written to standard error
};

// Starts Program (a path, not looked up in PATH) with Arguments (without the program name),
// standard input from /dev/null (Windows: NUL), waits for it to end and returns its exit
// status and both outputs. When it cannot be started: ExitStatus -1 and Err naming the
// reason. On Windows Program and Arguments are UTF-8 (as std::filesystem gives paths
// there, and as the program reads its arguments back), and the exit status is the exit
// code in full.
TProcessResult RunProcess(const std::string& Program, const std::vector<std::string>& Arguments);

struct TProcessOptions {
    std::string Input; // standard input, from a pipe that is closed after it
    // When not 0: standard output is read until it holds at least this many bytes and then
    // closed, as `head` closes a pipe; Out holds what was read by then.
    std::size_t CloseOutputAfter = 0;
};

// RunProcess with those options.
TProcessResult RunProcess(const std::string& Program, const std::vector<std::string>& Arguments,
                          const TProcessOptions& Options);

} // namespace platform
