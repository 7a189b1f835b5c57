/*
 * Loads a table of two-byte syllables and draws words from it letter by letter. Loading flattens
 * the lines into one syllable array plus an index of line starts, and notes which bytes occur as a
 * second letter; those three tables drive the alternation in DrawLetters. TWordStream reads them
 * through raw pointers, so load the table before creating a stream and do not reload it while one
 * lives. Seeded draws all advance the global RandomSeed, so their order decides the output.
 * GenerateWords hands ordinary requests to TWordEngine and TWordText, brings RandomSeed forward
 * itself, and keeps TWordStream for empty words and empty tables.
 */
#include "generator/UWordGenerator.h"

#include "generator/USecureRandom.h"
#include "generator/UWordEngine.h"
#include "platform/os/Clock.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/FileBytes.h"

#include <new>

namespace tarabar {

// ---- Fields ----------------------------------------------------------------------------

int32_t FieldCount(std::string_view Text, std::string_view Separator) {
    int32_t Count = 1;
    // An empty pattern is found at every position, so the loop below would stay at offset 0
    // forever.
    if (Separator.empty())
        return Count;
    for (size_t At = Text.find(Separator); At != std::string_view::npos;
         At = Text.find(Separator, At + Separator.size()))
        ++Count;
    return Count;
}

std::string GetField(std::string_view Text, std::string_view Separator, int32_t N) {
    if (Separator.empty())
        return std::string(Text);
    size_t Start = 0;
    // For "ab cd" and N = 3, the first pass moves Start to 3, the second finds no separator and
    // stops, and "cd" is returned. N of 1 or less skips the loop.
    for (int32_t Field = 1; Field < N; ++Field) {
        const size_t At = Text.find(Separator, Start);
        if (At == std::string_view::npos)
            break; // past the last field: the last one it is
        Start = At + Separator.size();
    }
    const size_t End = Text.find(Separator, Start);
    return std::string(Text.substr(Start, End == std::string_view::npos ? End : End - Start));
}

// ---- Random source ---------------------------------------------------------------------

uint32_t RandomSeed = 0;

void SeedRandom() {
    RandomSeed = platform::StartingSeed();
}

namespace {

// Scales the new seed to 0..N-1 without division: N * Seed is below N * 2^32, so its upper half is
// below N. From seed 0 with N = 32, the first draw makes the seed 1 and gives 0; the second makes
// it 134775814, and 32 times that, shifted down, gives 1.
inline uint32_t Draw(uint32_t& Seed, uint32_t N) {
    Seed = Seed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(N) * Seed) >> 32);
}

} // namespace

int32_t RandomBelow(int32_t N) {
    return static_cast<int32_t>(Draw(RandomSeed, static_cast<uint32_t>(N)));
}

// ---- Outcomes --------------------------------------------------------------------------

std::string TableResultText(TTableResult Result) {
    switch (Result) {
    case TTableResult::Success:
        return {};
    case TTableResult::TableCheckFailed:
        return platform::Utf8ToCp1251(
            "Неправильный файл 'table.txt'.\r\n"
            "Он должен состоять из слогов по 2 буквы. Без этого работать не могу.");
    case TTableResult::TableLoadFailed:
        return platform::Utf8ToCp1251("Не могу загрузить 'table.txt'.\r\n"
                                      "Куда дел? И какой мне смысл запускаться?");
    }
    return {};
}

// The message is built from the parameter because the base class is initialised before FIndex.
EListError::EListError(int32_t Index)
    : std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")"), FIndex(Index) {
}

// ---- Loading ---------------------------------------------------------------------------

