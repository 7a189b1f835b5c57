#include "words/UWordsProgram.h"

#include "generator/UExcludedWords.h"
#include "platform/os/Console.h"
#include "words/UEntropyText.h"
#include "words/UTerminalText.h"
#include "words/UWordFilter.h"
#include "words/UWordsOptions.h"
#include "words/UWordsOutput.h"

#include <new>
#include <system_error>

namespace tarabar {

namespace {

class TProgram {
public:
    TProgram(const TWordsOptions& Options, TWordsConsole& Console)
        : FOptions(Options), FConsole(Console) {}

    int Run(const std::string& Table);

private:
    void Fail(std::string_view Message) {
        FConsole.WriteError("tarabar-words: ");
        FConsole.WriteError(Message);
        FConsole.WriteError("\n");
    }

    int WriteEntropy();
    int WriteWords(TWordStream& Stream, TWordsOutput& Output);
    int WriteFilteredWords(TWordStream& Stream, TWordsOutput& Output);

    const TWordsOptions& FOptions;
    TWordsConsole& FConsole;
    TWordGenerator FGenerator;
    TExcludedWords FExcluded;
};

int TProgram::WriteEntropy() {
    if (!FConsole.Write(EntropyText(FGenerator, FOptions))) {
        Fail("cannot write the figures to standard output");
        return ExitFailed;
    }
    return ExitDone;
}

int TProgram::WriteWords(TWordStream& Stream, TWordsOutput& Output) {
    if (FOptions.Unique || FOptions.Exclude)
        return WriteFilteredWords(Stream, Output);
    for (int32_t W = 0; W < FOptions.Count; ++W) {
        Stream.BeginWord();
        Output.Word(Stream);
    }
    return ExitDone;
}

// Each word is drawn whole, compared and written only when the filter admits it. Stops
// early, with status 1 and a message, when the table cannot make enough such words.
int TProgram::WriteFilteredWords(TWordStream& Stream, TWordsOutput& Output) {
    const TWordsOptions& O = FOptions;
    TWordFilter Filter(FGenerator, O.Lengths, O.Unique, FExcluded, O.Count);
    const uint64_t Possible = Filter.Possible();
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

    std::string Word;
    for (int32_t Count = 0; Count < O.Count;) {
        const int32_t Length = Stream.BeginWord();
        if (!Filter.MustSee(static_cast<size_t>(Length))) {
            Output.Word(Stream);
            ++Count;
            continue;
        }
        Word.resize(static_cast<size_t>(Length));
        for (size_t At = 0; At < Word.size();)
            At += Stream.NextLetters(Word.data() + At, Word.size() - At);
        if (!Filter.Admit(Word)) {
            if (!Filter.GivesUp())
                continue;
            Output.Flush();
            Fail((O.Unique ? "--unique: " : "--exclude: ") +
                 std::to_string(TWordFilter::FruitlessLimit) +
                 " draws in a row gave no word to write; stopped after " + std::to_string(Count) +
                 " words");
            return ExitFailed;
        }
        Output.Word(std::string_view(Word));
        ++Count;
        if (O.Unique && static_cast<uint64_t>(Count) == Possible && Count < O.Count) {
            Output.Flush();
            return Exact();
        }
    }
    return ExitDone;
}

int TProgram::Run(const std::string& Table) {
    const TWordsOptions& O = FOptions;
    const TTableResult Loaded = FGenerator.LoadSyllableTable(Table);
    if (Loaded != TTableResult::Success) {
        // The text says "table.txt" whichever table it was; the line names the one used.
        Fail(platform::FileNameToUtf8(Table) + ": " + TerminalText(TableResultText(Loaded)));
        return ExitFailed;
    }
    try {
        if (O.Exclude && !FExcluded.Load(*O.Exclude)) {
            Fail("cannot read the word list '" + platform::FileNameToUtf8(*O.Exclude) + "'");
            return ExitFailed;
        }
        if (O.Entropy)
            return WriteEntropy();
    } catch (const EListError& E) {
        Fail(E.what());
        return ExitFailed;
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

    TWordsOutput Output(FConsole, O.Raw);
    try {
        TWordStream Stream(FGenerator, O.Lengths,
                           O.Secure ? TDrawSource::Secure : TDrawSource::Seeded);
        try {
            if (const int Status = WriteWords(Stream, Output))
                return Status;
        } catch (const TWordsOutput::EInterrupted&) {
            Output.Flush();
            return ExitInterrupted;
        }
        Output.Flush();
    } catch (const EListError& E) {
        Fail(E.what());
        return ExitFailed;
    } catch (const TWordsOutput::EWriteFailed&) {
        Fail("cannot write the words to standard output");
        return ExitFailed;
    } catch (const std::system_error& E) {
        Fail(std::string("the system's random source failed: ") + E.what());
        return ExitFailed;
    } catch (const std::bad_alloc&) {
        Fail("out of memory");
        return ExitFailed;
    }
    return ExitDone;
}

} // namespace

int RunWordsProgram(const std::vector<std::string>& Args, const std::string& DefaultTable,
                    TWordsConsole& Console) {
    const TCommandLine Line = ParseCommandLine(Args);
    switch (Line.Action) {
    case TCommandLine::TAction::Help:
        Console.Write(HelpText(platform::FileNameToUtf8(DefaultTable)));
        return ExitDone;
    case TCommandLine::TAction::Version:
        Console.Write(VersionText());
        return ExitDone;
    case TCommandLine::TAction::Refused:
        Console.WriteError("tarabar-words: " + Line.Refusal + "\n");
        Console.WriteError(UsageText());
        Console.WriteError("Try 'tarabar-words --help' for more.\n");
        return ExitUsage;
    case TCommandLine::TAction::Run:
        break;
    }
    TProgram Program(Line.Options, Console);
    return Program.Run(Line.Options.Table ? *Line.Options.Table : DefaultTable);
}

} // namespace tarabar
