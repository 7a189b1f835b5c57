// tarabar-words: the word generator of the window on the command line. It loads the same
// table, seeds and draws the same way, and streams the words to standard output; it also
// draws lengths from a range, leaves out repeats and listed words, draws from the system's
// cryptographic source, and tells how much a word is worth as a secret.
#include "generator/UExcludedWords.h"
#include "generator/UIntegerText.h"
#include "generator/UWordGenerator.h"
#include "generator/UWordParameters.h"
#include "generator/UWordStatistics.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/Console.h"
#include "platform/os/FullStop.h"
#include "platform/os/ProgramFiles.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace {

using namespace tarabar;

constexpr std::string_view Usage =
    "Usage: tarabar-words [-l LENGTH|MIN-MAX] [-n COUNT] [-t TABLE] [-s SEED | --secure]\n"
    "                     [--unique] [--exclude FILE] [--entropy] [--raw] [--help] "
    "[--version]\n";

// The help, in two parts around the table used without -t.
constexpr std::string_view Help =
    "Invents pronounceable nonsense words from a table of two-letter syllables and writes\n"
    "them one per line.\n"
    "\n"
    "  -l, --length LENGTH  letters per word, at least 2 (default 8); MIN-MAX draws each\n"
    "                       word's length from MIN to MAX, every length equally likely\n"
    "  -n, --count COUNT    number of words, 0 or more (default 20)\n"
    "  -t, --table TABLE    the syllable table, code page 1251\n"
    "                       (default: ";
constexpr std::string_view HelpAfterTable =
    ")\n"
    "  -s, --seed SEED      start the random source at SEED, 0..4294967295\n"
    "                       (default: the milliseconds of the day, UTC)\n"
    "      --secure         draw from the system's cryptographic source instead, for\n"
    "                       passwords and passphrases (takes no seed)\n"
    "      --unique         never write a word twice\n"
    "      --exclude FILE   never write a word that stands in FILE: one word a line, UTF-8\n"
    "                       or code page 1251, letter case aside (e.g. a dictionary)\n"
    "      --entropy        write instead of words the entropy of one word in bits, and\n"
    "                       with --secure also of COUNT words together\n"
    "      --raw            write the words in code page 1251 instead of UTF-8\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Numbers are decimal or hexadecimal ($1F, 0x1F). The same seed, table, length and count\n"
    "always give the same words, the same as the window's first press after that seed.\n"
    "Without --secure the words are no passwords: the seed alone decides all of them.\n"
    "Exit status: 0 done; 1 the table or FILE is missing, unreadable or malformed, the words\n"
    "could not be written, the secure source failed, or --unique or --exclude left too few\n"
    "words; 2 a bad command line.\n";

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130; // as a shell reports a program that Ctrl+C ended

// Draws in a row that give no word to write (a repeat, or a word of the exclusion list)
// before --unique or --exclude give up; the count of possible words is exact, so this stops
// only a search for words too rare to turn up.
constexpr uint64_t FruitlessLimit = 1'000'000;

struct TOptions {
    TLengthRange Lengths;
    int32_t Count = 20;
    std::optional<std::string> Table;
    std::optional<uint32_t> Seed;
    std::optional<std::string> Exclude;
    bool Secure = false;
    bool Unique = false;
    bool Entropy = false;
    bool Raw = false;
};

void WriteErr(std::string_view Text) {
    platform::WriteText(platform::TStdStream::Error, Text);
}

bool WriteOut(std::string_view Text) {
    return platform::WriteText(platform::TStdStream::Output, Text);
}

void Fail(std::string_view Message) {
    WriteErr("tarabar-words: ");
    WriteErr(Message);
    WriteErr("\n");
}

