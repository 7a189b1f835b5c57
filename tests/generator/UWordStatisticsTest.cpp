#include "generator/UWordStatistics.h"

#include "platform/os/CodePage1251.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace tarabar;

namespace {

TWordGenerator Load(std::string_view Bytes) {
    TWordGenerator G;
    EXPECT_EQ(G.LoadSyllableText(Bytes), TTableResult::Success);
    return G;
}

std::string UpperCased(std::string Word) {
    for (char& C : Word)
        C = static_cast<char>(platform::UpperCase1251(static_cast<unsigned char>(C)));
    return Word;
}

// Every way the draws can go for a word of Length letters, through FieldCount and GetField
// as the rule states it: each line equally likely, then each field of it. Answers each word
// as written with its probability.
std::map<std::string, double> AllWords(const TWordGenerator& G, int32_t Length) {
    std::map<std::string, double> Words;
    const auto& Lines = G.SyllableLines();
    const auto Extend = [&](const auto& Self, const std::string& Word, double P) -> void {
        if (static_cast<int32_t>(Word.size()) == Length) {
            std::string Written = Word;
            Written[0] =
                static_cast<char>(platform::UpperCase1251(static_cast<unsigned char>(Word[0])));
            Words[Written] += P;
            return;
        }
        for (const std::string& Line : Lines) {
            const int32_t Fields = FieldCount(Line, " ");
            for (int32_t K = 1; K <= Fields; ++K) {
                const std::string Syllable = GetField(Line, " ", K);
                const bool First =
                    Word.empty() || G.SecondLetters()[static_cast<unsigned char>(Word.back())];
                Self(Self, Word + (First ? Syllable[0] : Syllable[1]),
                     P / static_cast<double>(Lines.size()) / Fields);
            }
        }
    };
    Extend(Extend, "", 1.0);
    return Words;
}

double Entropy(const std::map<std::string, double>& Words) {
    double H = 0;
    for (const auto& [Word, P] : Words)
        H -= P * std::log2(P);
    return H;
}

// Small tables that reach every branch of the rule: first letters that are also second
// letters, lines of different widths, a syllable in two lines, a first letter whose capital
// is a first letter of the other class ("a" is a second letter, "A" is not), io and IO.
const struct {
    const char* Name;
    const char* Table;
} Tables[] = {
    {"mixed classes and case", "ab ba Ac\nca ab\nbb"},
    {"consonant and vowel", "\xE1\xE0 \xE1\xEE\n\xE2\xE0 \xE2\xF3 \xE2\xE8\n\xE1\xE0"},
    {"every letter a second letter", "ab ba"},
    {"one syllable", "xy"},
    {"io and IO, a tab", "\xB8\xE0 \xA8\t\n\xE0\xB8 \t\xA8"},
};

} // namespace

TEST(WordStatistics, CountsAndEntropyMatchEveryWordEnumerated) {
    for (const auto& T : Tables) {
        SCOPED_TRACE(T.Name);
        const TWordGenerator G = Load(T.Table);
        const TWordCounter Counter(G);
        std::map<int32_t, std::map<std::string, double>> ByLength;
        for (int32_t L = 2; L <= 5; ++L) {
            ByLength[L] = AllWords(G, L);
            const auto& Words = ByLength[L];
            EXPECT_EQ(Counter.Words({L, L}), Words.size()) << "length " << L;
            EXPECT_NEAR(WordEntropyBits(G, {L, L}), Entropy(Words), 1e-9) << "length " << L;

            std::map<std::string, uint64_t> Upper;
            for (const auto& [Word, P] : Words)
                ++Upper[UpperCased(Word)];
            for (const auto& [Word, Count] : Upper)
                EXPECT_EQ(Counter.WordsUpperCasingTo(Word), Count) << Word;
        }
        // A range: each length equally likely, so its words are the lengths' words, each
        // with a share of its length's probability.
        for (const auto& [Min, Max] : {std::pair{2, 4}, std::pair{3, 5}, std::pair{2, 5}}) {
            std::map<std::string, double> Words;
            for (int32_t L = Min; L <= Max; ++L)
                for (const auto& [Word, P] : ByLength[L])
                    Words[Word] += P / (Max - Min + 1);
            EXPECT_EQ(Counter.Words({Min, Max}), Words.size()) << Min << "-" << Max;
            EXPECT_NEAR(WordEntropyBits(G, {Min, Max}), Entropy(Words), 1e-9) << Min << "-" << Max;
        }
    }
}

// The chance of a written word, and of the words an upper-cased one stands for, is the sum
// of the draws that make them; words the table cannot make have none.
TEST(WordStatistics, ChancesMatchEveryWordEnumerated) {
    for (const auto& T : Tables) {
        SCOPED_TRACE(T.Name);
        const TWordGenerator G = Load(T.Table);
        const TWordChances Chances(G);
        for (int32_t L = 1; L <= 5; ++L) {
            std::map<std::string, double> Upper;
            for (const auto& [Word, P] : AllWords(G, L)) {
                EXPECT_NEAR(Chances.OfWritten(Word), P, 1e-12) << Word;
                Upper[UpperCased(Word)] += P;
            }
            for (const auto& [Word, P] : Upper)
                EXPECT_NEAR(Chances.OfUpperCased(Word), P, 1e-12) << Word;
        }
        for (const char* Word : {"", "\xFF", "A\xFF", "\xFF\xFF"}) // no table has it
            EXPECT_EQ(Chances.OfWritten(Word), 0.0) << Word;
    }
}

