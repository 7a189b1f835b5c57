#include "words/UWordsProgram.h"

#include "generator/UExcludedWords.h"
#include "generator/UWordBlocks.h"
#include "platform/os/Console.h"
#include "platform/os/Messages.h"
#include "words/UEntropyText.h"
#include "words/UTerminalText.h"
#include "words/UWordFilter.h"
#include "words/UWordsOptions.h"
#include "words/UWordsOutput.h"

#include <algorithm>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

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
    int WritePlainWords();
    int WriteFilteredWords(TWordStream& Stream, TWordsOutput& Output);

    const TWordsOptions& FOptions;
    TWordsConsole& FConsole;
    TWordGenerator FGenerator;
    TExcludedWords FExcluded;
};

int TProgram::WriteEntropy() {
    if (!FConsole.Write(EntropyText(FGenerator, FOptions))) {
        Fail(platform::Tr("cannot write the figures to standard output"));
        return ExitFailed;
    }
    return ExitDone;
}

int TProgram::WriteWords(TWordStream& Stream, TWordsOutput& Output) {
    if (FOptions.Unique || FOptions.Exclude)
        return WriteFilteredWords(Stream, Output);
    // Plain seeded words take the lanes; the empty table's list error, the secure source and
    // every other form of output go letter by letter.
    if (!FOptions.Secure && !FGenerator.SyllableLines().empty())
        return WritePlainWords();
    for (int32_t W = 0; W < FOptions.Count; ++W) {
        Stream.BeginWord();
        Output.Word(Stream);
    }
    return ExitDone;
}

// The lanes make the text in blocks of whole words, several threads at once, each from the
// source jumped ahead to its block; the blocks go out in order, so the bytes are those of
// one thread. Ctrl+C stops them after a block, at a line's end.
int TProgram::WritePlainWords() {
    const TWordsOptions& O = FOptions;
    const TWordEngine Engine(FGenerator);
    bool Interrupted = false;
    bool Failed = false;
    TBlockOptions Options;
    Options.Utf8 = !O.Raw;
    const TBlocksWritten Written =
        WriteWordBlocks(Engine, O.Lengths, RandomSeed, static_cast<uint64_t>(O.Count), Options,
                        [&](std::string_view Block) {
                            if (!(O.Raw ? FConsole.WriteRaw(Block) : FConsole.Write(Block))) {
                                Failed = true;
                                return false;
                            }
                            Interrupted = Block.ends_with('\n') && FConsole.Interrupted();
                            return !Interrupted;
                        });
    RandomSeed = Written.SeedAfter;
    if (Failed) {
        Fail(platform::Tr("cannot write the words to standard output"));
        return ExitFailed;
    }
    return Interrupted ? ExitInterrupted : ExitDone;
}

