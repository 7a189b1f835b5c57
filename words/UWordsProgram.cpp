#include "words/UWordsProgram.h"

#include "generator/UExcludedWords.h"
#include "generator/UIntegerText.h"
#include "generator/UWordBlocks.h"
#include "generator/UWordEngine.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/Console.h"
#include "platform/os/Messages.h"
#include "words/UEntropyText.h"
#include "words/UTerminalText.h"
#include "words/UWordFilter.h"
#include "words/UWordFormat.h"
#include "words/UWordLayout.h"
#include "words/UWordsInput.h"
#include "words/UWordsOptions.h"
#include "words/UWordsOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

namespace tarabar {

namespace {

// A file name as the messages show it: "-" stays "-".
std::string Shown(const std::string& Name) {
    return Name == StandardInputName ? Name : platform::FileNameToUtf8(Name);
}

class TProgram {
public:
    TProgram(const TWordsOptions& Options, TWordsConsole& Console)
        : FOptions(Options), FConsole(Console), FExcluded(Options.FoldYo) {}

    int Run(const std::string& Table);

private:
    void Fail(std::string_view Message) {
        FConsole.WriteError("tarabar-words: ");
        FConsole.WriteError(Message);
        FConsole.WriteError("\n");
    }

    int LoadTable(const std::string& Table);
    int LoadList();
    int WriteEntropy();
    int WriteWords(TWordStream& Stream, TWordsOutput& Output);
    int WritePlainWords();
    int WriteFilteredWords(TWordStream& Stream, TWordsOutput& Output);
    int WriteFormattedWords(TWordStream& Stream, TWordsOutput& Output);
    void DrawWhole(TWordStream& Stream, size_t Length, char* Out);
    int TooFew(uint64_t Possible);
    TWordLayout Layout() const;
    void GiveUp(const TWordFilter& Filter, uint64_t Written);

