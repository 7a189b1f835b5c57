/*
 * Produces random words as lines of text, many letters at a time, from a 32-bit linear
 * congruential generator, and converts code page 1251 text to UTF-8. A letter costs two draws, one
 * for a line of the syllable table and one for a field in it; with a range of lengths a word costs
 * one draw more, ahead of its letters. The engine lays the syllables out as tables and settles on
 * an instruction set; a text object jumps the generator to where its lanes begin and hands states,
 * masks and tables to kernels. A text object's reads share its state, so each continues where the
 * last ended.
 */
#include "generator/UWordEngine.h"

#include "generator/WordLanes.h"
#include "platform/os/CodePage1251.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace tarabar {

using namespace lanes;

// ---- Instruction sets ------------------------------------------------------------------

namespace {

// A path counts as runnable only if the processor has each extension listed for it: one missing,
// such as VBMI2 on a processor with the rest of AVX-512, rules the path out. Without the x86 lanes
// in the build, only the portable path runs.
bool ProcessorRuns(TSimdPath Path) {
    switch (Path) {
    case TSimdPath::Portable:
        return true;
#ifdef TARABAR_X86_LANES
    case TSimdPath::Avx2:
        // Fills the data that __builtin_cpu_supports reads, which matters if this is reached
        // early, during static initialisation.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    case TSimdPath::Avx512:
        __builtin_cpu_init();
        return ProcessorRuns(TSimdPath::Avx2) && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("avx512vpopcntdq");
#else
    case TSimdPath::Avx2:
    case TSimdPath::Avx512:
        return false;
#endif
    }
    // Reached only by a value that no case names, which counts as not runnable.
    return false;
}

} // namespace

bool SimdPathRuns(TSimdPath Path) {
    // Indexed by the enumerator's value, so the entries must keep the order Portable, Avx2,
    // Avx512, counted from 0. The array is static, so the processor is asked once.
    static const bool Runs[] = {true, ProcessorRuns(TSimdPath::Avx2),
                                ProcessorRuns(TSimdPath::Avx512)};
    return Runs[static_cast<int>(Path)];
}

TSimdPath WidestSimdPath() {
    static const TSimdPath Widest = SimdPathRuns(TSimdPath::Avx512) ? TSimdPath::Avx512
                                    : SimdPathRuns(TSimdPath::Avx2) ? TSimdPath::Avx2
                                                                    : TSimdPath::Portable;
    return Widest;
}

const char* SimdPathName(TSimdPath Path) {
    switch (Path) {
    case TSimdPath::Portable:
        return "portable";
    case TSimdPath::Avx2:
        return "avx2";
    case TSimdPath::Avx512:
        return "avx512";
    }
    return "?";
}

// ---- The source, jumped ----------------------------------------------------------------

uint32_t JumpSeed(uint32_t Seed, uint64_t Steps) {
    // The map of 2^i steps, squared from bit to bit; the maps commute, so any order of
    // composing them gives the same jump.
    uint32_t A = Multiplier;
    uint32_t C = 1;
    // Cutting Steps to 32 bits loses nothing for an odd multiplier: 2^32 steps then lead back to
    // the same state. Callers may therefore pass products that exceed 32 bits.
    for (uint32_t Left = static_cast<uint32_t>(Steps); Left != 0; Left >>= 1) {
        // For Steps = 5, binary 101, the map of one step is applied, the map of two is passed over
        // and the map of four is applied.
        if (Left & 1)
            Seed = A * Seed + C;
        // Applying X -> A*X + C twice gives A*A*X + A*C + C. C has to be renewed first, as it
        // needs the A that the next line squares.
        C = A * C + C;
        A *= A;
    }
    return Seed;
}

// ---- The table -------------------------------------------------------------------------

