// The lanes against the simple engine: the letter-by-letter TWordStream, itself checked
// against the rule as stated (UWordGeneratorTest.cpp), on every instruction set this
// processor runs.
#include "generator/UWordEngine.h"
#include "generator/UWordBlocks.h"
#include "generator/WordLanes.h"

#include "platform/os/Clock.h"
#include "platform/os/CodePage1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace tarabar;

namespace {

std::vector<TSimdPath> PathsHere() {
    std::vector<TSimdPath> Paths;
    for (const TSimdPath P : {TSimdPath::Portable, TSimdPath::Avx2, TSimdPath::Avx512})
        if (SimdPathRuns(P))
            Paths.push_back(P);
    return Paths;
}

// The text of the simple engine: each word and "\n", and the source after it.
std::string SimpleText(const TWordGenerator& G, TLengthRange Lengths, uint32_t Seed, uint64_t Count,
                       uint32_t& SeedAfter) {
    const uint32_t Saved = RandomSeed;
    RandomSeed = Seed;
    TWordStream Stream(G, Lengths, TDrawSource::Seeded);
    std::string Text;
    std::string Piece(1 << 16, '\0');
    for (uint64_t W = 0; W < Count; ++W) {
        Stream.BeginWord();
        while (Stream.LettersLeft() > 0)
            Text.append(Piece.data(), Stream.NextLetters(Piece.data(), Piece.size()));
        Text += '\n';
    }
    SeedAfter = RandomSeed;
    RandomSeed = Saved;
    return Text;
}

// The engine's text, read in pieces of the sizes given in turn (cut anywhere, mid-word too).
std::string LaneText(const TWordEngine& E, TLengthRange Lengths, uint32_t Seed, uint64_t Count,
                     const std::vector<size_t>& Pieces, uint32_t& SeedAfter) {
    TWordText Text(E, Lengths, Seed, Count);
    std::string Result;
    std::string Piece;
    for (size_t I = 0;; ++I) {
        Piece.resize(Pieces[I % Pieces.size()]);
        const size_t Got = Text.Read(Piece.data(), Piece.size());
        Result.append(Piece, 0, Got);
        if (Got < Piece.size())
            break;
    }
    EXPECT_EQ(Text.Read(Piece.data(), Piece.size()), 0u);
    SeedAfter = Text.SeedAfter();
    return Result;
}

TWordGenerator Table(const std::string& Bytes) {
    TWordGenerator G;
    EXPECT_EQ(G.LoadSyllableText(Bytes), TTableResult::Success);
    return G;
}

// Lines of syllables made of a first letter from First and a second from Second, walking
// both: Lines lines of Fields[I % size] fields each.
TWordGenerator Generated(size_t Lines, const std::vector<size_t>& Fields, std::string_view First,
                         std::string_view Second) {
    std::string Bytes;
    size_t N = 0;
    for (size_t L = 0; L < Lines; ++L, Bytes += '\n')
        for (size_t F = 0; F < Fields[L % Fields.size()]; ++F, ++N) {
            if (F > 0)
                Bytes += ' ';
            Bytes += First[N % First.size()];
            Bytes += Second[(N / First.size() + N) % Second.size()];
        }
    return Table(Bytes);
}

class Lanes : public ::testing::TestWithParam<TSimdPath> {};

// Equal texts, or where they part (texts of megabytes would drown the report).
::testing::AssertionResult SameText(const std::string& Got, const std::string& Expected) {
    if (Got == Expected)
        return ::testing::AssertionSuccess();
    size_t At = 0;
    while (At < Got.size() && At < Expected.size() && Got[At] == Expected[At])
        ++At;
    const size_t From = At < 20 ? 0 : At - 20;
    return ::testing::AssertionFailure()
           << "sizes " << Got.size() << " and " << Expected.size() << ", first difference at " << At
           << ": got \"" << ::testing::PrintToString(Got.substr(From, 40)) << "\", expected \""
           << ::testing::PrintToString(Expected.substr(From, 40)) << "\"";
}

} // namespace

// The rule settled 64 letters at once equals the rule letter by letter.
TEST(Lanes, TakeBitsFollowTheRuleLetterByLetter) {
    std::mt19937_64 Random(27);
    for (int Case = 0; Case < 20000; ++Case) {
        const uint64_t Also = Random() & Random();
        const uint64_t Starts = Case % 3 ? Random() & Random() & Random() : 0;
        const bool Take0 = Case & 1 || Starts & 1;
        uint64_t Expected = 0;
        bool Take = Take0;
        for (unsigned J = 0; J < 64; ++J) {
            if (J > 0)
                Take = (Starts >> J & 1) || (Also >> (J - 1) & 1) || !Take;
            Expected |= uint64_t{Take} << J;
        }
        ASSERT_EQ(lanes::TakeBits(Also, Starts, Take0), Expected) << Also << " " << Starts;
    }
}