// The two-line texts of the generator are code page 1251 with CR LF; a terminal wants
// UTF-8 and LF.
std::string ForTerminal(std::string_view Cp1251) {
    std::string Text = platform::Cp1251ToUtf8(Cp1251);
    std::string Result;
    for (size_t I = 0; I < Text.size(); ++I)
        if (!(Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n'))
            Result += Text[I];
    return Result;
}

// The window's own text for a refused parameter, as its error display shows it (a full
// stop added after a last byte above "."), for a terminal.
std::string Refusal(TParameterResult Result) {
    return ForTerminal(platform::WithFullStop(ParameterResultText(Result)));
}

// "8" or "6-10", each end read as the window reads letters per word: the first "-" after
// the first character separates the ends, so "-5" is the one (too small) length -5.
// Answers the message of a refusal, or nothing.
std::optional<std::string> ParseLengths(std::string_view Text, TLengthRange& Lengths) {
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
        return "the longest length is below the shortest";
    Lengths = {Min, Max};
    return std::nullopt;
}

// Answers the exit status to end with at once (help, version, bad input), or nothing to go on.
std::optional<int> ParseCommandLine(const std::vector<std::string>& Args, TOptions& O) {
    const auto Bad = [](std::string_view Message) {
        Fail(Message);
        WriteErr(Usage);
        WriteErr("Try 'tarabar-words --help' for more.\n");
        return std::optional<int>(ExitUsage);
    };
    for (size_t I = 0; I < Args.size(); ++I) {
        const std::string_view Arg = Args[I];
        if (Arg == "--help" || Arg == "-h") {
            const std::string Table = platform::FileNameToUtf8(platform::ProgramFiles().Table);
            for (const std::string_view Part :
                 {Usage, Help, std::string_view(Table), HelpAfterTable})
                WriteOut(Part);
            return 0;
        }
        if (Arg == "--version") {
            WriteOut("tarabar-words " TARABAR_VERSION "\n");
            return 0;
        }
        static constexpr struct {
            std::string_view Name;
            bool TOptions::*Flag;
        } Flags[] = {{"--raw", &TOptions::Raw},
                     {"--secure", &TOptions::Secure},
                     {"--unique", &TOptions::Unique},
                     {"--entropy", &TOptions::Entropy}};
        bool IsFlag = false;
        for (const auto& F : Flags)
            if (Arg == F.Name)
                IsFlag = O.*F.Flag = true;
        if (IsFlag)
            continue;

        // An option with a value: "-l 8", "-l8", "--length 8", "--length=8".
        static constexpr struct {
            char Short; // 0: a long name only
            std::string_view Long;
            char Key;
        } Valued[] = {{'l', "--length", 'l'},
                      {'n', "--count", 'n'},
                      {'t', "--table", 't'},
                      {'s', "--seed", 's'},
                      {0, "--exclude", 'x'}};
        char Which = 0;
        std::optional<std::string_view> Value;
        for (const auto& V : Valued) {
            if (V.Short && Arg.size() >= 2 && Arg[0] == '-' && Arg[1] == V.Short) {
                Which = V.Key;
                if (Arg.size() > 2)
                    Value = Arg.substr(2);
            } else if (Arg == V.Long) {
                Which = V.Key;
            } else if (Arg.starts_with(V.Long) && Arg.size() > V.Long.size() &&
                       Arg[V.Long.size()] == '=') {
                Which = V.Key;
                Value = Arg.substr(V.Long.size() + 1);
            }
            if (Which)
                break;
        }
        if (!Which) {
            if (Arg.starts_with("-"))
                return Bad("unknown option '" + std::string(Arg) + "'");
            return Bad("unexpected argument '" + std::string(Arg) + "'");
        }
        if (!Value) {
            if (I + 1 >= Args.size())
                return Bad("option '" + std::string(Arg) + "' needs a value");
            Value = Args[++I];
        }
        const std::string Shown =
            (Which == 'x' ? std::string("--exclude") : "-" + std::string(1, Which)) + " '" +
            std::string(*Value) + "': ";
        TParameterResult Result = TParameterResult::Accepted;
        switch (Which) {
        case 't':
        case 'x':
            // An empty name would silently mean the default table, or no file at all.
            if (Value->empty())
                return Bad(Shown + "no file name");
            (Which == 't' ? O.Table : O.Exclude) = platform::FileNameFromUtf8(*Value);
            break;
        case 's': {
            uint32_t Seed = 0;
            if (TryStrToUInt32(*Value, Seed))
                O.Seed = Seed;
            else
                Result = TParameterResult::NotANumber;
            break;
        }
        case 'l':
            if (const auto Refused = ParseLengths(*Value, O.Lengths))
                return Bad(Shown + *Refused);
            break;
        case 'n':
            Result = ReadWordParameter(TWordParameter::Count, *Value, O.Count);
            break;
        }
        if (Result != TParameterResult::Accepted)
            return Bad(Shown + Refusal(Result));
    }
    if (O.Secure && O.Seed)
        return Bad("--secure takes no seed (-s): its draws cannot be made again");
    if (O.Entropy && (O.Unique || O.Exclude))
        return Bad("--entropy gives the figures of the table and the rule; it takes no "
                   "--unique or --exclude, which change them in ways it does not count");
    return std::nullopt;
}

// Words go out in large blocks, a long word in pieces: memory stays constant whatever the
// length and the count. Ctrl+C stops them after a whole word, so that only whole lines are
// written.
class TOutput {
public:
    explicit TOutput(bool Raw) : FRaw(Raw), FPiece(FRaw ? 0 : Piece) {
        FBuffer.reserve(Capacity + Piece * 3 + 1);
    }

    // Draws the rest of the word begun in Stream and writes it, piece by piece: in code page
    // 1251 straight into the block, for UTF-8 through a piece of its own.
    void Word(TWordStream& Stream) {
        while (const size_t Left = Stream.LettersLeft()) {
            const size_t Size = Left < Piece ? Left : Piece;
            if (FRaw) {
                const size_t At = FBuffer.size();
                FBuffer.resize(At + Size);
                Stream.NextLetters(FBuffer.data() + At, Size);
            } else {
                platform::AppendCp1251AsUtf8(
                    std::string_view(FPiece.data(), Stream.NextLetters(FPiece.data(), Size)),
                    FBuffer);
            }
            if (FBuffer.size() >= Capacity)
                Flush();
        }
        EndWord();
    }

    // Writes a word drawn whole (code page 1251).
    void Word(std::string_view Word) {
        if (FRaw)
            FBuffer.append(Word);
        else
            platform::AppendCp1251AsUtf8(Word, FBuffer);
        EndWord();
    }

    void Flush() {
        const bool Written = FRaw ? platform::WriteCp1251(platform::TStdStream::Output, FBuffer)
                                  : platform::WriteText(platform::TStdStream::Output, FBuffer);
        FBuffer.clear();
        if (!Written)
            throw EWriteFailed();
    }

    struct EWriteFailed {};
    struct EInterrupted {};

private:
    static constexpr size_t Capacity = 1 << 18;
    static constexpr size_t Piece = 1 << 16; // letters drawn at once into a long word

    void EndWord() {
        FBuffer += '\n';
        if (FBuffer.size() >= Capacity)
            Flush();
        if (platform::InterruptRequested())
            throw EInterrupted();
    }

    bool FRaw;
    std::vector<char> FPiece;
    std::string FBuffer;
};

std::string LengthsText(TLengthRange Lengths) {
    std::string Text = std::to_string(Lengths.Min);
    if (Lengths.Max != Lengths.Min)
        Text += " to " + std::to_string(Lengths.Max);
    return Text + " letters";
}

int WriteEntropy(const TWordGenerator& Generator, const TOptions& O) {
    const double Bits = WordEntropyBits(Generator, O.Lengths);
    if (Bits < 0) { // no lines: no word to measure, as none to draw
        Fail(EListError(0).what());
        return ExitFailed;
    }
    char Line[200];
    std::snprintf(Line, sizeof Line, "one word of %s: %.2f bits\n", LengthsText(O.Lengths).c_str(),
                  Bits);
    bool Written = WriteOut(Line);
    if (O.Secure)
        std::snprintf(Line, sizeof Line, "%d words together: %.2f bits\n", O.Count, Bits * O.Count);
    else
        std::snprintf(Line, sizeof Line,
                      "the seed decides every word of a run: %d words together hold at most 32 "
                      "bits (--secure for passwords)\n",
                      O.Count);
    Written = WriteOut(Line) && Written;
    if (!Written) {
        Fail("cannot write the figures to standard output");
        return ExitFailed;
    }
    return 0;
}

// The words for --unique and --exclude: each is drawn whole, compared and written only when
// it is new (--unique) and stands in no list. Stops early, with status 1 and a message,
// when the table cannot make enough such words.
int WriteFilteredWords(const TWordGenerator& Generator, const TOptions& O,
                       const TExcludedWords& Excluded, TWordStream& Stream, TOutput& Output) {
    // How many words may be written at all, counted exactly: the table's words in the range,
    // less those of the list. Saturated: more than any count.
    uint64_t Possible = std::numeric_limits<uint64_t>::max();
    if (!Generator.SyllableLines().empty()) { // else the first draw reports the empty table
        const TWordCounter Counter(Generator);
        Possible = Counter.Words(O.Lengths);
        if (Possible != std::numeric_limits<uint64_t>::max())
            for (const std::string& Word : Excluded.UpperCased())
                if (Word.size() >= static_cast<size_t>(O.Lengths.Min) &&
                    Word.size() <= static_cast<size_t>(O.Lengths.Max))
                    Possible -= std::min(Possible, Counter.WordsUpperCasingTo(Word));
    }
    const std::string List = O.Exclude ? platform::FileNameToUtf8(*O.Exclude) : "";
    const std::string Outside = O.Exclude ? " outside '" + List + "'" : "";
    const auto Exact = [&] {
        Fail((O.Unique ? "--unique: the table makes only " + std::to_string(Possible) +
                             " different words of " + LengthsText(O.Lengths) + Outside +
                             " (counted exactly), and all of them were written"
                       : "--exclude: every word of " + LengthsText(O.Lengths) +
                             " the table makes stands in '" + List + "' (counted exactly)"));
        return ExitFailed;
    };
    if (Possible == 0 && O.Count > 0)
        return Exact();

    std::unordered_set<std::string> Written;
    if (O.Unique) // little rehashing on the way, which would visit every word again
        Written.reserve(static_cast<size_t>(
            std::min({Possible, static_cast<uint64_t>(O.Count), uint64_t{1} << 22})));
    std::string Word;
    uint64_t Fruitless = 0;
    for (int32_t Count = 0; Count < O.Count;) {
        const int32_t Length = Stream.BeginWord();
        if (!O.Unique && static_cast<size_t>(Length) > Excluded.LongestLength()) {
            // Longer than every listed word: nothing to compare, so no need to hold it.
            Output.Word(Stream);
            ++Count;
            continue;
        }
        Word.resize(static_cast<size_t>(Length));
        for (size_t At = 0; At < Word.size();)
            At += Stream.NextLetters(Word.data() + At, Word.size() - At);
        if (Excluded.Contains(Word) || (O.Unique && !Written.insert(Word).second)) {
            if (++Fruitless < FruitlessLimit)
                continue;
            Output.Flush();
            Fail((O.Unique ? "--unique: " : "--exclude: ") + std::to_string(FruitlessLimit) +
                 " draws in a row gave no word to write; stopped after " + std::to_string(Count) +
                 " words");
            return ExitFailed;
        }
        Fruitless = 0;
        Output.Word(std::string_view(Word));
        ++Count;
        if (O.Unique && static_cast<uint64_t>(Count) == Possible && Count < O.Count) {
            Output.Flush();
            return Exact();
        }
    }
    return 0;
}

int Run(const TOptions& O) {
    TWordGenerator Generator;
    const std::string Table = O.Table ? *O.Table : platform::ProgramFiles().Table;
    const TTableResult Loaded = Generator.LoadSyllableTable(Table);
    if (Loaded != TTableResult::Success) {
        // The text says "table.txt" whichever table it was; the line names the one used.
        WriteErr("tarabar-words: " + platform::FileNameToUtf8(Table) + ": ");
        WriteErr(ForTerminal(TableResultText(Loaded)));
        WriteErr("\n");
        return ExitFailed;
    }
    TExcludedWords Excluded;
    try {
        if (O.Exclude && !Excluded.Load(*O.Exclude)) {
            Fail("cannot read the word list '" + platform::FileNameToUtf8(*O.Exclude) + "'");
            return ExitFailed;
        }
        if (O.Entropy)
            return WriteEntropy(Generator, O);
    } catch (const std::bad_alloc&) {
        Fail("out of memory");
        return ExitFailed;
    }

    // The window seeds before it loads the table; loading draws nothing, so the order
    // does not change the words.
    if (O.Seed)
        RandomSeed = *O.Seed;
    else
        SeedRandom();

    TOutput Output(O.Raw);
    try {
        TWordStream Stream(Generator, O.Lengths,
                           O.Secure ? TDrawSource::Secure : TDrawSource::Seeded);
        try {
            if (O.Unique || O.Exclude) {
                if (const int Status = WriteFilteredWords(Generator, O, Excluded, Stream, Output))
                    return Status;
            } else {
                for (int32_t W = 0; W < O.Count; ++W) {
                    Stream.BeginWord();
                    Output.Word(Stream);
                }
            }
        } catch (const TOutput::EInterrupted&) {
            Output.Flush();
            return ExitInterrupted;
        }
        Output.Flush();
    } catch (const EListError& E) {
        Fail(E.what());
        return ExitFailed;
    } catch (const TOutput::EWriteFailed&) {
        Fail("cannot write the words to standard output");
        return ExitFailed;
    } catch (const std::system_error& E) {
        Fail(std::string("the system's random source failed: ") + E.what());
        return ExitFailed;
    } catch (const std::bad_alloc&) {
        Fail("out of memory");
        return ExitFailed;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    platform::WatchInterrupt();
    const std::vector<std::string> Args = platform::ProgramArguments(argc, argv);
    TOptions Options;
    if (const std::optional<int> Exit = ParseCommandLine(Args, Options))
        return *Exit;
    return Run(Options);
}