TEST(WordStatistics, TheShippedTableMatchesItsWordsOfTwoLetters) {
    TWordGenerator G;
    ASSERT_EQ(G.LoadSyllableTable(TARABAR_DEFAULT_TABLE), TTableResult::Success);
    const auto Words = AllWords(G, 2);
    EXPECT_EQ(TWordCounter(G).Words({2, 2}), Words.size());
    EXPECT_NEAR(WordEntropyBits(G, {2, 2}), Entropy(Words), 1e-9);
}

TEST(WordStatistics, WordsTheTableCannotMakeCountZero) {
    const TWordCounter Counter(Load("ab ba Ac\nca ab\nbb"));
    for (const char* Word : {"", "X", "AX", "BBX", "C\xC0", "ABCD\xFF"})
        EXPECT_EQ(Counter.WordsUpperCasingTo(Word), 0u) << Word;
    EXPECT_EQ(Counter.WordsUpperCasingTo("A"), 1u); // "a" and "A" are written alike
}

// For long words the closed form is checked against the chain rule applied letter by
// letter: the distribution of the previous letter carried over 256 bytes, each step adding
// the entropy of the next letter given it. The tables have no two first letters with one
// capital, so the written word tells the drawn one.
TEST(WordStatistics, EntropyOfLongWordsAndWideRangesFollowsTheChainRule) {
    for (const char* Table :
         {"\xE1\xE0 \xE1\xEE\n\xE2\xE0 \xE2\xF3 \xE2\xE8\n\xE1\xE0", "ab ba bc\nca", "ab ba"}) {
        const TWordGenerator G = Load(Table);
        double PFirst[256] = {}, PSecond[256] = {};
        const auto& Lines = G.SyllableLines();
        for (const std::string& Line : Lines)
            for (int32_t K = 1; K <= FieldCount(Line, " "); ++K) {
                const std::string S = GetField(Line, " ", K);
                const double P = 1.0 / static_cast<double>(Lines.size()) / FieldCount(Line, " ");
                PFirst[static_cast<unsigned char>(S[0])] += P;
                PSecond[static_cast<unsigned char>(S[1])] += P;
            }
        const auto H = [](const double* P) {
            double Sum = 0;
            for (int C = 0; C < 256; ++C)
                Sum -= P[C] > 0 ? P[C] * std::log2(P[C]) : 0;
            return Sum;
        };
        std::vector<int> Letters; // the table's letters, first or second
        for (int C = 0; C < 256; ++C)
            if (PFirst[C] > 0 || PSecond[C] > 0)
                Letters.push_back(C);
        std::vector<double> ByLength(1001); // ByLength[L]: entropy of a word of L letters
        double Previous[256];
        std::copy(std::begin(PFirst), std::end(PFirst), Previous);
        double Sum = H(PFirst);
        for (int32_t L = 2; L <= 1000; ++L) {
            double Next[256] = {};
            for (const int C : Letters) {
                const double* P = G.SecondLetters()[static_cast<size_t>(C)] ? PFirst : PSecond;
                Sum += Previous[C] * H(P);
                for (const int D : Letters)
                    Next[D] += Previous[C] * P[D];
            }
            std::copy(std::begin(Next), std::end(Next), Previous);
            ByLength[static_cast<size_t>(L)] = Sum;
        }
        for (const int32_t L : {2, 3, 10, 999, 1000})
            EXPECT_NEAR(WordEntropyBits(G, {L, L}), ByLength[static_cast<size_t>(L)], 1e-9 * L)
                << Table << ", " << L;
        for (const auto& [Min, Max] : {std::pair{2, 1000}, std::pair{7, 8}, std::pair{500, 999}}) {
            double Mean = 0;
            for (int32_t L = Min; L <= Max; ++L)
                Mean += ByLength[static_cast<size_t>(L)] / (Max - Min + 1);
            EXPECT_NEAR(WordEntropyBits(G, {Min, Max}), std::log2(Max - Min + 1) + Mean, 1e-6)
                << Table << ", " << Min << "-" << Max;
        }
    }
}

TEST(WordStatistics, CountsSaturateOrSettleForAnyRange) {
    TWordGenerator Default;
    ASSERT_EQ(Default.LoadSyllableTable(TARABAR_DEFAULT_TABLE), TTableResult::Success);
    constexpr uint64_t Saturated = std::numeric_limits<uint64_t>::max();
    EXPECT_EQ(TWordCounter(Default).Words({100, 100}), Saturated);
    EXPECT_EQ(TWordCounter(Default).Words({2, 2'000'000'000}), Saturated);
    // 20 consonants, each followed by one of 8 vowels.
    EXPECT_EQ(TWordCounter(Default).Words({2, 2}), 160u);
    EXPECT_EQ(TWordCounter(Default).Words({2, 3}), 160u + 160u * 20u);
    // One word of every length: the count is the number of lengths, found at once.
    EXPECT_EQ(TWordCounter(Load("xy")).Words({2, 2'000'000'000}), 1'999'999'999u);
    EXPECT_EQ(TWordCounter(Load("xy")).Words({1'000'000'000, 1'000'000'000}), 1u);
    EXPECT_EQ(TWordCounter(Load("")).Words({2, 8}), 0u);
    EXPECT_LT(WordEntropyBits(Load(""), {2, 8}), 0);
    EXPECT_NEAR(WordEntropyBits(Load("xy"), {2, 2'000'000'000}), std::log2(1'999'999'999.0), 1e-6);
}
