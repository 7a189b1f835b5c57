// The command line of tarabar-words: its options, how they are read, and the texts that
// describe them (usage, help, version). Reading prints nothing: it answers what to do.
#pragma once

#include "generator/UWordGenerator.h"
#include "words/UWordFormat.h"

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
    // How each word is written and the lines they go on.
    bool Hyphenate = false;               // --hyphenate
    bool Latin = false;                   // --latin
    int32_t Digits = 0;                   // --digits
    int32_t Symbols = 0;                  // --symbols
    int32_t PerLine = 1;                  // -w
    std::optional<std::string> Separator; // --separator, UTF-8 as given
    bool Columns = false;                 // -C
    bool FoldYo = false;                  // --fold-yo

    TWordFormat Format() const { return {Hyphenate, Latin, Digits, Symbols}; }
    // Whether the words go the plain way: one a line, as drawn.
    bool Plain() const { return !Format().Any() && PerLine == 1 && !Columns; }
};

// The most letters --entropy takes with --digits or --symbols: it weighs every number of
// syllables of every length, which takes time with the square of the length.
inline constexpr int32_t MostLettersWeighed = 10'000;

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
// window's rules and texts (UWordParameters.h): -w from 1, --digits and --symbols from 0 as
// the count, the seed those of TryStrToUInt32; an empty file name is refused. "--" ends the
// options; "-" names standard input for -t or --exclude. --help and --version answer at
// once, whatever follows them; the first bad argument is the refusal. A later value of an
// option replaces an earlier one. Refuses the pairs that cannot go together: --secure with
// -s; --entropy with --unique, --exclude or -C, and with --digits or --symbols beyond
// MostLettersWeighed letters; -C with -w; --separator without -w; --fold-yo without
// --exclude; -t - with --exclude -; with --raw a separator that code page 1251 cannot hold.
TCommandLine ParseCommandLine(const std::vector<std::string>& Args);

// "Usage: tarabar-words [-l LENGTH|MIN-MAX] ...", two lines, each ending in "\n".
std::string UsageText();

// The usage, then every option with its default and the exit statuses, DefaultTable (UTF-8)
// named as the table used without -t. Ends in "\n".
std::string HelpText(std::string_view DefaultTable);

// "tarabar-words " + the build's version + "\n".
std::string VersionText();

} // namespace tarabar
