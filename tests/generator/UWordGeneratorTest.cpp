#include "generator/UWordGenerator.h"
#include "tests/generator/WordRule.h"

#include "platform/os/CodePage1251.h"
#include "tests/support/Capabilities.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace tarabar;

namespace {

// The random source is process-wide: every test starts from a known seed and leaves it so.
class Generator : public ::testing::Test {
protected:
    void SetUp() override { RandomSeed = 12345; }
    void TearDown() override { RandomSeed = 0; }

    TWordGenerator Load(std::string_view Bytes) {
        TWordGenerator G;
        EXPECT_EQ(G.LoadSyllableText(Bytes), TTableResult::Success);
        return G;
    }

    static std::vector<std::string> Words(const TWordGenerator& G, int32_t Length, int32_t Count) {
        std::vector<std::string> Result;
        G.GenerateWords(Length, Count, [&](std::string_view Word) { Result.emplace_back(Word); });
        return Result;
    }
};

// The rule as stated, letter by letter through FieldCount and GetField, with nothing
// precomputed: the fast generator must draw and choose exactly like this.
std::vector<std::string> ReferenceWords(const TWordGenerator& G, int32_t Length, int32_t Count) {
    const auto& Lines = G.SyllableLines();
    std::vector<std::string> Result;
    for (int32_t W = 0; W < Count; ++W) {
        std::string Word;
        for (int32_t L = 0; L < Length; ++L) {
            const std::string& Line = Lines.at(RandomBelow(static_cast<int32_t>(Lines.size())));
            const int32_t K = RandomBelow(FieldCount(Line, " "));
            const std::string Syllable = GetField(Line, " ", K + 1);
            const bool First =
                Word.empty() || G.SecondLetters()[static_cast<unsigned char>(Word.back())];
            Word += First ? Syllable[0] : Syllable[1];
        }
        Word[0] = static_cast<char>(platform::UpperCase1251(static_cast<unsigned char>(Word[0])));
        Result.push_back(Word);
    }
    return Result;
}

} // namespace