TWordEngine::TWordEngine(const TWordGenerator& Generator, TSimdPath Path)
    : FPath(SimdPathRuns(Path) ? Path : TSimdPath::Portable) {
    const std::bitset<256>& Second = Generator.SecondLetters();
    bool Packs = true;
    for (const std::string& Line : Generator.SyllableLines()) {
        FLineStart.push_back(static_cast<uint32_t>(FSyllables.size()));
        // A syllable is two bytes and one separator, hence the step of 3. A line of 5 bytes gives
        // syllables at 0 and 3; a single byte left over at the end is ignored.
        for (size_t At = 0; At + 1 < Line.size(); At += 3) {
            const auto First = static_cast<unsigned char>(Line[At]);
            const auto Last = static_cast<unsigned char>(Line[At + 1]);
            // Layout of an entry, from the low byte up: first letter, second letter, first letter
            // in upper case, and above them AlsoBit if the first letter may also serve as a second
            // one. The kernels pick a letter by shifting the entry right by 0, 8 or 16.
            FSyllables.push_back(First | uint32_t{Last} << 8 |
                                 uint32_t{platform::UpperCase1251(First)} << 16 |
                                 (Second[First] ? AlsoBit : 0));
        }
        FLineFields.push_back(static_cast<uint32_t>(FSyllables.size()) - FLineStart.back());
        // The packed form holds a line's start and its number of fields in 16 bits each. One line
        // beyond 65535 in either makes the whole table unpacked, because FLineInfo would then hold
        // truncated numbers.
        Packs = Packs && FLineStart.back() <= 0xFFFF && FLineFields.back() <= 0xFFFF;
        FLineInfo.push_back(FLineStart.back() << 16 | (FLineFields.back() & 0xFFFF));
    }
    FLineCount = static_cast<uint32_t>(FLineStart.size());
    // An unpacked table forces the portable path, whose kernels can read FLineStart and
    // FLineFields instead of FLineInfo.
    if (!Packs)
        FPath = TSimdPath::Portable;
    if (FSyllables.size() <= 256) {
        FSyllableBytes.assign(4 * 256, 0);
        for (size_t I = 0; I < FSyllables.size(); ++I)
            for (unsigned Part = 0; Part < 4; ++Part)
                FSyllableBytes[Part * 256 + I] = static_cast<uint8_t>(
                    Part == 3 ? (FSyllables[I] & AlsoBit ? 0x80 : 0) : FSyllables[I] >> (8 * Part));
    }
    for (const uint32_t E : FSyllables) {
        // Bit 8 says that the letter after this one is a syllable's second letter. It stays clear
        // after a first letter that also counts as a second, and after a second letter, since both
        // are followed by a new syllable.
        const uint16_t SecondNext = E & AlsoBit ? 0 : 0x100;
        // Four places a syllable, indexed by part: 0 is the first letter, 1 the second, 2 the
        // first in upper case, 3 unused. WordsPortableOf shifts an entry right by 8 to get the
        // part of the next letter, 0 or 1.
        FLetters.insert(FLetters.end(), {static_cast<uint16_t>((E & 0xFF) | SecondNext),
                                         static_cast<uint16_t>(E >> 8 & 0xFF),
                                         static_cast<uint16_t>((E >> 16 & 0xFF) | SecondNext), 0});
    }
    // The mask 0xFF00FF00 is clear just when start and number of fields are both at most 255, so
    // that each fits in a byte.
    const bool SmallLines =
        FLineCount <= 32 && std::all_of(FLineInfo.begin(), FLineInfo.end(),
                                        [](uint32_t Info) { return (Info & 0xFF00FF00) == 0; });
    if (SmallLines && Packs)
        for (uint32_t L = 0; L < FLineCount; ++L) {
            // Starts fill bytes 0 to 31 and numbers of fields the bytes from 32 on, which is why
            // more than 32 lines would not fit.
            FLineBytes[L] = static_cast<uint8_t>(FLineStart[L]);
            FLineBytes[32 + L] = static_cast<uint8_t>(FLineFields[L]);
        }
    // FLineCount is already taken, so the zeros added here are never drawn: a line's number stays
    // below FLineCount.
    FLineInfo.resize(std::max<size_t>(FLineInfo.size(), 64), 0);
    FSyllables.resize(FSyllables.size() + 16, 0); // a gather may read a whole register's worth

    // Entry K of the two tables is the map of K draws, X -> FJumpA[K]*X + FJumpC[K]; entry 0
    // leaves X as it is. Entry 2, for instance, has the slope Multiplier*Multiplier and the
    // constant Multiplier + 1, the draws of one letter.
    FJumpA[0] = 1;
    FJumpC[0] = 0;
    for (size_t K = 1; K < FJumpA.size(); ++K) {
        FJumpA[K] = FJumpA[K - 1] * Multiplier;
        FJumpC[K] = FJumpC[K - 1] * Multiplier + 1;
    }
    // The tables are pointers into the engine's own vectors, taken after the padding above;
    // resizing one of those vectors later would leave them dangling. The text objects read through
    // them, so the engine must outlive its texts.
    FTables = {FLineCount,
               FLineStart.data(),
               FLineFields.data(),
               FLineInfo.data(),
               FSyllables.data(),
               FJumpA.data(),
               FJumpC.data(),
               Packs,
               FSyllableBytes.empty() ? nullptr : FSyllableBytes.data()};
    // With no AlsoBit in the table, first and second letters strictly alternate within a word, and
    // kernels can tell a letter's part from its place alone. The zero padding does not disturb
    // this test.
    FTables.NoAlso = std::none_of(FSyllables.begin(), FSyllables.end(),
                                  [](uint32_t E) { return (E & AlsoBit) != 0; });
    FTables.Letters = FLetters.data();
    // One pointer for each line, straight to the four places of its first syllable, which saves
    // the kernels an addition at each draw. FLetters must not grow once these are taken.
    for (const uint32_t Start : FLineStart)
        FLineLetters.push_back(FLetters.data() + 4 * size_t{Start});
    FTables.LineLetters = FLineLetters.data();
    // Only the AVX2 lanes read pairs (16 KB for the shipped table, by lines).
    const size_t Count = FLetters.size() / 4;
    if (FPath == TSimdPath::Avx2 && FTables.NoAlso && Count <= 256) {
        // If the syllables of a line share their first letter, the line alone settles that letter,
        // and one row per line does instead of one per syllable.
        bool ByLine = true;
        for (uint32_t L = 0; L < FLineCount; ++L)
            for (uint32_t K = 1; K < FLineFields[L]; ++K)
                ByLine = ByLine && (FSyllables[FLineStart[L] + K] & 0xFF) ==
                                       (FSyllables[FLineStart[L]] & 0xFF);
        const size_t Firsts = ByLine ? FLineCount : Count;
        FPairs.resize(2 * Firsts * Count);
        // Each entry joins the first letter of row A, in the low byte, with the second letter of
        // syllable B, in the high byte. The upper half of the table repeats this with the first
        // letter in upper case. Pairs are usable only because NoAlso holds: a first letter is then
        // always followed by a second one.
        for (unsigned Upper = 0; Upper < 2; ++Upper)
            for (size_t A = 0; A < Firsts; ++A)
                for (size_t B = 0; B < Count; ++B)
                    FPairs[(Upper * Firsts + A) * Count + B] = static_cast<uint16_t>(
                        (FLetters[4 * (ByLine ? FLineStart[A] : A) + 2 * Upper] & 0xFF) |
                        (FLetters[4 * B + 1] << 8));
        FTables.Pairs = FPairs.data();
        FTables.UpperPairs = FPairs.data() + Firsts * Count;
        FTables.SyllableCount = static_cast<uint32_t>(Count);
        FTables.PairsByLine = ByLine;
    }
    // Null tells the kernels that the byte-sized table of lines is not filled.
    FTables.LineBytes = SmallLines && Packs ? FLineBytes.data() : nullptr;
}

// ---- The portable lanes ----------------------------------------------------------------