TEST(Lanes, JumpSeedEqualsSteps) {
    for (const uint32_t Seed : {0u, 1u, 0x80000000u, 0xFFFFFFFFu}) {
        uint32_t Stepped = Seed;
        for (uint64_t Steps = 0; Steps < 300; ++Steps) {
            ASSERT_EQ(JumpSeed(Seed, Steps), Stepped) << Seed << " " << Steps;
            Stepped = Stepped * 134775813u + 1u;
        }
        EXPECT_EQ(JumpSeed(Seed, uint64_t{1} << 32), Seed); // the period
    }
}

TEST_P(Lanes, WordsEqualTheSimpleEngine) {
    TWordGenerator Shipped;
    ASSERT_EQ(Shipped.LoadSyllableTable(TARABAR_DEFAULT_TABLE), TTableResult::Success);
    const struct {
        const char* Name;
        TWordGenerator G;
    } Tables[] = {
        {"shipped", Shipped},
        {"one syllable", Table("xy")},
        // a, b and c are first and second letters both: the rule restarts inside words.
        {"first letters also second", Table("ab ba\nbb aa ca cc\nac\nxa")},
        // The shipped table's lines each begin their syllables with one letter; these not.
        {"first letters differ in a line", Table("ba da\nke ko mu\nti")},
        {"Cyrillic with yo",
         Table("\xE1\xE0 \xE1\xB8\n\xB8\xE5 \xA8\xEE\n\xE6\xE8 \xB8\xB8 \xF9\xFF")},
        // Past what the lanes keep in registers or byte tables: more than 32 lines, more
        // than 256 syllables, a line of more than 255 fields; with first letters that are
        // never second letters and with some that are.
        {"40 lines", Generated(40, {3, 1, 7}, "bcdfgklmnp", "aeiou")},
        {"40 lines, first letters also second", Generated(40, {2, 5}, "abcde", "aeiou")},
        {"a line of 300 fields",
         Generated(3, {300, 2}, "\xE1\xE2\xE3\xE4\xE6\xE7", "\xE0\xE5\xB8")},
    };
    struct Case {
        TLengthRange Lengths;
        uint64_t Count;
    };
    // Whole words side by side take words of up to 4096 letters, of one length or a range,
    // when the count fills a batch (4 words, or 16 on AVX2); the rest, and AVX-512, letters
    // in a row.
    const Case Cases[] = {
        {{2, 2}, 0},        {{2, 2}, 1},        {{1, 1}, 37},
        {{8, 8}, 1000},     {{8, 8}, 15},       {{8, 8}, 16},
        {{3, 3}, 777},      {{31, 31}, 100},    {{63, 63}, 50},
        {{64, 64}, 50},     {{65, 65}, 49},     {{200, 200}, 33},
        {{4096, 4096}, 17}, {{4097, 4097}, 17}, {{200'001, 200'001}, 2},
        {{2, 3}, 1000},     {{6, 10}, 1000},    {{2, 200}, 300},
        {{1, 4}, 100},      {{2, 5}, 3},        {{4090, 4096}, 17},
        {{1000, 9000}, 3},
    };
    const uint32_t Seeds[] = {0, 1, 0x80000000u, 0xFFFFFFFFu, platform::UtcMillisecondsOfDay()};
    const std::vector<size_t> Pieces[] = {{1 << 20}, {64}, {1, 63, 64, 65, 7, 4096}};
    for (const auto& T : Tables) {
        const TWordEngine E(T.G, GetParam());
        ASSERT_EQ(E.Path(), GetParam());
        for (const Case& C : Cases)
            for (const uint32_t Seed : Seeds) {
                SCOPED_TRACE(std::string(T.Name) + ", " + std::to_string(C.Lengths.Min) + "-" +
                             std::to_string(C.Lengths.Max) + " x " + std::to_string(C.Count) +
                             ", seed " + std::to_string(Seed));
                uint32_t Expected = 0;
                const std::string Simple = SimpleText(T.G, C.Lengths, Seed, C.Count, Expected);
                const auto& P = Pieces[(Seed + C.Count) % 3];
                uint32_t After = 0;
                ASSERT_TRUE(SameText(LaneText(E, C.Lengths, Seed, C.Count, P, After), Simple));
                EXPECT_EQ(After, Expected);
            }
    }
}