TEST(Fields, CountAndGet) {
    struct Case {
        std::string_view Text;
        int32_t Count;
        int32_t N;
        std::string_view Field;
    };
    const Case Cases[] = {
        {"", 1, 1, ""},         {"ab", 1, 1, "ab"},        {"ab", 1, 5, "ab"},
        {"ab cd", 2, 0, "ab"},  {"ab cd", 2, -7, "ab"},    {"ab cd", 2, 2, "cd"},
        {"ab cd", 2, 3, "cd"},  {"ab  cd", 3, 2, ""},      {"ab  cd", 3, 3, "cd"},
        {" ab", 2, 1, ""},      {"ab ", 2, 2, ""},         {"ab cd ef", 3, 2, "cd"},
        {"a\tb", 1, 1, "a\tb"}, {"ab cd ef", 3, 99, "ef"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE('"' + std::string(C.Text) + "\" N=" + std::to_string(C.N));
        EXPECT_EQ(FieldCount(C.Text, " "), C.Count);
        EXPECT_EQ(GetField(C.Text, " ", C.N), C.Field);
    }
    // A longer separator: each search starts just behind the previous occurrence.
    EXPECT_EQ(FieldCount("a---b", "--"), 2);
    EXPECT_EQ(GetField("a---b", "--", 2), "-b");
}

TEST(Random, AdvancesFirstThenScales) {
    struct Case {
        uint32_t Seed;
        int32_t N;
        uint32_t NewSeed;
        int32_t Result;
    };
    const Case Cases[] = {
        {0, 100, 1, 0},
        {1, 100, 134775814u, 3}, // 100 * 134775814 = 13'477'581'400, upper 32 bits: 3
        {1, 0, 134775814u, 0},   // N = 0 still moves the source
        {0xFFFFFFFFu, 1, 4160191484u, 0},
        {1, 0x7FFFFFFF, 134775814u, 67387906}, // (2^31 - 1) * 134775814 >> 32
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE("seed " + std::to_string(C.Seed) + " N " + std::to_string(C.N));
        RandomSeed = C.Seed;
        EXPECT_EQ(RandomBelow(C.N), C.Result);
        EXPECT_EQ(RandomSeed, C.NewSeed);
    }
    RandomSeed = 0;
}

// Milliseconds since midnight UTC, straight from the clock that counts UTC.
uint32_t UtcMsOfDayNow() {
    using namespace std::chrono;
    const auto Ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(Ms % 86'400'000);
}

// The process's time zone for the life of the object.
class TimeZone {
public:
    explicit TimeZone(const char* Zone) {
        if (const char* Old = std::getenv("TZ"))
            FOld = Old;
        Set(Zone);
    }
    ~TimeZone() { Set(FOld ? FOld->c_str() : nullptr); }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    static void Set(const char* Zone) {
#ifdef _WIN32
        ::_putenv(("TZ=" + std::string(Zone ? Zone : "")).c_str()); // "TZ=" removes it
        ::_tzset();
#else
        if (Zone)
            ::setenv("TZ", Zone, 1);
        else
            ::unsetenv("TZ");
        ::tzset();
#endif
    }
    std::optional<std::string> FOld;
};

// Run 14 hours east of UTC, so that a seed taken from the local time of day would lie
// far outside the window.
TEST(Random, SeedComesFromTheUtcTimeOfDay) {
    TARABAR_SKIP_IN_WEBASSEMBLY("the time zone is the JavaScript engine's, not TZ");
    const TimeZone FarEast("XYZ-14");
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    std::tm Utc{};
#ifdef _WIN32
    ::localtime_s(&Local, &Now);
    ::gmtime_s(&Utc, &Now);
#else
    ::localtime_r(&Now, &Local);
    ::gmtime_r(&Now, &Utc);
#endif
    ASSERT_EQ((Local.tm_hour - Utc.tm_hour + 24) % 24, 14) << "the time zone did not change";

    const uint32_t Before = UtcMsOfDayNow();
    SeedRandom();
    const uint32_t After = UtcMsOfDayNow();
    EXPECT_LT(RandomSeed, 86'400'000u);
    if (Before <= After) { // not across midnight
        EXPECT_GE(RandomSeed, Before);
        EXPECT_LE(RandomSeed, After);
    }
    RandomSeed = 0;
}

TEST(Table, ResultTexts) {
    EXPECT_EQ(platform::Cp1251ToUtf8(TableResultText(TTableResult::TableCheckFailed)),
              "Неправильный файл 'table.txt'.\r\n"
              "Он должен состоять из слогов по 2 буквы. Без этого работать не могу.");
    EXPECT_EQ(platform::Cp1251ToUtf8(TableResultText(TTableResult::TableLoadFailed)),
              "Не могу загрузить 'table.txt'.\r\nКуда дел? И какой мне смысл запускаться?");
    EXPECT_EQ(TableResultText(TTableResult::Success), "");
}

TEST(Table, LinesFieldsAndSecondLetters) {
    using L = std::vector<std::string>;
    struct Case {
        const char* Name;
        std::string Bytes;
        TTableResult Result;
        L Lines; // on success
    };
    const auto OK = TTableResult::Success;
    const auto Bad = TTableResult::TableCheckFailed;
    const Case Cases[] = {
        {"zero bytes", "", OK, {}},
        {"CR LF", "ab cd\r\nef", OK, {"ab cd", "ef"}},
        {"lone CR", "ab\rcd", OK, {"ab", "cd"}},
        {"lone LF", "ab\ncd", OK, {"ab", "cd"}},
        {"final break", "ab\r\ncd\r\n", OK, {"ab", "cd"}},
        {"final lone CR", "ab\r", OK, {"ab"}},
        {"NUL ends the text", std::string("ab\ncd\0 x\n\n", 10), OK, {"ab", "cd"}},
        {"NUL first", std::string("\0ab", 3), OK, {}},
        {"tab is a letter", "a\t \tb", OK, {"a\t \tb"}},
        {"empty line inside", "ab\n\ncd", Bad, {}},
        {"empty line at end", "ab\n\n", Bad, {}},
        {"LF then CR is two breaks", "ab\n\rcd", Bad, {}},
        {"only a break", "\r\n", Bad, {}},
        {"two spaces", "ab  cd", Bad, {}},
        {"leading space", " ab", Bad, {}},
        {"trailing space", "ab ", Bad, {}},
        {"one byte", "ab c", Bad, {}},
        {"three bytes", "abc", Bad, {}},
        {"UTF-8 Cyrillic", "ба бо", Bad, {}},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF"
         "ab",
         Bad,
         {}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TWordGenerator G;
        EXPECT_EQ(G.LoadSyllableText(C.Bytes), C.Result);
        EXPECT_EQ(G.SyllableLines(), C.Result == OK ? C.Lines : L{});
    }

    TWordGenerator G;
    ASSERT_EQ(G.LoadSyllableText("ab cd\nef\n\xE0\xB8"), OK);
    std::set<int> Second;
    for (int B = 0; B < 256; ++B)
        if (G.SecondLetters()[static_cast<size_t>(B)])
            Second.insert(B);
    EXPECT_EQ(Second, (std::set<int>{'b', 'd', 'f', 0xB8}));
}

TEST(Table, FailedLoadKeepsThePreviousState) {
    TWordGenerator G;
    ASSERT_EQ(G.LoadSyllableText("ab cd"), TTableResult::Success);
    EXPECT_EQ(G.LoadSyllableText("xy\nz"), TTableResult::TableCheckFailed);
    EXPECT_EQ(G.SyllableLines(), std::vector<std::string>{"ab cd"});
    EXPECT_FALSE(G.SecondLetters()['y']);
    EXPECT_EQ(G.LoadSyllableTable("/nonexistent/table.txt"), TTableResult::TableLoadFailed);
    EXPECT_EQ(G.SyllableLines(), std::vector<std::string>{"ab cd"});
}

class TableFile : public ::testing::Test {
protected:
    testing_support::TempFolder Dir;
    fs::path Write(const std::string& Bytes) {
        testing_support::WriteAll(Dir / "table.txt", Bytes);
        return Dir / "table.txt";
    }
};

TEST_F(TableFile, ReadsTheBytesOfTheFile) {
    TWordGenerator G;
    EXPECT_EQ(G.LoadSyllableTable(Write("ab cd\r\nef\r\n").string()), TTableResult::Success);
    EXPECT_EQ(G.SyllableLines(), (std::vector<std::string>{"ab cd", "ef"}));
    EXPECT_EQ(G.LoadSyllableTable(Write("ab\r\nc").string()), TTableResult::TableCheckFailed);
    EXPECT_EQ(G.LoadSyllableTable(Write("").string()), TTableResult::Success);
    EXPECT_TRUE(G.SyllableLines().empty());
}

TEST_F(TableFile, MissingFolderOrUnreadableFailsToLoad) {
    TWordGenerator G;
    EXPECT_EQ(G.LoadSyllableTable((Dir / "missing.txt").string()), TTableResult::TableLoadFailed);
    EXPECT_EQ(G.LoadSyllableTable(Dir.Path().string()), TTableResult::TableLoadFailed);

#ifdef _WIN32
    GTEST_SKIP() << "no permission bits on Windows; TableFaults.HeldWithout"
                    "SharingFailsToLoad makes a table unreadable there";
#endif
    const fs::path P = Write("ab");
    fs::permissions(P, fs::perms::none);
    if (std::ifstream(P).is_open())
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_EQ(G.LoadSyllableTable(P.string()), TTableResult::TableLoadFailed);
}

TEST_F(Generator, OneFieldAlternatesAsXyxy) {
    const TWordGenerator G = Load("xy");
    for (uint32_t Seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
        RandomSeed = Seed;
        EXPECT_EQ(Words(G, 4, 1), std::vector<std::string>{"Xyxy"}) << "seed " << Seed;
    }
}

TEST_F(Generator, OnlyTheFirstByteIsUpperCasedByCodePage1251) {
    struct Case {
        const char* Name;
        std::string Table;
        std::string Word; // length 4
    };
    const Case Cases[] = {
        {"small io", "\xB8\xE0", "\xA8\xE0\xB8\xE0"},
        {"letters after the first keep their case", "\xB8\xB8", "\xA8\xB8\xB8\xB8"},
        {"Cyrillic a", "\xE0\xE1", "\xC0\xE1\xE0\xE1"},
        {"digit unchanged", "1a", "1a1a"},
        {"punctuation unchanged", "-a", "-a-a"},
        {"capital unchanged", "Ab", "AbAb"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Words(Load(C.Table), 4, 1), std::vector<std::string>{C.Word}) << C.Name;
}

TEST_F(Generator, DrawsLineThenFieldExactlyAsTheRuleSays) {
    // Lines of different field counts, letters that are first and second, a tab letter.
    const TWordGenerator G = Load("ba be bi\nka\r\nak ok uk ik ek\ny\t\n\xE0\xE1 \xB8\xE5");
    for (uint32_t Seed : {0u, 7u, 99999u, 0x80000000u, 0xFFFFFFFFu}) {
        for (int32_t Length : {2, 3, 8, 17}) {
            SCOPED_TRACE("seed " + std::to_string(Seed) + " length " + std::to_string(Length));
            RandomSeed = Seed;
            const auto Expected = ReferenceWords(G, Length, 25);
            const uint32_t SeedAfterReference = RandomSeed;
            RandomSeed = Seed;
            EXPECT_EQ(Words(G, Length, 25), Expected);
            EXPECT_EQ(RandomSeed, SeedAfterReference);
        }
    }
}

TEST_F(Generator, TwoDrawsPerLetterAndNoneForZeroWords) {
    const TWordGenerator G = Load("ab cd\nef");
    struct Case {
        int32_t Length, Count;
    };
    for (const Case C : {Case{2, 1}, Case{8, 20}, Case{5, 0}, Case{13, 3}}) {
        SCOPED_TRACE(std::to_string(C.Length) + " x " + std::to_string(C.Count));
        RandomSeed = 4242;
        for (int32_t I = 0; I < 2 * C.Length * C.Count; ++I)
            RandomBelow(1);
        const uint32_t Expected = RandomSeed;
        RandomSeed = 4242;
        EXPECT_EQ(Words(G, C.Length, C.Count).size(), static_cast<size_t>(C.Count));
        EXPECT_EQ(RandomSeed, Expected);
    }
}

TEST_F(Generator, SameSeedSameWordsAndPressesContinueOneSequence) {
    const TWordGenerator G = Load("ba be bi\nka ko\nta");
    RandomSeed = 777;
    const auto First = Words(G, 8, 20);
    const auto Second = Words(G, 8, 20);
    RandomSeed = 777;
    EXPECT_EQ(Words(G, 8, 20), First);
    EXPECT_EQ(Words(G, 8, 20), Second);
    EXPECT_NE(First, Second);

    std::string Memo;
    RandomSeed = 777;
    G.GenerateWords(8, 2, Memo);
    EXPECT_EQ(Memo, First[0] + "\n" + First[1] + "\n");
}

TEST_F(Generator, EmptyTableFailsAtTheFirstLetterWithTheListError) {
    const TWordGenerator G = Load("");
    std::vector<std::string> Out;
    try {
        G.GenerateWords(8, 20, [&](std::string_view W) { Out.emplace_back(W); });
        FAIL() << "no error";
    } catch (const EListError& E) {
        EXPECT_STREQ(E.what(), "List index out of bounds (0)");
        EXPECT_EQ(E.Index(), 0);
    }
    EXPECT_TRUE(Out.empty());
    EXPECT_EQ(RandomSeed, 12345u * 134775813u + 1u); // the line draw only

    RandomSeed = 12345;
    EXPECT_NO_THROW(G.GenerateWords(8, 0, [](std::string_view) {}));
    EXPECT_EQ(RandomSeed, 12345u);
}

// The shipped table makes pronounceable words: consonants and vowels alternate, so no
// word of 8 letters holds three consonants or three vowels in a row.
TEST_F(Generator, DefaultTableNeverPutsThreeConsonantsOrVowelsInARow) {
    TWordGenerator G;
    ASSERT_EQ(G.LoadSyllableTable(TARABAR_DEFAULT_TABLE), TTableResult::Success);
    const std::string Vowels = platform::Utf8ToCp1251("аеёиоуыэюяАЕЁИОУЫЭЮЯ");
    RandomSeed = 2024;
    int Triples = 0;
    for (const std::string& Word : Words(G, 8, 10'000)) {
        for (size_t I = 0; I + 2 < Word.size(); ++I) {
            const auto IsVowel = [&](size_t J) {
                return Vowels.find(Word[J]) != std::string::npos;
            };
            if (IsVowel(I) == IsVowel(I + 1) && IsVowel(I + 1) == IsVowel(I + 2)) {
                ++Triples;
                ADD_FAILURE() << platform::Cp1251ToUtf8(Word);
                break;
            }
        }
    }
    EXPECT_EQ(Triples, 0) << Triples << " of 10000 words";
}

// ---- Words one after another, in pieces -------------------------------------------------

namespace {

// Draws Count words from Stream, each in pieces of at most Piece letters.
std::vector<std::string> StreamWords(TWordStream& Stream, int32_t Count, size_t Piece) {
    std::vector<std::string> Result;
    std::string Buffer(Piece, '\0');
    for (int32_t W = 0; W < Count; ++W) {
        const auto Length = static_cast<size_t>(Stream.BeginWord());
        std::string Word;
        while (Stream.LettersLeft() > 0)
            Word.append(Buffer.data(), Stream.NextLetters(Buffer.data(), Buffer.size()));
        EXPECT_EQ(Word.size(), Length);
        EXPECT_EQ(Stream.NextLetters(Buffer.data(), Buffer.size()), 0u);
        Result.push_back(Word);
    }
    return Result;
}

} // namespace

TEST_F(Generator, StreamOfOneLengthDrawsTheSameWordsInPiecesOfAnySize) {
    const TWordGenerator G = Load("ba be bi\nka\r\nak ok uk ik ek\n\xE0\xE1 \xB8\xE5");
    for (const size_t Piece : {size_t{1}, size_t{3}, size_t{64}}) {
        for (const int32_t Length : {2, 7, 150}) {
            RandomSeed = 31337;
            const auto Expected = ReferenceWords(G, Length, 30);
            const uint32_t SeedAfter = RandomSeed;
            RandomSeed = 31337;
            TWordStream Stream(G, {Length, Length}, TDrawSource::Seeded);
            EXPECT_EQ(StreamWords(Stream, 30, Piece), Expected)
                << "piece " << Piece << " length " << Length;
            EXPECT_EQ(RandomSeed, SeedAfter) << "piece " << Piece << " length " << Length;
        }
    }
}

TEST_F(Generator, RangeDrawsEachLengthFromTheSameSourceBeforeItsLetters) {
    const TWordGenerator G = Load("ba be bi\nka ko\nta\nab");
    struct Case {
        int32_t Min, Max;
    };
    for (const Case C : {Case{2, 3}, Case{3, 12}, Case{2, 2'000'000'000}}) {
        for (const uint32_t Seed : {1u, 424242u, 0xFFFFFFFFu}) {
            RandomSeed = Seed;
            std::vector<std::string> Expected;
            for (int W = 0; W < 20; ++W) {
                const int32_t Length = C.Min + RandomBelow(C.Max - C.Min + 1);
                // A word of a billion letters is too long to draw here: its length is the
                // point, and neither side draws its letters.
                Expected.push_back(Length > 1000 ? std::to_string(Length)
                                                 : ReferenceWords(G, Length, 1).front());
            }
            const uint32_t SeedAfter = RandomSeed;

            RandomSeed = Seed;
            TWordStream Stream(G, {C.Min, C.Max}, TDrawSource::Seeded);
            std::vector<std::string> Got;
            for (int W = 0; W < 20; ++W) {
                const int32_t Length = Stream.BeginWord();
                if (Length > 1000) {
                    Got.push_back(std::to_string(Length));
                    continue; // dropped unfinished: its letters are never drawn
                }
                std::string Word(static_cast<size_t>(Length), '\0');
                Stream.NextLetters(Word.data(), Word.size());
                Got.push_back(Word);
            }
            EXPECT_EQ(Got, Expected) << C.Min << "-" << C.Max << " seed " << Seed;
            EXPECT_EQ(RandomSeed, SeedAfter) << C.Min << "-" << C.Max << " seed " << Seed;
        }
    }
}

// Chi-square of the lengths of 60,000 words over the 6 lengths 3..8, against the bound that
// a uniform draw exceeds once in a billion runs (5 degrees of freedom): the seeded source
// with a fixed seed, and the secure one, which differs from run to run.
TEST_F(Generator, RangeLengthsAreUniform) {
    const TWordGenerator G = Load("ba be\nka");
    constexpr int32_t Min = 3, Max = 8, Words = 60'000;
    constexpr double Bound = 50.69;
    for (const TDrawSource Source : {TDrawSource::Seeded, TDrawSource::Secure}) {
        RandomSeed = 2718281;
        TWordStream Stream(G, {Min, Max}, Source);
        int Counts[Max + 1] = {};
        for (int W = 0; W < Words; ++W) {
            const int32_t Length = Stream.BeginWord();
            ASSERT_GE(Length, Min);
            ASSERT_LE(Length, Max);
            ++Counts[Length];
        }
        const double Expected = double{Words} / (Max - Min + 1);
        double ChiSquare = 0;
        for (int32_t L = Min; L <= Max; ++L)
            ChiSquare += (Counts[L] - Expected) * (Counts[L] - Expected) / Expected;
        EXPECT_LT(ChiSquare, Bound) << (Source == TDrawSource::Secure ? "secure" : "seeded");
    }
}

TEST_F(Generator, SecureWordsFollowTheRuleLetterByLetter) {
    const TWordGenerator G = Load("ba be bi\nka ko\nta\nab eb\noo \xE0\xB8");
    const uint32_t SeedBefore = RandomSeed;
    TWordStream Stream(G, {2, 12}, TDrawSource::Secure);
    const std::vector<std::string> Words = StreamWords(Stream, 2000, 5);
    std::set<char> Seen;
    for (const std::string& Word : Words) {
        ASSERT_EQ(tarabar_tests::BreaksTheRule(G, Word), "") << Word;
        Seen.insert(Word.begin() + 1, Word.end());
    }
    // Every letter of the table turns up after the first (each has a chance of at least
    // 1/30 a draw, and there are 12,000 of them).
    std::set<char> All;
    for (const std::string& Line : G.SyllableLines())
        for (const char C : Line)
            if (C != ' ')
                All.insert(C);
    EXPECT_EQ(Seen, All);
    EXPECT_EQ(RandomSeed, SeedBefore); // the seeded source is not touched

    TWordStream Again(G, {2, 12}, TDrawSource::Secure);
    EXPECT_NE(StreamWords(Again, 20, 64),
              std::vector<std::string>(Words.begin(), Words.begin() + 20));
}

TEST_F(Generator, StreamFromAnEmptyTableFailsWithTheListError) {
    const TWordGenerator G = Load("");
    for (const TDrawSource Source : {TDrawSource::Seeded, TDrawSource::Secure}) {
        TWordStream Stream(G, {2, 9}, Source);
        char Letters[16];
        Stream.BeginWord();
        EXPECT_THROW(Stream.NextLetters(Letters, sizeof Letters), EListError);
        EXPECT_EQ(Stream.LettersLeft(), 0u);
    }
}