namespace {

// Scales a draw to 0..N-1 by taking the high half of the product, so the draw's upper bits decide.
// X = 0x80000000 with N = 10 gives 5; N = 0 gives 0.
inline uint32_t MulHi(uint32_t X, uint32_t N) {
    return static_cast<uint32_t>((uint64_t{X} * N) >> 32);
}

template <bool Packed>
TGroupBits GroupPortableOf(const TWordEngine::TTables& T, uint32_t Base, uint64_t Newlines,
                           uint64_t Starts, bool Take0, bool Ranged, char* Out) {
    uint32_t Entries[64];
    uint64_t Also = 0;
    const uint32_t* JumpA = T.JumpA;
    const uint32_t* JumpC = T.JumpC;
    const uint32_t* Syllables = T.Syllables;
    const uint32_t LineCount = T.LineCount;
    // Base is the state just before the first letter's line draw, so that draw is one step on. At
    // most 127 steps are needed, for position 63 when no line ends before it.
    uint32_t Drawn = 1; // draws from Base to the position's line draw
    for (unsigned J = 0; J < 64; ++J) {
        const uint32_t Line = JumpA[Drawn] * Base + JumpC[Drawn];
        // The field draw is the one that follows the line draw, so it needs no jump of its own.
        const uint32_t Field = Line * Multiplier + 1;
        const uint32_t L = MulHi(Line, LineCount);
        uint32_t E;
        if constexpr (Packed) {
            const uint32_t Info = T.LineInfo[L];
            E = Syllables[(Info >> 16) + MulHi(Field, Info & 0xFFFF)];
        } else {
            E = Syllables[T.LineStart[L] + MulHi(Field, T.LineFields[L])];
        }
        Entries[J] = E;
        Also |= uint64_t{(E & AlsoBit) != 0} << J;
        const auto Ended = static_cast<uint32_t>(Newlines >> J & 1);
        // A letter uses two draws. A line break uses one if the words have a range of lengths,
        // namely the next word's length draw, and none for a single length. With Ended = 1 the
        // term is therefore 2 - 1 = 1 or 2 - 2 = 0.
        Drawn += 2 - Ended * (2 - uint32_t{Ranged});
    }
    // Which letter of its syllable a position takes depends on the letters before it, so this
    // waits until the Also bits of the whole group are known.
    const uint64_t Take = TakeBits(Also, Starts, Take0);
    for (unsigned J = 0; J < 64; ++J) {
        // A word's start shifts by 16 for upper case, a first letter by 0 and a second letter by
        // 8. The start overrules Take, so the two shifts never add up.
        const auto Shift =
            static_cast<unsigned>(((Starts >> J & 1) << 4) | ((~(Take | Starts) >> J & 1) << 3));
        const auto Letter = static_cast<char>(Entries[J] >> Shift);
        // Positions with a line break have drawn an entry as well, to keep the loop uniform; the
        // letter is dropped here.
        Out[J] = (Newlines >> J & 1) ? '\n' : Letter;
    }
    return {Also, Take};
}

TGroupBits GroupPortable(const TWordEngine::TTables& T, uint32_t Base, uint64_t Newlines,
                         uint64_t Starts, bool Take0, bool Ranged, char* Out) {
    return T.Packed ? GroupPortableOf<true>(T, Base, Newlines, Starts, Take0, Ranged, Out)
                    : GroupPortableOf<false>(T, Base, Newlines, Starts, Take0, Ranged, Out);
}

void RunPortable(const TWordEngine::TTables& T, TRun& Run, const uint64_t* Newlines, size_t Groups,
                 bool Ranged, char* Out) {
    for (size_t I = 0; I < Groups; ++I) {
        // Groups must go in order: whether a group begins a word or the second half of a syllable
        // follows from what PassGroup left in Run after the group before.
        const uint64_t Starts = StartsOf(Run, Newlines[I]);
        const TGroupBits Bits = GroupPortable(T, Run.Base, Newlines[I], Starts,
                                              Take0Of(Run, Starts), Ranged, Out + 64 * I);
        PassGroup(T, Run, Newlines[I], Bits, Ranged);
    }
}

// The kernels use their instructions without asking again, so Path has to be one the processor
// runs. The engine's constructor sees to that by falling back to Portable.
TRunKernel RunKernel(TSimdPath Path) {
#ifdef TARABAR_X86_LANES
    if (Path == TSimdPath::Avx512)
        return RunAvx512;
    if (Path == TSimdPath::Avx2)
        return RunAvx2;
#else
    (void)Path;
#endif
    return RunPortable;
}

TFlatKernel FlatKernel(TSimdPath Path) {
#ifdef TARABAR_X86_LANES
    if (Path == TSimdPath::Avx512)
        return FlatAvx512;
    if (Path == TSimdPath::Avx2)
        return FlatAvx2;
#else
    (void)Path;
#endif
    return FlatPortable;
}

// Only AVX-512 has a kernel of its own for laying out line breaks; the AVX2 path uses the portable
// one.
TExpandKernel ExpandKernel(TSimdPath Path) {
#ifdef TARABAR_X86_LANES
    if (Path == TSimdPath::Avx512)
        return ExpandAvx512;
#else
    (void)Path;
#endif
    return ExpandPortable;
}

// The kernels of whole words side by side (a single length, a range) and their words a
// batch; none on AVX-512, whose letters in a row are faster.
struct TWordsKernels {
    TWordsKernel Single;
    TRangedWordsKernel Ranged;
    size_t Wide;
};
// A Wide of 0 keeps FWide at 0 in the text object, and Read then never calls the null kernels.
TWordsKernels WordsKernels(TSimdPath Path) {
#ifdef TARABAR_X86_LANES
    if (Path == TSimdPath::Avx512)
        return {nullptr, nullptr, 0};
    if (Path == TSimdPath::Avx2)
        return {WordsAvx2, RangedWordsAvx2, WordsAvx2Wide};
#else
    (void)Path;
#endif
    return {WordsPortable, RangedWordsPortable, WordsPortableWide};
}

TGroupKernel GroupKernel(TSimdPath Path) {
#ifdef TARABAR_X86_LANES
    if (Path == TSimdPath::Avx512)
        return GroupAvx512;
    if (Path == TSimdPath::Avx2)
        return GroupAvx2;
#else
    (void)Path;
#endif
    return GroupPortable;
}

template <bool Packed, bool NoAlso>
void FlatPortableOf(const TWordEngine::TTables& T, uint32_t* Lanes, bool& PrevTake, bool& PrevAlso,
                    const uint64_t* Starts, size_t Groups, char* Letters) {
    // Locals, not T's members: every letter stored through Letters may alias them.
    const uint32_t* const Syllables = T.Syllables;
    const uint32_t* const LineInfo = T.LineInfo;
    const uint32_t* const LineStart = T.LineStart;
    const uint32_t* const LineFields = T.LineFields;
    const uint32_t LineCount = T.LineCount;
    // Eight letters of two draws each: lane R yields letters R, R + 8, R + 16 and so on, and after
    // a group of 64 it stands at letter R of the next one.
    const uint32_t StepA = T.JumpA[16], StepC = T.JumpC[16];
    uint32_t Lane[8];
    std::memcpy(Lane, Lanes, sizeof Lane);
    const auto EntryOf = [&](uint32_t Line) {
        const uint32_t Field = Line * Multiplier + 1;
        const uint32_t L = MulHi(Line, LineCount);
        if constexpr (Packed) {
            const uint32_t Info = LineInfo[L];
            return Syllables[(Info >> 16) + MulHi(Field, Info & 0xFFFF)];
        } else {
            return Syllables[LineStart[L] + MulHi(Field, LineFields[L])];
        }
    };
    const auto Shifts = LetterShifts;
    for (size_t G = 0; G < Groups; ++G) {
        const uint64_t S = Starts[G];
        // A position takes a first letter if it begins a word, if the letter before was a second
        // one, or if the letter before also counts as a second one. Otherwise it completes the
        // syllable begun by the letter before.
        const bool Take0 = (S & 1) || PrevAlso || !PrevTake;
        char* const Out = Letters + 64 * G;
        uint64_t Also = 0;
        uint64_t Take = 0;
        uint8_t Shift[64];
        uint32_t Entries[NoAlso ? 1 : 64];
        // Without AlsoBit the word starts alone fix each position's part, so the shifts are known
        // before anything is drawn and letters can be stored as they come. Otherwise the entries
        // are kept until Also is complete.
        if constexpr (NoAlso) {
            Take = TakeBits(0, S, Take0);
            Shifts(S, Take, Shift);
        }
        for (unsigned M = 0; M < 8; ++M)
            for (unsigned R = 0; R < 8; ++R) {
                const unsigned J = 8 * M + R;
                const uint32_t E = EntryOf(Lane[R]);
                Lane[R] = StepA * Lane[R] + StepC;
                if constexpr (NoAlso) {
                    Out[J] = static_cast<char>(E >> Shift[J]);
                } else {
                    Entries[J] = E;
                    Also |= uint64_t{(E & AlsoBit) != 0} << J;
                }
            }
        if constexpr (!NoAlso) {
            Take = TakeBits(Also, S, Take0);
            Shifts(S, Take, Shift);
            for (unsigned J = 0; J < 64; ++J)
                Out[J] = static_cast<char>(Entries[J] >> Shift[J]);
        }
        PrevTake = Take >> 63;
        PrevAlso = Also >> 63;
    }
    // The lanes go back to the caller, whose next call carries on from there.
    std::memcpy(Lanes, Lane, sizeof Lane);
}

// Whole words side by side, a lane each: per letter two multiplications for the draws, two
// to bring them below the numbers of lines and fields, and three loads, in lanes that do
// not wait for one another (about 13 instructions a letter). A single length (Run): the
// lanes go on from batch to batch, the words at multiples of a line; a range: each batch as
// planned (Batches), its words where they begin.
template <bool NoAlso, bool Ranged>
void WordsPortableOf(const TWordEngine::TTables& T, const TWordsRun* Run,
                     const TWordsBatch* Batches, size_t Count, char* Out) {
    constexpr size_t Wide = WordsPortableWide;
    // A lane moves two draws a letter: constants the compiler multiplies by at once.
    constexpr uint32_t StepA = Multiplier * Multiplier;
    // Two steps at once: M*(M*X + 1) + 1 = M*M*X + M + 1.
    constexpr uint32_t StepC = Multiplier + 1;
    // Locals, not T's members: every letter stored through Out may alias them.
    const uint16_t* const* const LineLetters = T.LineLetters;
    const uint32_t* const LineFields = T.LineFields;
    const uint64_t LineCount = T.LineCount;
    uint32_t Lane[Wide];
    uint32_t Second[Wide]; // the lane's next letter is a syllable's second letter
    // The entries of the syllable of the lane's line draw and the field draw behind it; the
    // lane moves on to its next letter.
    const auto Syllable = [&](uint32_t& X) {
        // X stands at the line draw of the lane's current letter. Field and line are both taken
        // from it before it moves on, because X is the lane itself and not a copy.
        const uint32_t Field = X * Multiplier + 1;
        const auto L = static_cast<size_t>((X * LineCount) >> 32);
        X = X * StepA + StepC;
        return LineLetters[L] + 4 * static_cast<size_t>((Field * uint64_t{LineFields[L]}) >> 32);
    };
    // Letter I of every lane's word, to Into(K, I): its byte of the syllable known (Part)
    // or, but for the first, left by the letter before.
    const auto Letter = [&]<size_t... K>(std::index_sequence<K...>, size_t I, size_t Part,
                                         const auto& Into) {
        // Here the part is passed in as the same for all lanes, since the letters strictly
        // alternate. In the other branch lanes can differ, so each remembers its own part in
        // Second, and only the value 2, the capital, is taken from Part.
        if constexpr (NoAlso) {
            ((*Into(K, I) = static_cast<char>(Syllable(Lane[K])[Part])), ...);
        } else {
            uint32_t Entry = 0;
            ((Entry = Syllable(Lane[K])[Part == 2 ? 2 : Second[K]],
              *Into(K, I) = static_cast<char>(Entry), Second[K] = Entry >> 8),
             ...);
        }
    };
    // Letters I to End, in pairs that begin at an odd place: after a first letter that is no
    // second one comes a second letter (Part 1), then a first (Part 0).
    const auto Lanes = std::make_index_sequence<Wide>();
    const auto Letters = [&](size_t& I, size_t End, const auto& Into) {
        if (I == 0 && I < End)
            Letter(Lanes, I++, 2, Into);
        if (I % 2 == 0 && I < End)
            Letter(Lanes, I++, 0, Into);
        for (; I + 1 < End; I += 2) {
            Letter(Lanes, I, 1, Into);
            Letter(Lanes, I + 1, 0, Into);
        }
        if (I < End)
            Letter(Lanes, I++, 1, Into);
    };
    if constexpr (!Ranged) {
        const size_t Length = Run->Length;
        const size_t Line = Length + 1;
        std::memcpy(Lane, Run->Lanes, sizeof Lane);
        for (size_t N = 0; N < Count; ++N, Out += Wide * Line) {
            std::fill(std::begin(Second), std::end(Second), 0);
            size_t I = 0;
            Letters(I, Length, [&](size_t K, size_t At) { return Out + K * Line + At; });
            for (size_t K = 0; K < Wide; ++K) {
                Out[K * Line + Length] = '\n';
                // The lane has moved over its own word; this jumps it over the words of the other
                // lanes. With length 5 and 8 lanes that is 10 draws, then 70 more, which puts it
                // at the same lane's word in the next batch.
                Lane[K] = Lane[K] * Run->JumpA + Run->JumpC;
            }
        }
        std::memcpy(Run->Lanes, Lane, sizeof Lane);
    } else {
        for (size_t N = 0; N < Count; ++N) {
            const TWordsBatch& B = Batches[N];
            uint32_t Length[Wide];
            char* Row[Wide];
            char Spill[Wide]; // where a lane's letters past its word's end go
            for (size_t K = 0; K < Wide; ++K) {
                Lane[K] = B.Lanes[K];
                Second[K] = 0;
                Length[K] = B.Lengths[K];
                Row[K] = Out + B.At[K];
            }
            size_t I = 0;
            Letters(I, B.Shortest, [&](size_t K, size_t At) { return Row[K] + At; });
            // Up to Shortest no lane can overrun its word, so the first call goes without a test.
            // From there on, a lane whose word is finished keeps drawing into its Spill byte,
            // which does no harm as the next batch brings new lanes.
            Letters(I, B.Longest,
                    [&](size_t K, size_t At) { return At < Length[K] ? Row[K] + At : &Spill[K]; });
            // The line breaks come after the letters. A lane of length 0 fills up a batch that ran
            // short of words; its place is the end of the batch, so it must write nothing.
            for (size_t K = 0; K < Wide; ++K)
                if (Length[K] > 0)
                    Row[K][Length[K]] = '\n';
        }
    }
}

// Lengths of a range up to this many: the jump over a word's letters comes from a table.
constexpr uint32_t TabledSpan = 4096;

} // namespace

