// tarabar-words: the word generator of the window on the command line. It loads the same
// table, seeds and draws the same way, and streams the words to standard output.
#include "app/UIntegerText.h"
#include "app/UWordGenerator.h"
#include "app/UWordParameters.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/Console.h"
#include "platform/os/ProgramFiles.h"

#include <charconv>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tarabar;

constexpr std::string_view Usage =
    "Usage: tarabar-words [-l LENGTH] [-n COUNT] [-t TABLE] [-s SEED] [--raw] [--help] "
    "[--version]\n";

// The help, in two parts around the table used without -t.
constexpr std::string_view Help =
    "Invents pronounceable nonsense words from a table of two-letter syllables and writes\n"
    "them one per line.\n"
    "\n"
    "  -l, --length LENGTH  letters per word, at least 2 (default 8)\n"
    "  -n, --count COUNT    number of words, 0 or more (default 20)\n"
    "  -t, --table TABLE    the syllable table, code page 1251\n"
    "                       (default: ";
constexpr std::string_view HelpAfterTable =
    ")\n"
    "  -s, --seed SEED      start the random source at SEED, 0..4294967295\n"
    "                       (default: the milliseconds of the day, UTC)\n"
    "      --raw            write the words in code page 1251 instead of UTF-8\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Numbers are decimal or hexadecimal ($1F, 0x1F). The same seed, table, length and count\n"
    "always give the same words, the same as the window's first press after that seed.\n"
    "Exit status: 0 done, 1 the table is missing or malformed, 2 a bad command line.\n";

constexpr int ExitTable = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130; // as a shell reports a program that Ctrl+C ended

struct TOptions {
    int32_t Length = 8;
    int32_t Count = 20;
    std::string Table; // "" : the table of the program's file layout
    std::optional<uint32_t> Seed;
    bool Raw = false;
};

void WriteErr(std::string_view Text) {
    platform::WriteText(platform::TStdStream::Error, Text);
}

void WriteOut(std::string_view Text) {
    platform::WriteText(platform::TStdStream::Output, Text);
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
    std::string Text = ParameterResultText(Result);
    if (!Text.empty() && static_cast<unsigned char>(Text.back()) > '.')
        Text += '.';
    return ForTerminal(Text);
}

bool ParseSeed(std::string_view Text, uint32_t& Seed) {
    if (const size_t First = Text.find_first_not_of(' ');
        First != std::string_view::npos && Text[First] == '-')
        return false; // a seed has no sign
    int32_t Value = 0;
    if (TryStrToInt(Text, Value)) {
        Seed = static_cast<uint32_t>(Value);
        return true;
    }
    // Decimal seeds above 2^31 - 1 as well: the seed is 32 bits wide.
    const char* const End = Text.data() + Text.size();
    uint32_t Result = 0;
    const auto [Stop, Error] = std::from_chars(Text.data(), End, Result);
    if (Error != std::errc() || Stop != End)
        return false;
    Seed = Result;
    return true;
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
            WriteOut(Usage);
            WriteOut(Help);
            WriteOut(platform::FileNameToUtf8(platform::ProgramFiles().Table));
            WriteOut(HelpAfterTable);
            return 0;
        }
        if (Arg == "--version") {
            WriteOut("tarabar-words " TARABAR_VERSION "\n");
            return 0;
        }
        if (Arg == "--raw") {
            O.Raw = true;
            continue;
        }

        // An option with a value: "-l 8", "-l8", "--length 8", "--length=8".
        static constexpr struct {
            char Short;
            std::string_view Long;
        } Valued[] = {{'l', "--length"}, {'n', "--count"}, {'t', "--table"}, {'s', "--seed"}};
        char Which = 0;
        std::optional<std::string_view> Value;
        for (const auto& V : Valued) {
            if (Arg.size() >= 2 && Arg[0] == '-' && Arg[1] == V.Short) {
                Which = V.Short;
                if (Arg.size() > 2)
                    Value = Arg.substr(2);
            } else if (Arg == V.Long) {
                Which = V.Short;
            } else if (Arg.starts_with(V.Long) && Arg.size() > V.Long.size() &&
                       Arg[V.Long.size()] == '=') {
                Which = V.Short;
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
        const std::string Shown = "-" + std::string(1, Which) + " '" + std::string(*Value) + "': ";
        TParameterResult Result = TParameterResult::Accepted;
        switch (Which) {
        case 't':
            O.Table = platform::FileNameFromUtf8(*Value);
            break;
        case 's': {
            uint32_t Seed = 0;
            if (ParseSeed(*Value, Seed))
                O.Seed = Seed;
            else
                Result = TParameterResult::NotANumber;
            break;
        }
        case 'l':
            Result = ReadWordParameter(TWordParameter::Length, *Value, O.Length);
            break;
        case 'n':
            Result = ReadWordParameter(TWordParameter::Count, *Value, O.Count);
            break;
        }
        if (Result != TParameterResult::Accepted)
            return Bad(Shown + Refusal(Result));
    }
    return std::nullopt;
}

// Words go out in large blocks: memory stays constant whatever the count. Each block ends
// with a whole word, so that Ctrl+C, which stops between words, leaves only whole lines.
class TOutput {
public:
    explicit TOutput(bool Raw) : FRaw(Raw) { FBuffer.reserve(Capacity + 4096); }

    void Word(std::string_view Word) {
        if (FRaw)
            FBuffer.append(Word);
        else
            platform::AppendCp1251AsUtf8(Word, FBuffer);
        FBuffer += '\n';
        if (FBuffer.size() >= Capacity)
            Flush();
        if (platform::InterruptRequested())
            throw EInterrupted();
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
    bool FRaw;
    std::string FBuffer;
};

int Run(const TOptions& O) {
    TWordGenerator Generator;
    const std::string Table = O.Table.empty() ? platform::ProgramFiles().Table : O.Table;
    const TTableResult Loaded = Generator.LoadSyllableTable(Table);
    if (Loaded != TTableResult::Success) {
        // The text says "table.txt" whichever table it was; the line names the one used.
        WriteErr("tarabar-words: " + platform::FileNameToUtf8(Table) + ": ");
        WriteErr(ForTerminal(TableResultText(Loaded)));
        WriteErr("\n");
        return ExitTable;
    }
    // The window seeds before it loads the table; loading draws nothing, so the order
    // does not change the words.
    if (O.Seed)
        RandomSeed = *O.Seed;
    else
        SeedRandom();

    TOutput Output(O.Raw);
    try {
        try {
            Generator.GenerateWords(O.Length, O.Count,
                                    [&Output](std::string_view Word) { Output.Word(Word); });
        } catch (const TOutput::EInterrupted&) {
            Output.Flush();
            return ExitInterrupted;
        }
        Output.Flush();
    } catch (const EListError& E) {
        Fail(E.what());
        return ExitTable;
    } catch (const TOutput::EWriteFailed&) {
        Fail("cannot write the words to standard output");
        return 1;
    } catch (const std::bad_alloc&) {
        Fail("out of memory");
        return 1;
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
