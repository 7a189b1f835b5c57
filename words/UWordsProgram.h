// tarabar-words as a whole: the command line read, the table loaded, the words (or their
// figures) written, every failure said on standard error and answered with an exit status.
#pragma once

#include "words/UWordsConsole.h"

#include <string>
#include <vector>

namespace tarabar {

inline constexpr int ExitDone = 0;
// The table or the list (missing, unreadable, too large, malformed, empty), a failed
// write, the secure source, memory, too few words for --unique or --exclude.
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;         // a bad command line
inline constexpr int ExitInterrupted = 130; // as a shell reports a program that Ctrl+C ended
// The reader of standard output went away (a closed pipe): as a shell reports a program
// that SIGPIPE ended, which is how a POSIX program usually ends there. Nothing is said.
inline constexpr int ExitClosed = 141;

// Runs the program on Args (UTF-8, without the program's name), with DefaultTable (the
// library's file name) as the table when no -t is given, and answers its exit status.
// Every message goes to Console's standard error as "tarabar-words: " + text + "\n"; a bad
// command line adds the usage. Without -s it seeds RandomSeed from the clock; either way it
// leaves RandomSeed where the last draw put it.
int RunWordsProgram(const std::vector<std::string>& Args, const std::string& DefaultTable,
                    TWordsConsole& Console);

} // namespace tarabar