void lanes::FlatPortable(const TWordEngine::TTables& T, uint32_t* Lines, bool& PrevTake,
                         bool& PrevAlso, const uint64_t* Starts, size_t Groups, char* Letters) {
    // The two properties of the table are settled once per call, so the loops inside carry no test
    // for them.
    const auto Kernel =
        T.Packed ? (T.NoAlso ? FlatPortableOf<true, true> : FlatPortableOf<true, false>)
                 : (T.NoAlso ? FlatPortableOf<false, true> : FlatPortableOf<false, false>);
    Kernel(T, Lines, PrevTake, PrevAlso, Starts, Groups, Letters);
}

void lanes::WordsPortable(const TWordEngine::TTables& T, const TWordsRun& Run, size_t Batches,
                          char* Out) {
    (T.NoAlso ? WordsPortableOf<true, false> : WordsPortableOf<false, false>)(T, &Run, nullptr,
                                                                              Batches, Out);
}

void lanes::RangedWordsPortable(const TWordEngine::TTables& T, const TWordsBatch* Batches,
                                size_t Count, char* Out) {
    (T.NoAlso ? WordsPortableOf<true, true> : WordsPortableOf<false, true>)(T, nullptr, Batches,
                                                                            Count, Out);
}

size_t lanes::ExpandPortable(const char* Letters, const uint64_t* Newlines, size_t Groups,
                             char* Out) {
    // Letters has 16 bytes to spare behind the last one needed; each group is laid out in a
    // piece with as many, the runs between the breaks copied 16 bytes at a time.
    const char* From = Letters;
    char Piece[64 + 16];
    for (size_t G = 0; G < Groups; ++G, Out += 64) {
        unsigned At = 0;
        for (uint64_t Lines = Newlines[G]; At < 64;) {
            const unsigned Next = Lines ? static_cast<unsigned>(std::countr_zero(Lines)) : 64;
            // The copy runs up to 15 bytes past the run. Within Piece the next run or line break
            // overwrites the surplus, and behind position 63 it falls into the 16 spare bytes.
            for (unsigned Run = 0; Run < Next - At; Run += 16)
                std::memcpy(Piece + At + Run, From + Run, 16);
            From += Next - At;
            // With no break left Next is 64, so this byte lands in the spare part and the loop
            // ends.
            Piece[Next] = '\n';
            At = Next + 1;
            Lines &= Lines - 1;
        }
        std::memcpy(Out, Piece, 64);
    }
    // The number of letters used, not of bytes written. A group with breaks at 5 and 11 uses runs
    // of 5, 5 and 52 letters, 62 in all.
    return static_cast<size_t>(From - Letters);
}