// A few million words, and blocks that end mid-word, on the shipped table.
TEST_P(Lanes, MillionsOfWordsInBlocksThatEndMidWord) {
    TWordGenerator G;
    ASSERT_EQ(G.LoadSyllableTable(TARABAR_DEFAULT_TABLE), TTableResult::Success);
    const TWordEngine E(G, GetParam());
    for (const TLengthRange Lengths : {TLengthRange{8, 8}, TLengthRange{6, 10}}) {
        uint32_t Expected = 0;
        const std::string Simple = SimpleText(G, Lengths, 12345, 2'000'003, Expected);
        uint32_t After = 0;
        EXPECT_TRUE(
            SameText(LaneText(E, Lengths, 12345, 2'000'003, {100'003, 65'536}, After), Simple))
            << Lengths.Min << "-" << Lengths.Max;
        EXPECT_EQ(After, Expected);
    }
}

TEST_P(Lanes, Utf8EqualsTheCodePageTable) {
    std::string Text;
    for (int Round = 0; Round < 3; ++Round)
        for (int B = 0; B < 256; ++B)
            Text += static_cast<char>((B * (Round * 2 + 1) + Round) & 0xFF);
    // Long stretches the lanes encode themselves: ASCII, А..я, Ё and ё.
    for (int B = 0; B < 2000; ++B)
        Text += static_cast<char>(B % 7 == 0 ? '\n' : B % 11 == 0 ? 0xB8 : 0xC0 + B % 64);
    for (size_t Cut : {size_t{0}, size_t{1}, size_t{31}, size_t{33}, Text.size()}) {
        const std::string_view Part = std::string_view(Text).substr(Cut);
        std::string Out(Utf8Room(Part.size()), '\0');
        Out.resize(Cp1251ToUtf8Lanes(Part, Out.data(), GetParam()));
        EXPECT_TRUE(SameText(Out, platform::Cp1251ToUtf8(Part))) << "from " << Cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Lanes, ::testing::ValuesIn(PathsHere()),
                         [](const auto& Info) { return SimdPathName(Info.param); });

// Blocks made on several threads at once come out in order: the text of one thread, byte
// for byte, and the source after the words written, also when the writer stops early.
TEST(Blocks, SeveralThreadsWriteTheTextOfOne) {
    TWordGenerator G;
    ASSERT_EQ(G.LoadSyllableTable(TARABAR_DEFAULT_TABLE), TTableResult::Success);
    const TWordEngine E(G);
    for (const TLengthRange Lengths : {TLengthRange{8, 8}, TLengthRange{6, 10}}) {
        const uint64_t Count = 400'003;
        uint32_t Expected = 0;
        const std::string One = LaneText(E, Lengths, 31337, Count, {1 << 20}, Expected);
        for (const unsigned Threads : {1u, 3u, 4u})
            for (const bool Utf8 : {false, true}) {
                SCOPED_TRACE(std::to_string(Lengths.Max) + ", " + std::to_string(Threads) +
                             " threads" + (Utf8 ? ", UTF-8" : ""));
                std::string Text;
                size_t Blocks = 0;
                const TBlocksWritten All = WriteWordBlocks(
                    E, Lengths, 31337, Count, {Utf8, Threads}, [&](std::string_view Block) {
                        EXPECT_EQ(Block.back(), '\n');
                        Text += Block;
                        ++Blocks;
                        return true;
                    });
                EXPECT_TRUE(All.Complete);
                EXPECT_EQ(All.SeedAfter, Expected);
                EXPECT_GT(Blocks, 4u);
                EXPECT_TRUE(SameText(Text, Utf8 ? platform::Cp1251ToUtf8(One) : One));

                // Stopped after the third block: the source after its words.
                std::string Three;
                size_t Seen = 0;
                const TBlocksWritten Part = WriteWordBlocks(
                    E, Lengths, 31337, Count, {false, Threads}, [&](std::string_view Block) {
                        if (++Seen == 4)
                            return false;
                        Three += Block;
                        return true;
                    });
                EXPECT_FALSE(Part.Complete);
                const auto Words =
                    static_cast<uint64_t>(std::count(Three.begin(), Three.end(), '\n'));
                EXPECT_EQ(Part.SeedAfter, SkipWords(Lengths, 31337, Words));
                EXPECT_EQ(One.substr(0, Three.size()), Three);
            }
    }
}
