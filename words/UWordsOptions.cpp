#include "words/UWordsOptions.h"

#include "generator/UIntegerText.h"
#include "generator/UWordParameters.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/Console.h"
#include "platform/os/FullStop.h"
#include "platform/os/Messages.h"
#include "words/UTerminalText.h"
#include "words/UWordsInput.h"

namespace tarabar {

namespace {

// Marked for the catalogue, shown through platform::Tr.
constexpr const char* Usage = platform::TrLater(
    "Usage: tarabar-words [-l LENGTH|MIN-MAX] [-n COUNT] [-t TABLE] [-s SEED | --secure]\n"
    "                     [--unique] [--exclude FILE [--fold-yo]] [--hyphenate] [--latin]\n"
    "                     [--digits N] [--symbols N] [-w N [--separator TEXT] | -C]\n"
    "                     [--entropy] [--raw] [--help] [--version]\n");

// The help after the usage; %s is the table used without -t, then the symbols of --symbols.
constexpr const char* Help = platform::TrLater(
    "Invents pronounceable nonsense words from a table of two-letter syllables and writes\n"
    "them one per line.\n"
    "\n"
    "  -l, --length LENGTH  letters per word, at least 2 (default 8); MIN-MAX draws each\n"
    "                       word's length from MIN to MAX, every length equally likely\n"
    "  -n, --count COUNT    number of words, 0 or more (default 20)\n"
    "  -t, --table TABLE    the syllable table, code page 1251; - for standard input\n"
    "                       (default: %s)\n"
    "  -s, --seed SEED      start the random source at SEED, 0..4294967295\n"
    "                       (default: the milliseconds of the day, UTC)\n"
    "      --secure         draw from the system's cryptographic source instead, for\n"
    "                       passwords and passphrases (takes no seed)\n"
    "      --unique         never write a word twice\n"
    "      --exclude FILE   never write a word that stands in FILE (- for standard input):\n"
    "                       the first field of each line, UTF-8 or code page 1251, letter\n"
    "                       case aside (e.g. a dictionary or a frequency list)\n"
    "      --fold-yo        with --exclude, take \"е\" and \"ё\" for one letter\n"
    "      --hyphenate      a hyphen between the syllables: \"Бо-со-на-хе\"\n"
    "      --latin          in Latin letters, by ICAO Doc 9303 (as Russian passports)\n"
    "      --digits N       put N digits between the syllables of each word\n"
    "      --symbols N      put N symbols between the syllables, of %s\n"
    "  -w, --words-per-line N  N words a line (default 1); -n still counts words\n"
    "      --separator TEXT between the words of a line (default one blank)\n"
    "  -C, --columns        as many columns of words as fill the terminal's width\n"
    "      --entropy        write instead of words the entropy of one word in bits, and\n"
    "                       with --secure also of a line and of COUNT words together\n"
    "      --raw            write the words in code page 1251 instead of UTF-8\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Numbers are decimal or hexadecimal ($1F, 0x1F). The same seed, table, length and count\n"
    "always give the same words, the same as the window's first press after that seed.\n"
    "Without --secure the words are no passwords: the seed alone decides all of them.\n"
    "Exit status: 0 done; 1 the table or FILE is missing, unreadable, too large or malformed,\n"
    "the words could not be written, the secure source failed, the program ran out of\n"
    "memory, or --unique or --exclude left too few words; 2 a bad command line; 130 Ctrl+C;\n"
    "141 the reader of the words went away (a closed pipe).\n");

// The window's own text for a refused parameter, as its error display shows it (a full
// stop added after a last byte above "."), for a terminal.
std::string Refusal(TParameterResult Result) {
    return TerminalText(platform::WithFullStop(ParameterResultText(Result)));
}

// What reading an option's value answers: the refusal, or nothing when it is taken.
using TRefusal = std::optional<std::string>;

TRefusal Refused(TParameterResult Result) {
    if (Result == TParameterResult::Accepted)
        return std::nullopt;
    return Refusal(Result);
}

// "8" or "6-10", each end read as the window reads letters per word: the first "-" after
// the first character separates the ends, so "-5" is the one (too small) length -5.
TRefusal TakeLengths(std::string_view Text, TWordsOptions& O) {
    const size_t First = Text.find_first_not_of(' ');
    const size_t Dash = First == std::string_view::npos ? First : Text.find('-', First + 1);
    const std::string_view MinText = Text.substr(0, Dash);
    const std::string_view MaxText =
        Dash == std::string_view::npos ? MinText : Text.substr(Dash + 1);
    int32_t Min = 0;
    int32_t Max = 0;
    TParameterResult Result = ReadWordParameter(TWordParameter::Length, MinText, Min);
    if (Result == TParameterResult::Accepted)
        Result = ReadWordParameter(TWordParameter::Length, MaxText, Max);
    if (Result != TParameterResult::Accepted)
        return Refusal(Result);
    if (Max < Min)
        return platform::Tr("the longest length is below the shortest");
    O.Lengths = {Min, Max};
    return std::nullopt;
}

TRefusal TakeCount(std::string_view Text, TWordsOptions& O) {
    return Refused(ReadWordParameter(TWordParameter::Count, Text, O.Count));
}

TRefusal TakeSeed(std::string_view Text, TWordsOptions& O) {
    uint32_t Seed = 0;
    if (!TryStrToUInt32(Text, Seed))
        return Refusal(TParameterResult::NotANumber);
    O.Seed = Seed;
    return std::nullopt;
}

// An empty name would silently mean the default table, or no file at all. "-" stays "-":
// standard input.
TRefusal TakeFileName(std::string_view Text, std::optional<std::string>& Name) {
    if (Text.empty())
        return platform::Tr("no file name");
    Name = Text == StandardInputName ? std::string(Text) : platform::FileNameFromUtf8(Text);
    return std::nullopt;
}

TRefusal TakeTable(std::string_view Text, TWordsOptions& O) {
    return TakeFileName(Text, O.Table);
}

TRefusal TakeExclude(std::string_view Text, TWordsOptions& O) {
    return TakeFileName(Text, O.Exclude);
}

// A number from Least on, in the forms the window takes; below it, TooSmall says why.
TRefusal TakeNumber(std::string_view Text, int32_t Least, const std::string& TooSmall,
                    int32_t& Value) {
    int32_t Number = 0;
    if (!TryStrToInt(Text, Number))
        return Refusal(TParameterResult::NotANumber);
    if (Number < Least)
        return TooSmall;
    Value = Number;
    return std::nullopt;
}

TRefusal TakePerLine(std::string_view Text, TWordsOptions& O) {
    return TakeNumber(Text, 1, platform::Tr("at least one word a line"), O.PerLine);
}

// As many characters as words: the window's refusal of a negative count.
TRefusal TakeDigits(std::string_view Text, TWordsOptions& O) {
    return TakeNumber(Text, 0, Refusal(TParameterResult::CountNegative), O.Digits);
}

TRefusal TakeSymbols(std::string_view Text, TWordsOptions& O) {
    return TakeNumber(Text, 0, Refusal(TParameterResult::CountNegative), O.Symbols);
}

TRefusal TakeSeparator(std::string_view Text, TWordsOptions& O) {
    O.Separator = std::string(Text);
    return std::nullopt;
}

struct TFlag {
    std::string_view Name;
    bool TWordsOptions::*Member;
};
constexpr TFlag Flags[] = {{"--raw", &TWordsOptions::Raw},
                           {"--secure", &TWordsOptions::Secure},
                           {"--unique", &TWordsOptions::Unique},
                           {"--entropy", &TWordsOptions::Entropy},
                           {"--hyphenate", &TWordsOptions::Hyphenate},
                           {"--latin", &TWordsOptions::Latin},
                           {"--fold-yo", &TWordsOptions::FoldYo},
                           {"-C", &TWordsOptions::Columns},
                           {"--columns", &TWordsOptions::Columns}};

struct TValued {
    char Short; // 0: a long name only
    std::string_view Long;
    std::string_view Shown; // how a refusal names the option
    TRefusal (*Take)(std::string_view Value, TWordsOptions& O);
};
constexpr TValued Valued[] = {{'l', "--length", "-l", &TakeLengths},
                              {'n', "--count", "-n", &TakeCount},
                              {'t', "--table", "-t", &TakeTable},
                              {'s', "--seed", "-s", &TakeSeed},
                              {0, "--exclude", "--exclude", &TakeExclude},
                              {'w', "--words-per-line", "-w", &TakePerLine},
                              {0, "--separator", "--separator", &TakeSeparator},
                              {0, "--digits", "--digits", &TakeDigits},
                              {0, "--symbols", "--symbols", &TakeSymbols}};

// The option Arg names and the value it carries itself ("-l8", "--length=8"), if any.
const TValued* FindValued(std::string_view Arg, std::optional<std::string_view>& Value) {
    for (const TValued& V : Valued) {
        if (V.Short && Arg.size() >= 2 && Arg[0] == '-' && Arg[1] == V.Short) {
            if (Arg.size() > 2)
                Value = Arg.substr(2);
            return &V;
        }
        if (Arg == V.Long)
            return &V;
        if (Arg.starts_with(V.Long) && Arg.size() > V.Long.size() && Arg[V.Long.size()] == '=') {
            Value = Arg.substr(V.Long.size() + 1);
            return &V;
        }
    }
    return nullptr;
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& Args) {
    TCommandLine Line;
    TWordsOptions& O = Line.Options;
    const auto Bad = [&Line](std::string Message) {
        Line.Action = TCommandLine::TAction::Refused;
        Line.Refusal = std::move(Message);
        return Line;
    };
    bool Options = true; // until "--"
    for (size_t I = 0; I < Args.size(); ++I) {
        const std::string_view Arg = Args[I];
        if (Options && Arg == "--") {
            Options = false;
            continue;
        }
        if (!Options || !Arg.starts_with("-") || Arg == "-")
            return Bad(platform::Fill(platform::Tr("unexpected argument '%s'"), {Arg}));
        if (Arg == "--help" || Arg == "-h") {
            Line.Action = TCommandLine::TAction::Help;
            return Line;
        }
        if (Arg == "--version") {
            Line.Action = TCommandLine::TAction::Version;
            return Line;
        }
        bool IsFlag = false;
        for (const TFlag& F : Flags)
            if (Arg == F.Name)
                IsFlag = O.*F.Member = true;
        if (IsFlag)
            continue;

        std::optional<std::string_view> Value;
        const TValued* Option = FindValued(Arg, Value);
        if (!Option)
            return Bad(platform::Fill(platform::Tr("unknown option '%s'"), {Arg}));
        if (!Value) {
            if (I + 1 >= Args.size())
                return Bad(platform::Fill(platform::Tr("option '%s' needs a value"), {Arg}));
            Value = Args[++I];
        }
        if (const TRefusal Refusal = Option->Take(*Value, O))
            return Bad(std::string(Option->Shown) + " '" + std::string(*Value) + "': " + *Refusal);
    }
    if (O.Secure && O.Seed)
        return Bad(platform::Tr("--secure takes no seed (-s): its draws cannot be made again"));
    if (O.Entropy && (O.Unique || O.Exclude))
        return Bad(platform::Tr("--entropy gives the figures of the table and the rule; it takes "
                                "no --unique or --exclude, which change them in ways it does not "
                                "count"));
    if (O.Table == StandardInputName && O.Exclude == StandardInputName)
        return Bad(platform::Tr("-t and --exclude cannot both read standard input ('-')"));
    if (O.Entropy && O.Columns)
        return Bad(platform::Tr("--entropy writes no words to put in columns (-C)"));
    if (O.Entropy && (O.Digits > 0 || O.Symbols > 0) && O.Lengths.Max > MostLettersWeighed)
        return Bad(platform::Fill(platform::Tr("--entropy with --digits or --symbols weighs words "
                                               "of at most %s letters"),
                                  {std::to_string(MostLettersWeighed)}));
    if (O.Columns && O.PerLine != 1)
        return Bad(platform::Tr("-C puts as many words on a line as fit: it takes no -w"));
    if (O.Separator && O.PerLine == 1)
        return Bad(platform::Tr("--separator goes between the words of a line: it needs -w"));
    if (O.FoldYo && !O.Exclude)
        return Bad(platform::Tr("--fold-yo compares with the list of --exclude: it needs it"));
    if (O.Separator && O.Raw && platform::ConvertUtf8ToCp1251(*O.Separator).Unmapped)
        return Bad(platform::Fill(platform::Tr("--separator '%s': --raw writes code page 1251, "
                                               "which lacks a character of it"),
                                  {*O.Separator}));
    return Line;
}

std::string UsageText() {
    return platform::Tr(Usage);
}

std::string HelpText(std::string_view DefaultTable) {
    return UsageText() + platform::Fill(platform::Tr(Help), {DefaultTable, InsertedSymbols});
}

std::string VersionText() {
    return "tarabar-words " TARABAR_VERSION "\n";
}

} // namespace tarabar