// ---- Words as lines of text ------------------------------------------------------------

TWordText::TWordText(const TWordEngine& Engine, TLengthRange Lengths, uint32_t Seed, uint64_t Count)
    : FT(Engine.Tables()), FPath(Engine.Path()), FLengths(Lengths),
      FRanged(Lengths.Max > Lengths.Min), FCount(Count), FBase(Seed), FSeedAfter(Seed),
      FPlanSeed(Seed) {
    if (!FRanged) {
        // The remainders by Length below require a length of at least 1.
        const auto Length = static_cast<uint64_t>(Lengths.Min);
        FTotal = Count * (Length + 1);
        // How far a group of 64 bytes moves the place within a line. For length 5 a line has 6
        // bytes, and 64 % 6 = 4.
        FAdvance = 64 % (Length + 1);
        for (unsigned J = 0; J < 64; ++J)
            FLanes[J] = FT.JumpA[2 * J + 1] * Seed + FT.JumpC[2 * J + 1];
        // The counterpart of FAdvance for letters without line breaks, where a word takes Length
        // places: for length 5, 64 % 5 = 4.
        FStartAdvance = 64 % Length;
        if (Length <= 64)
            for (uint64_t Phase = 0; Phase < Length; ++Phase) {
                uint64_t Mask = 0;
                for (unsigned J = 0; J < 64; ++J)
                    if ((Phase + J) % Length == 0)
                        Mask |= uint64_t{1} << J;
                FStartMasks.push_back(Mask);
            }
        // Known at once for a single length, since each word uses exactly 2 * Length draws. For a
        // range it is set when the last word is planned.
        FSeedAfter = JumpSeed(Seed, 2 * Length * Count);
        const size_t Wide = WordsKernels(FPath).Wide;
        if (Wide != 0 && Length <= WordsMost && Count >= Wide) {
            FWide = Wide;
            static_assert(WordsWideMost <= std::tuple_size_v<decltype(FWordLanes)>);
            // Lane K begins at the line draw of word K's first letter.
            for (size_t K = 0; K < FWide; ++K)
                FWordLanes[K] = JumpSeed(Seed, 2 * Length * K + 1);
            const uint64_t Others = 2 * Length * (FWide - 1);
            // A jump is a map X -> A*X + C: its value at 0 is C, and its value at 1 less C is A.
            FWordsC = JumpSeed(0, Others);
            FWordsA = JumpSeed(1, Others) - FWordsC;
            return;
        }
        if (Length + 1 <= 64) {
            // One mask for each place in a line where a group can begin. For length 5 and phase 0
            // the breaks fall at bits 5, 11, 17 and so on; with phase 4 the first is at bit 1.
            for (uint64_t Phase = 0; Phase <= Length; ++Phase) {
                uint64_t Mask = 0;
                for (unsigned J = 0; J < 64; ++J)
                    if ((Phase + J) % (Length + 1) == Length)
                        Mask |= uint64_t{1} << J;
                FPhaseMasks.push_back(Mask);
            }
        }
        return;
    }
    FBase = Seed * Multiplier + 1; // the first word's length draw
    const auto Span = static_cast<uint32_t>(Lengths.Max - Lengths.Min) + 1u;
    // A wider range goes without the table, and Planned then computes each jump by JumpSeed.
    if (Span <= TabledSpan) {
        for (uint32_t I = 0; I < Span; ++I) {
            const uint64_t Steps = 2 * (uint64_t{static_cast<uint32_t>(Lengths.Min)} + I);
            // The jump as a map: where it takes 0 is C, and A is its slope.
            const uint32_t C = JumpSeed(0, Steps);
            FLengthJumpA.push_back(JumpSeed(1, Steps) - C);
            FLengthJumpC.push_back(C);
        }
    }
    const size_t Wide = WordsKernels(FPath).Wide;
    static_assert(WordsMost <= TabledSpan, "PlanBatch takes every jump from the table");
    // Short words in sufficient number go through ReadWords; with FWide left at 0, Read works in
    // groups of 64 bytes.
    if (Wide != 0 && static_cast<uint32_t>(Lengths.Max) <= WordsMost && Count >= Wide)
        FWide = Wide;
}