// Each word is drawn whole, compared and written only when the filter admits it. Stops
// early, with status 1 and a message, when the table cannot make enough such words.
int TProgram::WriteFilteredWords(TWordStream& Stream, TWordsOutput& Output) {
    const TWordsOptions& O = FOptions;
    // A long seeded word need not be kept: the lanes draw it again from its source.
    std::optional<TWordEngine> Engine;
    if (!O.Secure && !FGenerator.SyllableLines().empty())
        Engine.emplace(FGenerator);
    TWordFilter Filter(FGenerator, O.Lengths, O.Unique, FExcluded, O.Count,
                       Engine ? &*Engine : nullptr);
    const uint64_t Possible = Filter.Possible();
    const std::string List = O.Exclude ? platform::FileNameToUtf8(*O.Exclude) : "";
    const auto Exact = [&] {
        const std::string Lengths = LengthsText(O.Lengths);
        const std::string Count = std::to_string(Possible);
        using platform::Fill;
        using platform::TrN;
        if (!O.Unique)
            Fail(Fill(platform::Tr("--exclude: every word of %s the table makes stands in '%s' "
                                   "(counted exactly)"),
                      {Lengths, List}));
        else if (!O.Exclude)
            Fail(Fill(TrN("--unique: the table makes only %s different word of %s (counted "
                          "exactly), and it was written",
                          "--unique: the table makes only %s different words of %s (counted "
                          "exactly), and all of them were written",
                          Possible),
                      {Count, Lengths}));
        else
            Fail(Fill(TrN("--unique: the table makes only %s different word of %s outside '%s' "
                          "(counted exactly), and it was written",
                          "--unique: the table makes only %s different words of %s outside '%s' "
                          "(counted exactly), and all of them were written",
                          Possible),
                      {Count, Lengths, List}));
        return ExitFailed;
    };
    if (Possible == 0 && O.Count > 0)
        return Exact();

    // Words are drawn a batch ahead (their draws are the same whether written or not), so
    // that the --unique table's slots are on their way while the ones before are looked up.
    struct TDrawn {
        size_t At;
        size_t Length;
        uint64_t Hash;
        uint32_t SeedBefore;
    };
    constexpr size_t Batch = 256;
    std::vector<TDrawn> Drawn;
    std::string Letters;
    for (int32_t Count = 0; Count < O.Count;) {
        Drawn.clear();
        Letters.clear();
        bool AsDrawn = false; // the batch ends with a word written as it is drawn
        const auto Want = std::min<size_t>(Batch, static_cast<size_t>(O.Count - Count));
        while (Drawn.size() < Want && Letters.size() < (1u << 16)) {
            const auto Length = static_cast<size_t>(Stream.BeginWord());
            if (!Filter.MustSee(Length)) {
                AsDrawn = true;
                break;
            }
            const uint32_t SeedBefore = RandomSeed;
            const size_t At = Letters.size();
            Letters.resize(At + Length);
            for (size_t Done = 0; Done < Length;)
                Done += Stream.NextLetters(Letters.data() + At + Done, Length - Done);
            const uint64_t Hash = TUniqueWords::Hash(std::string_view(Letters).substr(At, Length));
            Filter.Prefetch(Hash, Length);
            Drawn.push_back({At, Length, Hash, SeedBefore});
        }
        for (const TDrawn& D : Drawn) {
            const std::string_view Word = std::string_view(Letters).substr(D.At, D.Length);
            if (!Filter.Admit(Word, D.Hash, D.SeedBefore)) {
                if (!Filter.GivesUp())
                    continue;
                Output.Flush();
                Fail(platform::Fill(
                    platform::TrN(
                        "%s: %s draws in a row gave no word to write; stopped after %s word",
                        "%s: %s draws in a row gave no word to write; stopped after %s words",
                        static_cast<std::uint64_t>(Count)),
                    {O.Unique ? "--unique" : "--exclude",
                     std::to_string(TWordFilter::FruitlessLimit), std::to_string(Count)}));
                return ExitFailed;
            }
            Output.Word(Word);
            ++Count;
            if (O.Unique && static_cast<uint64_t>(Count) == Possible && Count < O.Count) {
                Output.Flush();
                return Exact();
            }
        }
        if (AsDrawn) {
            Output.Word(Stream);
            ++Count;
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
            Fail(platform::Fill(platform::Tr("cannot read the word list '%s'"),
                                {platform::FileNameToUtf8(*O.Exclude)}));
            return ExitFailed;
        }
        if (O.Entropy)
            return WriteEntropy();
    } catch (const EListError& E) {
        Fail(E.what());
        return ExitFailed;
    } catch (const std::bad_alloc&) {
        Fail(platform::Tr("out of memory"));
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
        Fail(platform::Tr("cannot write the words to standard output"));
        return ExitFailed;
    } catch (const std::system_error& E) {
        Fail(platform::Fill(platform::Tr("the system's random source failed: %s"), {E.what()}));
        return ExitFailed;
    } catch (const std::bad_alloc&) {
        Fail(platform::Tr("out of memory"));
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
        Console.WriteError(std::string(platform::Tr("Try 'tarabar-words --help' for more.")) +
                           "\n");
        return ExitUsage;
    case TCommandLine::TAction::Run:
        break;
    }
    TProgram Program(Line.Options, Console);
    return Program.Run(Line.Options.Table ? *Line.Options.Table : DefaultTable);
}

} // namespace tarabar