    const TWordsOptions& FOptions;
    TWordsConsole& FConsole;
    TWordGenerator FGenerator;
    TExcludedWords FExcluded;
};

// A refused table is named, as it was given, with the line at fault when there is one: the
// window's text says "table.txt" whichever table it was.
int TProgram::LoadTable(const std::string& Table) {
    const std::string Name = Shown(Table);
    std::string Bytes;
    if (const std::optional<TInputFailure> Failure = ReadTableText(Table, FConsole, Bytes)) {
        if (Failure->Kind == TInputFailure::TKind::OutOfMemory)
            Fail(platform::Fill(platform::Tr("%s: out of memory reading the table"), {Name}));
        else
            Fail(Name + ": " + TerminalText(TableResultText(TTableResult::TableLoadFailed)));
        return ExitFailed;
    }
    size_t BadLine = 0;
    const TTableResult Loaded = FGenerator.LoadSyllableText(Bytes, &BadLine);
    if (Loaded == TTableResult::TableLoadFailed) {
        Fail(platform::Fill(platform::Tr("%s: out of memory reading the table"), {Name}));
        return ExitFailed;
    }
    if (Loaded != TTableResult::Success) {
        Fail(Name + ":" + std::to_string(BadLine) + ": " + TerminalText(TableResultText(Loaded)));
        return ExitFailed;
    }
    // Nothing to draw from: the first letter of a word would fail (so -n 0 goes on).
    if (FGenerator.SyllableLines().empty() && (FOptions.Count > 0 || FOptions.Entropy)) {
        Fail(platform::Fill(platform::Tr("%s: the table has no syllables to draw from (%s)"),
                            {Name, EListError(0).what()}));
        return ExitFailed;
    }
    return ExitDone;
}

int TProgram::LoadList() {
    const std::string Name = Shown(*FOptions.Exclude);
    if (const std::optional<TInputFailure> Failure =
            ReadList(*FOptions.Exclude, FConsole, FExcluded)) {
        switch (Failure->Kind) {
        case TInputFailure::TKind::CannotRead:
            Fail(platform::Fill(platform::Tr("cannot read the word list '%s'"), {Name}));
            break;
        case TInputFailure::TKind::TooLarge: {
            const std::string Most = std::to_string(MaxListBytes);
            Fail(Failure->Size
                     ? platform::Fill(
                           platform::Tr("--exclude '%s': %s bytes, more than a list may have "
                                        "(%s bytes, 256 MiB; its words are kept in memory)"),
                           {Name, std::to_string(*Failure->Size), Most})
                     : platform::Fill(
                           platform::Tr("--exclude '%s': more than a list may have (%s bytes, "
                                        "256 MiB; its words are kept in memory)"),
                           {Name, Most}));
            break;
        }
        case TInputFailure::TKind::OutOfMemory:
            Fail(platform::Fill(platform::Tr("--exclude '%s': out of memory reading the list"),
                                {Name}));
            break;
        }
        return ExitFailed;
    }
    // A list read partly each way may be a UTF-8 list with a stray byte: say so.
    const TExcludedWords::TCounts& Counts = FExcluded.Counts();
    if (Counts.Utf8Lines > 0 && Counts.Cp1251Lines > 0)
        Fail(platform::Fill(
            platform::TrN("--exclude '%s': %s line read as UTF-8, %s as code page 1251",
                          "--exclude '%s': %s lines read as UTF-8, %s as code page 1251",
                          Counts.Utf8Lines),
            {Name, std::to_string(Counts.Utf8Lines), std::to_string(Counts.Cp1251Lines)}));
    return ExitDone;
}

int TProgram::WriteEntropy() {
    const platform::TWriteResult Written = FConsole.Write(EntropyText(FGenerator, FOptions));
    if (Written == platform::TWriteResult::Closed)
        return ExitClosed;
    if (Written != platform::TWriteResult::Written) {
        Fail(platform::Tr("cannot write the figures to standard output"));
        return ExitFailed;
    }
    return ExitDone;
}

// The plain words, one a line as drawn, keep to the fast ways; every other form of a word
// or a line goes the generic way.
int TProgram::WriteWords(TWordStream& Stream, TWordsOutput& Output) {
    if (!FOptions.Plain())
        return WriteFormattedWords(Stream, Output);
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
    platform::TWriteResult Result = platform::TWriteResult::Written;
    TBlockOptions Options;
    Options.Utf8 = !O.Raw;
    // Ctrl+C after any block: whole lines, or a piece of a word longer than a block.
    const TBlocksWritten Written =
        WriteWordBlocks(Engine, O.Lengths, RandomSeed, static_cast<uint64_t>(O.Count), Options,
                        [&](std::string_view Block) {
                            Result = O.Raw ? FConsole.WriteRaw(Block) : FConsole.Write(Block);
                            if (Result != platform::TWriteResult::Written)
                                return false;
                            Interrupted = FConsole.Interrupted();
                            return !Interrupted;
                        });
    RandomSeed = Written.SeedAfter;
    if (Result == platform::TWriteResult::Closed)
        return ExitClosed;
    if (Result != platform::TWriteResult::Written) {
        Fail(platform::Tr("cannot write the words to standard output"));
        return ExitFailed;
    }
    return Interrupted ? ExitInterrupted : ExitDone;
}

// Each word is drawn whole, compared and written only when the filter admits it. Stops
// early, with status 1 and a message, when the table cannot make enough such words.
// Why the table cannot make the words asked for: every word of the lengths (less the list's)
// is written, or stands in the list.
int TProgram::TooFew(uint64_t Possible) {
    const TWordsOptions& O = FOptions;
    const std::string List = O.Exclude ? Shown(*O.Exclude) : "";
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
}

// Why a search for words to write stopped, with the words written by then.
void TProgram::GiveUp(const TWordFilter& Filter, uint64_t Written) {
    const char* Option = FOptions.Unique ? "--unique" : "--exclude";
    const std::string Words = std::to_string(Written);
    using platform::Fill;
    using platform::TrN;
    if (Filter.Search() == TWordFilter::TSearch::Exhausted) {
        Fail(Fill(TrN("%s: %s draws in a row gave no word to write; stopped after %s word",
                      "%s: %s draws in a row gave no word to write; stopped after %s words",
                      Written),
                  {Option, std::to_string(Filter.Fruitless()), Words}));
    } else if (Filter.ChanceLeft() > 0) {
        // Three significant digits: the chance is one less nearly one.
        char Draws[40];
        std::snprintf(Draws, sizeof Draws, "%.2e", 1 / Filter.ChanceLeft());
        std::snprintf(Draws, sizeof Draws, "%.0f", std::strtod(Draws, nullptr));
        Fail(Fill(TrN("%s: the words still allowed are too rare to turn up (together once in "
                      "about %s draws); stopped after %s word",
                      "%s: the words still allowed are too rare to turn up (together once in "
                      "about %s draws); stopped after %s words",
                      Written),
                  {Option, Draws, Words}));
    } else {
        Fail(Fill(TrN("%s: the words still allowed are too rare to turn up; stopped after %s "
                      "word",
                      "%s: the words still allowed are too rare to turn up; stopped after %s "
                      "words",
                      Written),
                  {Option, Words}));
    }
}

int TProgram::WriteFilteredWords(TWordStream& Stream, TWordsOutput& Output) {
    const TWordsOptions& O = FOptions;
    // A long seeded word need not be kept: the lanes draw it again from its source.
    std::optional<TWordEngine> Engine;
    if (!O.Secure && !FGenerator.SyllableLines().empty())
        Engine.emplace(FGenerator);
    TWordFilter Filter(FGenerator, O.Lengths, O.Unique, FExcluded, O.Count,
                       Engine ? &*Engine : nullptr);
    const uint64_t Possible = Filter.Possible();
    if (Possible == 0 && O.Count > 0)
        return TooFew(Possible);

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
        // The batch may end with a word written as it is drawn, or with one too long to be
        // held, which is drawn again to be compared and written.
        bool AsDrawn = false;
        std::optional<uint32_t> DrawnAgain;
        size_t AgainLength = 0;
        const auto Want = std::min<size_t>(Batch, static_cast<size_t>(O.Count - Count));
        while (Drawn.size() < Want && Letters.size() < (1u << 16)) {
            const auto Length = static_cast<size_t>(Stream.BeginWord());
            const uint32_t SeedBefore = RandomSeed;
            if (Filter.DrawsAgain(Length)) {
                // Its letters are skipped: the next word's draws begin behind them.
                RandomSeed = JumpSeed(SeedBefore, 2 * uint64_t{Length});
                DrawnAgain = SeedBefore;
                AgainLength = Length;
                break;
            }
            if (!Filter.MustSee(Length)) {
                AsDrawn = true;
                break;
            }
            const size_t At = Letters.size();
            Letters.resize(At + Length);
            // In pieces: Ctrl+C may come between them, and nothing of the word is written.
            for (size_t Done = 0; Done < Length;) {
                Done += Stream.NextLetters(Letters.data() + At + Done,
                                           std::min(TWordsOutput::Piece, Length - Done));
                if (Done < Length && FConsole.Interrupted())
                    throw TWordsOutput::EInterrupted();
            }
            const uint64_t Hash = TUniqueWords::Hash(std::string_view(Letters).substr(At, Length));
            Drawn.push_back({At, Length, Hash, SeedBefore});
        }
        // The slots asked for all at once: asked for between the words' drawing, only a few
        // would be on their way together.
        for (const TDrawn& D : Drawn)
            Filter.Prefetch(D.Hash, D.Length);
        for (const TDrawn& D : Drawn) {
            const std::string_view Word = std::string_view(Letters).substr(D.At, D.Length);
            if (!Filter.Admit(Word, Word, D.Hash, D.SeedBefore)) {
                if (Filter.Search() == TWordFilter::TSearch::GoesOn)
                    continue;
                Output.Flush();
                GiveUp(Filter, static_cast<uint64_t>(Count));
                return ExitFailed;
            }
            Output.Word(Word);
            ++Count;
            if (O.Unique && static_cast<uint64_t>(Count) == Possible && Count < O.Count) {
                Output.Flush();
                return TooFew(Possible);
            }
        }
        if (AsDrawn) {
            Output.Word(Stream);
            ++Count;
        } else if (DrawnAgain) {
            // Ctrl+C between the pieces of its drawing: nothing of it is written, as of a
            // word held.
            const auto Between = [this] {
                if (FConsole.Interrupted())
                    throw TWordsOutput::EInterrupted();
            };
            if (!Filter.AdmitDrawn(*DrawnAgain, AgainLength, Between)) {
                if (Filter.Search() == TWordFilter::TSearch::GoesOn)
                    continue;
                Output.Flush();
                GiveUp(Filter, static_cast<uint64_t>(Count));
                return ExitFailed;
            }
            // Written as drawn once more, from its source.
            const uint32_t After = RandomSeed;
            RandomSeed = *DrawnAgain;
            const auto Letters32 = static_cast<int32_t>(AgainLength);
            TWordStream Again(FGenerator, {Letters32, Letters32}, TDrawSource::Seeded);
            Again.BeginWord();
            Output.Word(Again);
            RandomSeed = After;
            ++Count;
            if (static_cast<uint64_t>(Count) == Possible && Count < O.Count) {
                Output.Flush();
                return TooFew(Possible);
            }
        }
    }
    return ExitDone;
}

// A word drawn whole, in pieces: Ctrl+C may come between them, and nothing of it is written.
void TProgram::DrawWhole(TWordStream& Stream, size_t Length, char* Out) {
    for (size_t Done = 0; Done < Length;) {
        Done += Stream.NextLetters(Out + Done, std::min(TWordsOutput::Piece, Length - Done));
        if (Done < Length && FConsole.Interrupted())
            throw TWordsOutput::EInterrupted();
    }
}

// -w with its separator, or -C: the width of the terminal the words go to, else $COLUMNS,
// else 80, as pwgen takes it; columns as wide as the widest word the options can write.
TWordLayout TProgram::Layout() const {
    const TWordsOptions& O = FOptions;
    TWordLayout Layout;
    Layout.PerLine = O.PerLine;
    if (O.Separator) {
        Layout.SeparatorUtf8 = *O.Separator;
        Layout.SeparatorCp1251 = platform::Utf8ToCp1251(*O.Separator);
    }
    if (O.Columns) {
        std::optional<int> Width = FConsole.TerminalColumns();
        int32_t Columns = 0;
        if (!Width)
            if (const char* Variable = std::getenv("COLUMNS");
                Variable && TryStrToInt(Variable, Columns) && Columns > 0)
                Width = Columns;
        Layout.Width = static_cast<size_t>(Width.value_or(80));
        Layout.ColumnWidth = TWordFormatter(FGenerator, O.Format())
                                 .Widest(static_cast<size_t>(std::max(O.Lengths.Max, 0)));
    }
    return Layout;
}

// Each word drawn whole, offered to the filter if there is one (the list compares its
// letters as drawn, --unique its letters as written), written as the options say, and laid
// out on lines. What goes into a word beside its letters is drawn after them, for a word
// that is written.
int TProgram::WriteFormattedWords(TWordStream& Stream, TWordsOutput& Output) {
    const TWordsOptions& O = FOptions;
    TWordFormatter Formatter(FGenerator, O.Format());
    // A long seeded word need not be kept where its drawn letters are the ones compared.
    std::optional<TWordEngine> Engine;
    if (!O.Secure && !O.Latin && !FGenerator.SyllableLines().empty())
        Engine.emplace(FGenerator);
    std::optional<TWordFilter> Filter;
    if (O.Unique || O.Exclude)
        Filter.emplace(FGenerator, O.Lengths, O.Unique, FExcluded, O.Count,
                       Engine ? &*Engine : nullptr);
    const uint64_t Possible = Filter ? Filter->Possible() : std::numeric_limits<uint64_t>::max();
    if (Possible == 0 && O.Count > 0)
        return TooFew(Possible);

    const TWordLayout Lines = Layout();
    TLineWriter Writer(Output, Lines);
    std::string Word, Written;
    for (int32_t Count = 0; Count < O.Count;) {
        const auto Length = static_cast<size_t>(Stream.BeginWord());
        const uint32_t SeedBefore = RandomSeed;
        Word.resize(Length);
        DrawWhole(Stream, Length, Word.data());
        if (Filter) {
            const std::string_view Letters = Formatter.Letters(Word);
            if (!Filter->Admit(Word, Letters, TUniqueWords::Hash(Letters), SeedBefore)) {
                if (Filter->Search() == TWordFilter::TSearch::GoesOn)
                    continue;
                Writer.Finish();
                Output.Flush();
                GiveUp(*Filter, static_cast<uint64_t>(Count));
                return ExitFailed;
            }
        }
        Formatter.Write(Word, Stream.FirstDrawn(), Stream, Written);
        Writer.Word(Written);
        ++Count;
        if (O.Unique && static_cast<uint64_t>(Count) == Possible && Count < O.Count) {
            Writer.Finish();
            Output.Flush();
            return TooFew(Possible);
        }
    }
    Writer.Finish();
    return ExitDone;
}

int TProgram::Run(const std::string& Table) {
    const TWordsOptions& O = FOptions;
    if (const int Status = LoadTable(Table))
        return Status;
    try {
        if (O.Exclude)
            if (const int Status = LoadList())
                return Status;
        if (O.Entropy)
            return WriteEntropy();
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
    } catch (const TWordsOutput::EWriteFailed& E) {
        if (E.Closed)
            return ExitClosed;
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

// Help and version: a failed write is said like any other, a closed pipe ends quietly.
int WriteAnswer(TWordsConsole& Console, const std::string& Text, const char* What) {
    const platform::TWriteResult Written = Console.Write(Text);
    if (Written == platform::TWriteResult::Closed)
        return ExitClosed;
    if (Written != platform::TWriteResult::Written) {
        Console.WriteError("tarabar-words: " + std::string(What) + "\n");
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
        return WriteAnswer(Console, HelpText(platform::FileNameToUtf8(DefaultTable)),
                           platform::Tr("cannot write the help to standard output"));
    case TCommandLine::TAction::Version:
        return WriteAnswer(Console, VersionText(),
                           platform::Tr("cannot write the version to standard output"));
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