uint64_t TWordText::BytesLeft() const {
    return FTotal - FOut;
}

void TWordText::Planned(uint64_t UpTo) {
    const auto Span = static_cast<uint32_t>(FLengths.Max - FLengths.Min) + 1u;
    // Plans whole words until their lines reach UpTo or the words run out, so FPlannedEnd may lie
    // beyond UpTo. FPlanSeed is always the state just before the next word's length draw.
    while (FPlannedWords < FCount && FPlannedEnd < UpTo) {
        const uint32_t Drawn = FPlanSeed * Multiplier + 1;
        const uint32_t Index = MulHi(Drawn, Span);
        const uint64_t Length = uint64_t{static_cast<uint32_t>(FLengths.Min)} + Index;
        // Offsets count from the start of the text. Lengths 3 and 4 put the line breaks at 3 and
        // 8, and FPlannedEnd at 9.
        FLineEnds.push_back(FPlannedEnd + Length);
        FPlannedEnd += Length + 1;
        FPlanSeed = FLengthJumpA.empty() ? JumpSeed(Drawn, 2 * Length)
                                         : FLengthJumpA[Index] * Drawn + FLengthJumpC[Index];
        if (++FPlannedWords == FCount)
            FSeedAfter = FPlanSeed;
    }
}

uint64_t TWordText::Newlines(uint64_t From) {
    // For a single length the mask comes from FPhase and From is not looked at, so the caller must
    // advance FPhase between groups.
    if (!FRanged) {
        if (!FPhaseMasks.empty())
            return FPhaseMasks[static_cast<std::size_t>(FPhase)];
        // Lines longer than 64 bytes have at most one break in a group, found from the distance to
        // the line's end.
        const uint64_t Distance = static_cast<uint64_t>(FLengths.Min) - FPhase;
        return Distance < 64 ? uint64_t{1} << Distance : 0;
    }
    Planned(From + 64);
    // Breaks before From are discarded for good, so From must not go backwards from call to call.
    while (!FLineEnds.empty() && FLineEnds.front() < From)
        FLineEnds.pop_front();
    uint64_t Mask = 0;
    for (const uint64_t End : FLineEnds) {
        if (End >= From + 64)
            break;
        Mask |= uint64_t{1} << (End - From);
    }
    return Mask;
}

void TWordText::Group(char* Out, size_t Size) {
    // Writes a full 64 bytes to Out whatever Size is, so Out needs that room. Size must be from 1
    // to 64; the state moves on by Size bytes only.
    const uint64_t Lines = Newlines(FOut);
    const uint64_t Starts = Lines << 1 | uint64_t{FPrevNewline};
    const bool Take0 = (Starts & 1) || FPrevAlso || !FPrevTake;
    const TGroupBits Bits = GroupKernel(FPath)(FT, FBase, Lines, Starts, Take0, FRanged, Out);

    // Size 64 is a case of its own because shifting a 64-bit number by 64 is undefined.
    const uint64_t Kept = Size == 64 ? ~uint64_t{0} : (uint64_t{1} << Size) - 1;
    const auto Ended = static_cast<uint32_t>(std::popcount(Lines & Kept));
    // Only the positions kept count as drawn. Ten bytes with one break in them are 9 letters, 18
    // draws, and one more for a length if the words have a range.
    const uint32_t Drawn = 2 * (static_cast<uint32_t>(Size) - Ended) + (FRanged ? Ended : 0);
    FBase = FT.JumpA[Drawn] * FBase + FT.JumpC[Drawn];
    const unsigned Last = static_cast<unsigned>(Size) - 1;
    FPrevNewline = Lines >> Last & 1;
    FPrevTake = Bits.Take >> Last & 1;
    FPrevAlso = Bits.Also >> Last & 1;
    FOut += Size;
    if (!FRanged)
        FPhase = (FPhase + Size) % (static_cast<uint64_t>(FLengths.Min) + 1);
}

void TWordText::DrawLetters() {
    const size_t Left = FLetterEnd - FLetterAt;
    // Unread letters move to the front and the new ones follow them directly. The regions can
    // overlap, hence memmove.
    std::memmove(FLetters.data(), FLetters.data() + FLetterAt, Left);
    FLetterAt = 0;
    FLetterEnd = Left;
    uint64_t Starts[32];
    // The 16 bytes left free at the end are what the expanding kernel may read past the last
    // letter.
    const size_t Groups = std::min<size_t>(std::size(Starts), (FLetters.size() - 16 - Left) / 64);
    const auto Length = static_cast<uint64_t>(FLengths.Min);
    for (size_t G = 0; G < Groups; ++G) {
        if (!FStartMasks.empty())
            Starts[G] = FStartMasks[static_cast<std::size_t>(FStartPhase)];
        else if (FStartPhase == 0)
            Starts[G] = 1;
        else
            Starts[G] = Length - FStartPhase < 64 ? uint64_t{1} << (Length - FStartPhase) : 0;
        // Both numbers are below Length, so one subtraction does the work of a remainder.
        if ((FStartPhase += FStartAdvance) >= Length)
            FStartPhase -= Length;
    }
    FlatKernel(FPath)(FT, FLanes.data(), FPrevTake, FPrevAlso, Starts, Groups,
                      FLetters.data() + Left);
    FLetterEnd += 64 * Groups;
}

