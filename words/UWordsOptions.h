// The command line of tarabar-words: its options, how they are read, and the texts that
// describe them (usage, help, version). Reading prints nothing: it answers what to do.
#pragma once

#include "generator/UWordGenerator.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarabar {

// What one run does. File names are in the library's form (platform::FileNameFromUtf8).
struct TWordsOptions {
    TLengthRange Lengths;               // -l: 8, or MIN-MAX
    int32_t Count = 20;                 // -n
    std::optional<std::string> Table;   // -t; none: the table of the window
    std::optional<uint32_t> Seed;       // -s; none: the clock's
    std::optional<std::string> Exclude; // --exclude
    bool Secure = false;                // --secure
    bool Unique = false;                // --unique
    bool Entropy = false;               // --entropy
    bool Raw = false;                   // --raw
};

struct TCommandLine {
    enum class TAction {
        Run,     // Options hold what to do
        Help,    // --help or -h
        Version, // --version
        Refused, // a bad command line: Refusal says why
    };
    TAction Action = TAction::Run;
    TWordsOptions Options;
    // UTF-8, without the program's name and without a line end: "unknown option '-x'",
    // "-l '1': " + the window's refusal of the length, "--secure takes no seed (-s): ...".
    std::string Refusal;
};

// Reads the arguments (UTF-8, without the program's name) from left to right. An option
// with a value takes it as "-l 8", "-l8", "--length 8" or "--length=8"; numbers follow the
// window's rules and texts (UWordParameters.h), the seed those of TryStrToUInt32; an empty
// file name is refused. --help and --version answer at once, whatever follows them; the
// first bad argument is the refusal. A later value of an option replaces an earlier one.
// Refuses --secure with -s, and --entropy with --unique or --exclude.
TCommandLine ParseCommandLine(const std::vector<std::string>& Args);

// "Usage: tarabar-words [-l LENGTH|MIN-MAX] ...", two lines, each ending in "\n".
std::string UsageText();

// The usage, then every option with its default and the exit statuses, DefaultTable (UTF-8)
// named as the table used without -t. Ends in "\n".
std::string HelpText(std::string_view DefaultTable);

// "tarabar-words " + the build's version + "\n".
std::string VersionText();

} // namespace tarabar