namespace {

// "a\r\n\r\nb" gives "a", "" and "b": each break closes a line, even an empty one.
std::vector<std::string> SplitLines(std::string_view Text) {
    std::vector<std::string> Lines;
    size_t Start = 0;
    size_t I = 0;
    while (I < Text.size()) {
        const char C = Text[I];
        if (C != '\r' && C != '\n') {
            ++I;
            continue;
        }
        Lines.emplace_back(Text.substr(Start, I - Start));
        I += (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ? 2u : 1u;
        Start = I;
    }
    // Keeps a last line that has no break; after a closing break Start equals the size and nothing
    // is added.
    if (Start < Text.size())
        Lines.emplace_back(Text.substr(Start));
    return Lines;
}

} // namespace

// Everything is built in locals and moved into the members only once the whole text has passed, so
// a bad field or an exhausted memory leaves the previous table intact.
TTableResult TWordGenerator::LoadSyllableText(std::string_view Bytes, size_t* BadLine) {
    try {
        Bytes = Bytes.substr(0, Bytes.find('\0'));
        std::vector<std::string> Lines = SplitLines(Bytes);
        std::bitset<256> Second;
        std::vector<uint16_t> Syllables;
        std::vector<uint32_t> LineStart;
        LineStart.reserve(Lines.size() + 1);
        for (const std::string& Line : Lines) {
            LineStart.push_back(static_cast<uint32_t>(Syllables.size()));
            size_t Start = 0;
            for (;;) {
                size_t End = Line.find(' ', Start);
                if (End == std::string::npos)
                    End = Line.size();
                // An empty line, a doubled space or a trailing space yields a field of length 0
                // and fails here. Every accepted line therefore has at least one syllable, which
                // the field draw in DrawLetters relies on.
                if (End - Start != 2) {
                    if (BadLine)
                        *BadLine = LineStart.size();
                    return TTableResult::TableCheckFailed;
                }
                const auto First = static_cast<unsigned char>(Line[Start]);
                const auto Last = static_cast<unsigned char>(Line[Start + 1]);
                Second.set(Last);
                // First letter in the low byte, second in the high one: "ab" becomes 0x6261.
                // DrawLetters unpacks it the same way.
                Syllables.push_back(static_cast<uint16_t>(First | (Last << 8)));
                if (End == Line.size())
                    break;
                Start = End + 1;
            }
        }
        // Closing entry, so that the last line's end can also be read as LineStart[Line + 1].
        LineStart.push_back(static_cast<uint32_t>(Syllables.size()));

        FSyllableLines = std::move(Lines);
        FSecondLetters = Second;
        FSyllables = std::move(Syllables);
        FLineStart = std::move(LineStart);
        return TTableResult::Success;
    } catch (const std::bad_alloc&) {
        return TTableResult::TableLoadFailed;
    } catch (const std::length_error&) {
        return TTableResult::TableLoadFailed;
    }
}

TTableResult TWordGenerator::LoadSyllableTable(const std::string& Path) {
    std::string Bytes;
    try {
        if (!platform::ReadFileBytes(Path, Bytes))
            return TTableResult::TableLoadFailed;
    } catch (const std::bad_alloc&) {
        return TTableResult::TableLoadFailed;
    }
    return LoadSyllableText(Bytes);
}

// ---- Generation ------------------------------------------------------------------------

namespace {

struct TSeededDraws {
    uint32_t Seed;
    uint32_t operator()(uint32_t N) { return Draw(Seed, N); }
};

// Copies share the stream's source through the pointer, so the copying in DrawLetters neither
// duplicates nor loses random state.
struct TSecureDraws {
    TSecureRandom* Random;
    uint32_t operator()(uint32_t N) { return Random->Below(N); }
};

// Draws Count letters into Out by the rule, TakeFirst carrying the alternation from letter
// to letter and from call to call. Answers how many were drawn: fewer than Count only when
// a line draw fell outside the table (it has no lines).
template <class TDraws>
size_t DrawLetters(TDraws& Draws, const uint16_t* Syllables, const uint32_t* LineStart,
                   uint32_t LineCount, const bool* IsSecond, char* Out, size_t Count,
                   bool& TakeFirst) {
    // Locals, not the references: the letters written through Out may alias anything, and
    // would make the compiler reload them at every letter.
    bool Take = TakeFirst;
    TDraws D = Draws;
    size_t J = 0;
    for (; J < Count; ++J) {
        const uint32_t Line = D(LineCount);
        // With no lines the draw gives 0, which is not below 0, so the loop ends before LineStart
        // is read.
        if (Line >= LineCount)
            break;
        const uint32_t Start = LineStart[Line];
        const uint32_t Syllable = Syllables[Start + D(LineStart[Line + 1] - Start)];
        const auto Letter = static_cast<unsigned char>(Take ? Syllable & 0xFF : Syllable >> 8);
        Out[J] = static_cast<char>(Letter);
        // A letter known as a second letter is followed by a first one, and any other by a second.
        // With the single syllable "ba" the letters run b, a, b, a.
        Take = IsSecond[Letter];
    }
    TakeFirst = Take;
    Draws = D;
    return J;
}

} // namespace

TWordStream::TWordStream(const TWordGenerator& Generator, TLengthRange Lengths, TDrawSource Source)
    : FLengths(Lengths), FSyllables(Generator.FSyllables.data()),
      FLineStart(Generator.FLineStart.data()),
      FLineCount(static_cast<uint32_t>(Generator.FSyllableLines.size())) {
    if (Source == TDrawSource::Secure)
        FSecure = std::make_unique<TSecureRandom>();
    for (size_t B = 0; B < 256; ++B)
        FIsSecond[B] = Generator.FSecondLetters[B];
}

// Defined here because the header only declares TSecureRandom, and unique_ptr needs the complete
// type to delete it.
TWordStream::~TWordStream() = default;

uint32_t TWordStream::DrawBelow(uint32_t N) {
    return FSecure ? FSecure->Below(N) : Draw(RandomSeed, N);
}

int32_t TWordStream::BeginWord() {
    int32_t Length = FLengths.Min;
    if (FLengths.Max > FLengths.Min) {
        // The added 1 makes Max reachable: for 3 to 5 the span is 3, the draw 0..2 and the length
        // 3..5.
        const auto Span = static_cast<uint32_t>(FLengths.Max - FLengths.Min) + 1u;
        Length += static_cast<int32_t>(FSecure ? FSecure->Below(Span) : Draw(RandomSeed, Span));
    }
    Length = Length > 0 ? Length : 0;
    FLeft = static_cast<size_t>(Length);
    FAtStart = true;
    FTakeFirst = true;
    FFirstDrawn = 0;
    return Length;
}

size_t TWordStream::NextLetters(char* Out, size_t Size) {
    const size_t Count = Size < FLeft ? Size : FLeft;
    // Returning before any draw leaves the seed untouched and lets empty words succeed even
    // without a table.
    if (Count == 0)
        return 0;
    size_t Drawn = 0;
    if (FSecure) {
        TSecureDraws Draws{FSecure.get()};
        Drawn = DrawLetters(Draws, FSyllables, FLineStart, FLineCount, FIsSecond, Out, Count,
                            FTakeFirst);
    } else {
        // A local copy of the seed keeps the loop in registers; the global is brought up to
        // date before anything outside this loop can see it.
        TSeededDraws Draws{RandomSeed};
        Drawn = DrawLetters(Draws, FSyllables, FLineStart, FLineCount, FIsSecond, Out, Count,
                            FTakeFirst);
        // Stored before the shortfall check, so the line draw that failed still counts when
        // EListError is thrown.
        RandomSeed = Draws.Seed;
    }
    if (Drawn < Count) {
        FLeft = 0;
        throw EListError(0);
    }
    if (FAtStart) {
        FFirstDrawn = static_cast<unsigned char>(Out[0]);
        // Upper-casing waits until the letters are drawn, because the alternation looks up the
        // letter as it stands in the table.
        Out[0] = static_cast<char>(platform::UpperCase1251(static_cast<unsigned char>(Out[0])));
        FAtStart = false;
    }
    FLeft -= Count;
    return Count;
}

void TWordGenerator::GenerateWords(int32_t WordLength, int32_t WordCount,
                                   const TWordSink& Output) const {
    if (WordCount <= 0)
        return;
    if (WordLength <= 0 || FSyllableLines.empty()) {
        // No letters to draw, or the list error at the first one: the stream says how.
        TWordStream Stream(*this, {WordLength, WordLength}, TDrawSource::Seeded);
        std::string Word(static_cast<size_t>(WordLength > 0 ? WordLength : 0), '\0');
        for (int32_t W = 0; W < WordCount; ++W) {
            Stream.BeginWord();
            Stream.NextLetters(Word.data(), Word.size());
            Output(Word);
        }
        return;
    }
    const TWordEngine Engine(*this);
    TWordText Text(Engine, {WordLength, WordLength}, RandomSeed, static_cast<uint64_t>(WordCount));
    // The source as it stands after each word, as the stream leaves it before handing it out.
    const uint32_t WordA = JumpSeed(1, 2 * static_cast<uint64_t>(WordLength)) -
                           JumpSeed(0, 2 * static_cast<uint64_t>(WordLength));
    // A word costs two draws per letter, and any number of draws amounts to one step s -> WordA *
    // s + WordC modulo 2^32. Jumping from 0 yields WordC and jumping from 1 yields WordA + WordC,
    // hence the subtraction above. For a single draw that would be 134775814 - 1 = 134775813.
    const uint32_t WordC = JumpSeed(0, 2 * static_cast<uint64_t>(WordLength));
    std::string Block(1 << 16, '\0');
    std::string Pending; // a word that began in an earlier block
    while (const size_t Size = Text.Read(Block.data(), Block.size())) {
        std::string_view Rest(Block.data(), Size);
        for (size_t End; (End = Rest.find('\n')) != std::string_view::npos;
             Rest.remove_prefix(End + 1)) {
            // Moved on before Output runs, so a sink that reads RandomSeed or throws finds it past
            // the word being handed out.
            RandomSeed = WordA * RandomSeed + WordC;
            // A word lying whole in the block is passed as a view without copying. If a block
            // ended just before a line break, Pending holds the full word and End is 0 here.
            if (Pending.empty()) {
                Output(Rest.substr(0, End));
            } else {
                Pending.append(Rest.substr(0, End));
                Output(Pending);
                Pending.clear();
            }
        }
        Pending.append(Rest);
    }
}

void TWordGenerator::GenerateWords(int32_t WordLength, int32_t WordCount,
                                   std::string& Output) const {
    // Room for every word at once: growing by doubling would copy the text and, for a
    // moment, hold it twice.
    if (WordCount > 0 && !FSyllableLines.empty() && WordLength > 0) {
        const TWordEngine Engine(*this);
        TWordText Text(Engine, {WordLength, WordLength}, RandomSeed,
                       static_cast<uint64_t>(WordCount));
        // Text already in Output is kept; the words go in behind it.
        const size_t At = Output.size();
        Output.resize(At + static_cast<size_t>(Text.BytesLeft()));
        Text.Read(Output.data() + At, Output.size() - At);
        RandomSeed = Text.SeedAfter();
        return;
    }
    // Reached when there is nothing to size in advance: a count of 0 or less adds nothing, a
    // length of 0 or less adds bare line breaks, and a table without lines throws before Output is
    // changed.
    GenerateWords(WordLength, WordCount, [&Output](std::string_view Word) {
        Output.append(Word);
        Output += '\n';
    });
}

} // namespace tarabar