size_t TWordText::ReadFlat(char* Out, size_t Size) {
    Size = static_cast<size_t>(std::min<uint64_t>(Size, FTotal - FOut));
    const uint64_t Line = static_cast<uint64_t>(FLengths.Min) + 1;
    size_t Done = 0;
    uint64_t Masks[32];
    while (Done < Size) {
        // As many whole groups as the letters drawn hold, then at most one part of one.
        size_t Groups = 0;
        size_t Letters = 0;
        const size_t Whole = (Size - Done) / 64;
        while (Groups < 32) {
            const uint64_t Mask = Newlines(FOut + 64 * Groups);
            // A group needs one letter less for each line break in it. The group after the last
            // whole one only ends the loop, and FPhase is not advanced for it.
            const size_t Need = Groups < Whole ? 64 - static_cast<size_t>(std::popcount(Mask)) : 64;
            if (Groups == Whole || FLetterEnd - FLetterAt < Letters + Need)
                break;
            Masks[Groups++] = Mask;
            Letters += Need;
            if ((FPhase += FAdvance) >= Line)
                FPhase -= Line;
        }
        if (Groups > 0) {
            const size_t Taken =
                ExpandKernel(FPath)(FLetters.data() + FLetterAt, Masks, Groups, Out + Done);
            FLetterAt += Taken;
            FOut += 64 * Groups;
            Done += 64 * Groups;
            continue;
        }
        // A group never needs more than 64 letters. So with 64 or more at hand, no groups taken
        // can only mean that fewer than 64 bytes are wanted, and Part below is from 1 to 63.
        if (FLetterEnd - FLetterAt < 64) {
            DrawLetters();
            continue;
        }
        // The end of the text or of the piece: part of a group.
        const size_t Part = Size - Done;
        const uint64_t Mask = Newlines(FOut);
        char Piece[64];
        ExpandKernel(FPath)(FLetters.data() + FLetterAt, &Mask, 1, Piece);
        std::memcpy(Out + Done, Piece, Part);
        // Only the letters within Part are used up; the rest of Piece is laid out again by the
        // next read. Ten bytes with a break at 5 use 9 letters.
        FLetterAt += Part - static_cast<size_t>(std::popcount(Mask & ((uint64_t{1} << Part) - 1)));
        FOut += Part;
        Done += Part;
        FPhase = (FPhase + Part) % Line;
    }
    return Done;
}

size_t TWordText::PlanBatch(TWordsBatch& B) {
    // Locals: the batch's stores may alias the members.
    const auto Min = static_cast<uint32_t>(FLengths.Min);
    const uint32_t Span = static_cast<uint32_t>(FLengths.Max) - Min + 1;
    const uint32_t* const JumpA = FLengthJumpA.data();
    const uint32_t* const JumpC = FLengthJumpC.data();
    const uint64_t Words = std::min<uint64_t>(FWide, FCount - FPlannedWords);
    uint32_t Seed = FPlanSeed;
    size_t At = 0;
    // A batch short of words has empty lanes, so Shortest is 0 and the kernel tests each lane's
    // length from the first letter on.
    uint32_t Shortest = Words < FWide ? 0 : UINT32_MAX, Longest = 0;
    for (size_t K = 0; K < Words; ++K) {
        const uint32_t Drawn = Seed * Multiplier + 1;
        // The same order of draws as in Planned: first the length, then the word's letters. With
        // Min = 3, Span = 5 and Drawn = 0x80000000, Index is 2 and the length 5.
        const uint32_t Index = MulHi(Drawn, Span);
        const uint32_t Length = Min + Index;
        Seed = JumpA[Index] * Drawn + JumpC[Index];
        // The draw after the length is the line draw of the word's first letter, where a lane has
        // to stand.
        B.Lanes[K] = Drawn * Multiplier + 1;
        B.Lengths[K] = Length;
        B.At[K] = At;
        At += Length + 1;
        Shortest = std::min(Shortest, Length);
        Longest = std::max(Longest, Length);
    }
    // The lanes without a word get length 0 and the end of the batch as their place, which the
    // kernel leaves unwritten.
    for (size_t K = static_cast<size_t>(Words); K < FWide; ++K) {
        B.Lanes[K] = 0;
        B.Lengths[K] = 0;
        B.At[K] = At;
    }
    B.Shortest = Shortest;
    B.Longest = Longest;
    FPlanSeed = Seed;
    FPlannedWords += Words;
    if (Words > 0 && FPlannedWords == FCount)
        FSeedAfter = Seed;
    // The bytes of the batch, line breaks included; 0 means that no words were left.
    return At;
}

size_t TWordText::ReadWords(char* Out, size_t Size) {
    if (!FRanged) // the last batch may hold words past the last one: drawn, never read
        Size = static_cast<size_t>(std::min<uint64_t>(Size, FTotal - FOut));
    // What is left of the batch drawn last, whole batches straight to Out, then part of one.
    size_t Done = std::min(Size, FBatch.size() - FBatchAt);
    if (Done > 0)
        std::memcpy(Out, FBatch.data() + FBatchAt, Done);
    FBatchAt += Done;
    const TWordsKernels Kernels = WordsKernels(FPath);
    // Draws one batch into FBatch and hands out its beginning; FBatchAt marks where the next read
    // goes on. The batch must hold at least the Size - Done bytes still wanted.
    const auto Part = [&](size_t Batch, const auto& Draw) {
        FBatch.resize(Batch);
        Draw(FBatch.data());
        FBatchAt = Size - Done;
        std::memcpy(Out + Done, FBatch.data(), FBatchAt);
        Done = Size;
    };
    if (!FRanged) {
        const size_t Batch = FWide * (static_cast<size_t>(FLengths.Min) + 1);
        // Run points at FWordLanes itself, so each call of the kernel leaves the lanes ready for
        // the next batch.
        const TWordsRun Run{FWordLanes.data(), static_cast<uint32_t>(FLengths.Min), FWordsA,
                            FWordsC};
        if (const size_t Batches = (Size - Done) / Batch; Batches > 0) {
            Kernels.Single(FT, Run, Batches, Out + Done);
            Done += Batches * Batch;
        }
        if (Done < Size)
            Part(Batch, [&](char* Into) { Kernels.Single(FT, Run, 1, Into); });
        FOut += Done;
        return Done;
    }
    while (Done < Size) {
        TWordsBatch Batches[8];
        size_t Count = 0, Bytes = 0, Over = 0;
        while (Count < std::size(Batches)) {
            TWordsBatch& B = Batches[Count];
            const size_t Need = PlanBatch(B);
            if (Need == 0)
                break;
            // The batch is planned already and FPlanSeed has moved past it, so it cannot be put
            // back. It is drawn through FBatch below, even if not a byte of it fits now.
            if (Need > Size - Done - Bytes) {
                Over = Need;
                break;
            }
            // PlanBatch counts places from the start of its own batch; here they are moved behind
            // the batches before it. One that does not fit keeps its own count, as it is drawn at
            // the start of FBatch.
            for (size_t K = 0; K < FWide; ++K)
                B.At[K] += Bytes;
            Bytes += Need;
            ++Count;
        }
        if (Count > 0)
            Kernels.Ranged(FT, Batches, Count, Out + Done);
        Done += Bytes;
        if (Over > 0)
            Part(Over, [&](char* Into) { Kernels.Ranged(FT, &Batches[Count], 1, Into); });
        else if (Count < std::size(Batches))
            break; // every word read
    }
    FOut += Done;
    return Done;
}

size_t TWordText::Read(char* Out, size_t Size) {
    if (FWide != 0)
        return ReadWords(Out, Size);
    if (!FRanged)
        return ReadFlat(Out, Size);
    size_t Done = 0;
    // Whole groups straight into Out, a batch at a time.
    constexpr size_t Batch = 32;
    uint64_t Masks[Batch];
    while (Size - Done >= 64) {
        size_t Groups = std::min(Batch, (Size - Done) / 64);
        if (FRanged) {
            // Plans far enough to know whether the text ends within these groups. Once the last
            // word is planned, only groups that lie wholly before its end are drawn here, and the
            // loop below does the rest.
            Planned(FOut + 64 * Groups);
            if (FPlannedWords == FCount)
                Groups = std::min<size_t>(Groups, static_cast<size_t>((FPlannedEnd - FOut) / 64));
            if (Groups == 0)
                break;
        }
        const uint64_t Line = static_cast<uint64_t>(FLengths.Min) + 1;
        for (size_t G = 0; G < Groups; ++G) {
            Masks[G] = Newlines(FOut + 64 * G);
            if (!FRanged && (FPhase += FAdvance) >= Line)
                FPhase -= Line;
        }
        // The kernel works on a copy of the carried state, which has to be written back before the
        // next groups or before Group goes on from it.
        TRun Run{FBase, FPrevNewline, FPrevTake, FPrevAlso};
        RunKernel(FPath)(FT, Run, Masks, Groups, FRanged, Out + Done);
        FBase = Run.Base;
        FPrevNewline = Run.PrevNewline;
        FPrevTake = Run.PrevTake;
        FPrevAlso = Run.PrevAlso;
        FOut += 64 * Groups;
        Done += 64 * Groups;
    }
    while (Done < Size) {
        if (FRanged) {
            Planned(FOut + 64);
            if (FOut >= FPlannedEnd)
                break; // every word read
        }
        size_t Want = std::min<size_t>(64, Size - Done);
        if (FRanged && FPlannedWords == FCount) // never past the last word's line
            Want = static_cast<size_t>(std::min<uint64_t>(Want, FPlannedEnd - FOut));
        char Piece[64];
        // Group writes 64 bytes even for a shorter Want, so it draws into Piece and not into Out,
        // which may have less room.
        Group(Piece, Want);
        std::memcpy(Out + Done, Piece, Want);
        Done += Want;
    }
    return Done;
}

// ---- Code page 1251 to UTF-8 -----------------------------------------------------------

namespace {

struct TUtf8Of {
    char Bytes[4];
    uint32_t Length;
};

const TUtf8Of* Utf8Forms() {
    // Built once, at the first use. The table begins as zeros, so the bytes behind a short form
    // are zero, and a form must not exceed the 4 bytes kept for it.
    static const auto Forms = [] {
        std::array<TUtf8Of, 256> Table{};
        for (unsigned B = 0; B < 256; ++B) {
            const std::string Form = platform::Cp1251ToUtf8(std::string(1, static_cast<char>(B)));
            std::memcpy(Table[B].Bytes, Form.data(), Form.size());
            Table[B].Length = static_cast<uint32_t>(Form.size());
        }
        return Table;
    }();
    return Forms.data();
}

} // namespace

size_t lanes::Utf8Portable(const unsigned char* In, size_t Size, char* Out) {
    const TUtf8Of* Forms = Utf8Forms();
    char* At = Out;
    for (size_t I = 0; I < Size; ++I) {
        const TUtf8Of& F = Forms[In[I]];
        // Four bytes are copied whatever the form's length, and At moves on by the length, so the
        // next form overwrites the surplus. After a last character of one byte, 3 bytes behind the
        // result are touched; 4 bytes of room for each input byte are enough.
        std::memcpy(At, F.Bytes, 4); // Out has room to spare
        At += F.Length;
    }
    return static_cast<size_t>(At - Out);
}

size_t Cp1251ToUtf8Lanes(std::string_view Text, char* Out, TSimdPath Path) {
    const auto* In = reinterpret_cast<const unsigned char*>(Text.data());
#ifdef TARABAR_X86_LANES
    // Path comes from the caller here and not from an engine, so it is checked again; one the
    // processor does not run ends in the portable conversion.
    if (Path == TSimdPath::Avx512 && SimdPathRuns(Path))
        return Utf8Avx512(In, Text.size(), Out);
    if (Path == TSimdPath::Avx2 && SimdPathRuns(Path))
        return Utf8Avx2(In, Text.size(), Out);
#else
    (void)Path;
#endif
    return Utf8Portable(In, Text.size(), Out);
}

} // namespace tarabar
