// The forms of words and lines (--hyphenate, --latin, --digits, --symbols, -w with
// --separator, -C, --fold-yo) against the independent model of tests/words/WordModel.h, and
// their entropy against every outcome enumerated.
#include "generator/UWordGenerator.h"
#include "platform/os/CodePage1251.h"
#include "tests/generator/WordRule.h"
#include "tests/support/TestFiles.h"
#include "tests/words/WordModel.h"
#include "tests/words/WordsRun.h"
#include "words/ULatin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>

using tarabar_tests::TCapturedConsole;
using tarabar_tests::TModel;
using tarabar_tests::TRun;

namespace {

TRun Words(const std::vector<std::string>& Args, TCapturedConsole Console = {}) {
    return tarabar_tests::RunWords(Args, TARABAR_DEFAULT_TABLE, std::move(Console));
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        Result.push_back(Line);
    return Result;
}

class WordForms : public ::testing::Test {
protected:
    testing_support::TempFolder Dir;
    std::string Table(const std::string& Bytes, const std::string& Name) {
        testing_support::WriteAll(Dir / Name, Bytes);
        return (Dir / Name).string();
    }
    static tarabar::TWordGenerator Load(const std::string& Path) {
        tarabar::TWordGenerator G;
        EXPECT_EQ(G.LoadSyllableTable(Path), tarabar::TTableResult::Success);
        return G;
    }
};

// A table with every Cyrillic letter of code page 1251, small and capital, as first and as
// second letters, and a few that are not Cyrillic.
std::string EveryCyrillicLetter() {
    std::string Letters;
    for (int B = 0x80; B < 0x100; ++B)
        if (tarabar_tests::IcaoLatin.contains(
                tarabar_tests::IsCyrillicCapital(
                    tarabar_tests::CharacterOf(static_cast<unsigned char>(B)))
                    ? tarabar_tests::SmallOf(
                          tarabar_tests::CharacterOf(static_cast<unsigned char>(B)))
                    : tarabar_tests::CharacterOf(static_cast<unsigned char>(B))))
            Letters += static_cast<char>(B);
    Letters += "x7";
    std::string Table;
    for (size_t I = 0; I < Letters.size(); ++I) {
        Table += I ? " " : "";
        Table += Letters[I];
        Table += Letters[(I * 7 + 3) % Letters.size()];
    }
    return Table;
}

} // namespace

// Every Cyrillic letter of code page 1251 has its letters of the standard, capitals with
// their first letter upper-cased; every other byte stands for itself.
TEST(Latin, EveryByteOfCodePage1251) {
    int Cyrillic = 0;
    for (int B = 0; B < 256; ++B) {
        const auto Byte = static_cast<unsigned char>(B);
        const char32_t C = tarabar_tests::CharacterOf(Byte);
        if (C >= 0x400 && C <= 0x4FF) {
            ++Cyrillic;
            EXPECT_TRUE(tarabar_tests::IcaoLatin.contains(
                tarabar_tests::IsCyrillicCapital(C) ? tarabar_tests::SmallOf(C) : C))
                << "byte " << B << " is a Cyrillic letter the model lacks";
        }
        EXPECT_EQ(tarabar::LatinOf(Byte), tarabar_tests::ModelLatin(Byte)) << "byte " << B;
    }
    EXPECT_EQ(Cyrillic, 94); // 66 Russian letters and 28 of the other Cyrillic alphabets
    EXPECT_EQ(tarabar::LatinOf(platform::Utf8ToCp1251("Щ")[0]), "Shch");
    EXPECT_EQ(tarabar::LatinOf(platform::Utf8ToCp1251("ь")[0]), "");
}

// Command lines against the model: the same seed gives the model's bytes.
TEST_F(WordForms, CommandLinesWriteWhatTheModelWrites) {
    const std::string Shipped = TARABAR_DEFAULT_TABLE;
    // First letters that are second letters too, a capital and its small letter in classes
    // of their own, lines of different widths: the syllables do not simply alternate.
    const std::string Mixed = Table("ab ba Ac\nca ab\nbb", "mixed.txt");
    const std::string Every = Table(EveryCyrillicLetter(), "every.txt");
    struct Case {
        const char* Name;
        std::string Table;
        std::vector<std::string> Args;
        TModel Model;
        std::optional<int> Columns = std::nullopt;
    };
    const auto M = [](int32_t Min, int32_t Max, int32_t Count, uint32_t Seed) {
        TModel Model;
        Model.Min = Min;
        Model.Max = Max;
        Model.Count = Count;
        Model.Seed = Seed;
        return Model;
    };
    const auto With = [](TModel Model, const std::function<void(TModel&)>& Change) {
        Change(Model);
        return Model;
    };
    const Case Cases[] = {
        {"hyphens",
         Shipped,
         {"--hyphenate"},
         With(M(8, 8, 20, 42), [](TModel& X) { X.Hyphenate = true; })},
        {"hyphens, odd lengths",
         Shipped,
         {"--hyphenate", "-l", "3-9"},
         With(M(3, 9, 40, 7), [](TModel& X) { X.Hyphenate = true; })},
        {"hyphens, mixed classes",
         Mixed,
         {"--hyphenate", "-l", "2-12"},
         With(M(2, 12, 60, 5), [](TModel& X) { X.Hyphenate = true; })},
        {"Latin, every letter",
         Every,
         {"--latin", "-l", "2-9"},
         With(M(2, 9, 200, 9), [](TModel& X) { X.Latin = true; })},
        {"Latin, raw",
         Every,
         {"--latin", "--raw", "-l", "5"},
         With(M(5, 5, 50, 11), [](TModel& X) { X.Latin = X.Raw = true; })},
        {"digits",
         Shipped,
         {"--digits", "2"},
         With(M(8, 8, 30, 3), [](TModel& X) { X.Digits = 2; })},
        {"symbols",
         Shipped,
         {"--symbols", "3", "-l", "4-7"},
         With(M(4, 7, 30, 4), [](TModel& X) { X.Symbols = 3; })},
        {"digits and symbols, mixed",
         Mixed,
         {"--digits", "2", "--symbols", "2", "-l", "2-6"},
         With(M(2, 6, 50, 8), [](TModel& X) { X.Digits = X.Symbols = 2; })},
        {"everything at once",
         Shipped,
         {"--digits", "1", "--symbols", "1", "--hyphenate", "--latin", "-l", "6-10"},
         With(M(6, 10, 30, 12),
              [](TModel& X) {
                  X.Digits = X.Symbols = 1;
                  X.Hyphenate = X.Latin = true;
              })},
        {"three a line, the last one short",
         Shipped,
         {"-w", "3", "-n", "10"},
         With(M(8, 8, 10, 13), [](TModel& X) { X.PerLine = 3; })},
        {"a separator",
         Shipped,
         {"-w", "4", "--separator", " — ", "-n", "8", "-l", "5"},
         With(M(5, 5, 8, 14),
              [](TModel& X) {
                  X.PerLine = 4;
                  X.Separator = " — ";
              })},
        {"a separator, raw",
         Shipped,
         {"-w", "2", "--separator=_", "-n", "5", "--raw", "--digits", "1"},
         With(M(8, 8, 5, 15),
              [](TModel& X) {
                  X.PerLine = 2;
                  X.Separator = "_";
                  X.Raw = true;
                  X.Digits = 1;
              })},
        // 40 / (9 + 1): four columns of nine.
        {"columns",
         Shipped,
         {"-C", "-l", "5-9", "-n", "23"},
         With(M(5, 9, 23, 16),
              [](TModel& X) {
                  X.Width = 40;
                  X.ColumnWidth = 9;
              }),
         40},
        // Nine letters, four hyphens at most, a digit: 14 wide, two columns in 30.
        {"columns of hyphenated words",
         Shipped,
         {"-C", "--hyphenate", "--digits", "1", "-l", "5-9", "-n", "9"},
         With(M(5, 9, 9, 17),
              [](TModel& X) {
                  X.Width = 30;
                  X.ColumnWidth = 14;
                  X.Hyphenate = true;
                  X.Digits = 1;
              }),
         30},
        {"unique, in Latin",
         Every,
         {"--unique", "--latin", "-l", "2", "-n", "300"},
         With(M(2, 2, 300, 18), [](TModel& X) { X.Unique = X.Latin = true; })},
        {"unique, with digits",
         Mixed,
         {"--unique", "--digits", "1", "-l", "3", "-n", "20"},
         With(M(3, 3, 20, 19),
              [](TModel& X) {
                  X.Unique = true;
                  X.Digits = 1;
              })},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const tarabar::TWordGenerator G = Load(C.Table);
        std::vector<std::string> Args = C.Args;
        Args.insert(Args.end(), {"-t", C.Table, "-s", std::to_string(C.Model.Seed)});
        if (std::find(Args.begin(), Args.end(), "-l") == Args.end())
            Args.insert(Args.end(), {"-l", std::to_string(C.Model.Min)});
        if (std::find(Args.begin(), Args.end(), "-n") == Args.end())
            Args.insert(Args.end(), {"-n", std::to_string(C.Model.Count)});
        TCapturedConsole Console;
        Console.Columns = C.Columns;
        const TRun R = Words(Args, Console);
        EXPECT_EQ(R.Status, 0) << R.Err;
        EXPECT_EQ(R.Err, "");
        EXPECT_EQ(R.Out, tarabar_tests::ModelRun(G, C.Model));
    }
}

// What is put into a word comes from the same source: with -s the words come again; with
// --secure they differ, and what is left once the characters are taken out keeps the rule.
TEST_F(WordForms, InsertedCharactersFollowTheSource) {
    const std::vector<std::string> Seeded = {"-s", "77", "--digits", "2",    "--symbols",
                                             "2",  "-n", "50",       "--raw"};
    EXPECT_EQ(Words(Seeded).Out, Words(Seeded).Out);
    const std::string Path = Table("ba be bi\r\nka \xE0\xB8\r\n\xF2\xEE \xF2\xE0\r\n", "t.txt");
    const tarabar::TWordGenerator G = Load(Path);
    const std::vector<std::string> Secure = {"-t", Path, "--secure", "--digits", "2",   "--symbols",
                                             "1",  "-n", "300",      "-l",       "3-8", "--raw"};
    const TRun First = Words(Secure);
    ASSERT_EQ(First.Status, 0) << First.Err;
    EXPECT_NE(Words(Secure).Out, First.Out);
    for (const std::string& Written : Lines(First.Out)) {
        std::string Letters;
        int Digits = 0, Symbols = 0;
        for (const char C : Written) {
            if (C >= '0' && C <= '9')
                ++Digits;
            else if (tarabar_tests::ModelSymbols.find(C) != std::string::npos)
                ++Symbols;
            else
                Letters += C;
        }
        EXPECT_EQ(Digits, 2) << Written;
        EXPECT_EQ(Symbols, 1) << Written;
        EXPECT_EQ(tarabar_tests::BreaksTheRule(G, Letters), "") << Written;
    }
}

namespace {

// Every outcome of one word of Length letters with its characters: the letters' draws, then
// each way to share the characters out among the places, which are digits, and each
// character; the entropy of what is written.
double EnumeratedBits(const tarabar::TWordGenerator& G, int32_t Length, int Digits, int Symbols,
                      bool Hyphenate) {
    std::map<std::string, double> Written;
    const auto& TableLines = G.SyllableLines();
    const int Characters = Digits + Symbols;
    const auto Share = [&](const std::vector<std::string>& Syllables, double P) {
        const size_t Places = Syllables.size() + 1;
        std::vector<std::vector<int>> Shares;
        std::vector<int> At(Places, 0);
        const auto Spread = [&](const auto& Self, size_t Place, int Left) -> void {
            if (Place + 1 == Places) {
                At[Place] = Left;
                Shares.push_back(At);
                return;
            }
            for (int Here = 0; Here <= Left; ++Here) {
                At[Place] = Here;
                Self(Self, Place + 1, Left - Here);
            }
        };
        Spread(Spread, 0, Characters);
        std::vector<std::string> Strings = {""};
        for (int I = 0; I < Characters; ++I) {
            std::vector<std::string> Longer;
            for (const std::string& S : Strings)
                for (const char C : std::string("0123456789") + tarabar_tests::ModelSymbols)
                    Longer.push_back(S + C);
            Strings = Longer;
        }
        std::vector<std::string> Fitting;
        for (const std::string& S : Strings) {
            int D = 0;
            for (const char C : S)
                D += C >= '0' && C <= '9';
            if (D == Digits)
                Fitting.push_back(S);
        }
        const double Each = P / static_cast<double>(Shares.size() * Fitting.size());
        for (const auto& Counts : Shares)
            for (const std::string& S : Fitting) {
                std::string Text = S.substr(0, static_cast<size_t>(Counts[0]));
                size_t Used = static_cast<size_t>(Counts[0]);
                for (size_t K = 0; K < Syllables.size(); ++K) {
                    Text += Syllables[K] + S.substr(Used, static_cast<size_t>(Counts[K + 1]));
                    Used += static_cast<size_t>(Counts[K + 1]);
                    if (Hyphenate && K + 1 < Syllables.size())
                        Text += '-';
                }
                Written[Text] += Each;
            }
    };
    const auto Extend = [&](const auto& Self, const std::string& Word,
                            const std::vector<bool>& Second, double P) -> void {
        if (static_cast<int32_t>(Word.size()) == Length) {
            std::string Upper = Word;
            Upper[0] =
                static_cast<char>(platform::UpperCase1251(static_cast<unsigned char>(Word[0])));
            std::vector<std::string> Syllables(1);
            for (size_t I = 0; I < Upper.size(); ++I) {
                Syllables.back() += Upper[I];
                if (Second[I] && I + 1 < Upper.size())
                    Syllables.emplace_back();
            }
            Share(Syllables, P);
            return;
        }
        for (const std::string& Line : TableLines) {
            const int32_t Fields = tarabar::FieldCount(Line, " ");
            for (int32_t K = 1; K <= Fields; ++K) {
                const std::string Syllable = tarabar::GetField(Line, " ", K);
                const bool First =
                    Word.empty() || G.SecondLetters()[static_cast<unsigned char>(Word.back())];
                std::vector<bool> More = Second;
                More.push_back(!First);
                Self(Self, Word + (First ? Syllable[0] : Syllable[1]), More,
                     P / static_cast<double>(TableLines.size()) / Fields);
            }
        }
    };
    Extend(Extend, "", {}, 1.0);
    double Bits = 0;
    for (const auto& [Text, P] : Written)
        Bits -= P * std::log2(P);
    return Bits;
}

std::string TwoDecimals(double Bits) {
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.2f", Bits);
    return Text;
}

} // namespace

// --entropy with each form counts exactly what is written: against every outcome of small
// tables enumerated; a line of -w words is that many words; --latin gives the Cyrillic
// figure as a bound.
TEST_F(WordForms, EntropyWithEachFormIsExact) {
    const std::string Cv = Table("ba be\nka ko ki", "cv.txt");
    // First letters that are second letters too: the syllables do not simply alternate.
    const std::string Classes = Table("ab ba\nca", "classes.txt");
    struct Case {
        std::string Table;
        int32_t Length;
        int Digits, Symbols;
        bool Hyphenate;
        std::vector<std::string> Args;
    };
    const Case Cases[] = {
        {Cv, 4, 0, 0, false, {}},
        {Cv, 5, 0, 0, true, {"--hyphenate"}},
        {Cv, 4, 1, 0, false, {"--digits", "1"}},
        {Cv, 5, 0, 1, false, {"--symbols", "1"}},
        {Cv, 3, 1, 1, true, {"--digits", "1", "--symbols", "1", "--hyphenate"}},
        {Cv, 4, 2, 0, false, {"--digits", "2"}},
        {Classes, 6, 1, 0, true, {"--digits", "1", "--hyphenate"}},
        {Classes, 5, 1, 1, false, {"--digits", "1", "--symbols", "1"}},
    };
    for (const Case& C : Cases) {
        const tarabar::TWordGenerator G = Load(C.Table);
        std::vector<std::string> Args = C.Args;
        Args.insert(Args.end(), {"-t", C.Table, "-l", std::to_string(C.Length), "--entropy",
                                 "--secure", "-n", "1"});
        SCOPED_TRACE(Args.front());
        const TRun R = Words(Args);
        ASSERT_EQ(R.Status, 0) << R.Err;
        const std::string Figure =
            TwoDecimals(EnumeratedBits(G, C.Length, C.Digits, C.Symbols, C.Hyphenate));
        EXPECT_NE(Lines(R.Out).front().find(": " + Figure + " bits"), std::string::npos)
            << R.Out << " against " << Figure;
    }

    // A line of four words, the count of them; Latin letters bound above by the Cyrillic.
    const TRun Line = Words({"--entropy", "--secure", "-w", "4", "-n", "8", "--digits", "2"});
    const std::vector<std::string> Said = Lines(Line.Out);
    ASSERT_EQ(Said.size(), 3u) << Line.Out;
    const auto Figure = [](const std::string& Text) {
        return std::stod(Text.substr(Text.rfind(": ") + 2));
    };
    EXPECT_EQ(Said[1].rfind("one line of 4 words: ", 0), 0u) << Said[1];
    EXPECT_EQ(Said[2].rfind("8 words together: ", 0), 0u) << Said[2];
    EXPECT_NEAR(Figure(Said[1]), Figure(Said[0]) * 4, 0.005 * 4);
    EXPECT_NEAR(Figure(Said[2]), Figure(Said[0]) * 8, 0.005 * 8);

    // Where the letters written do not tell every draw (two first letters of one capital in
    // different classes), the figure is said to be about so much.
    const std::string Mixed = Table("ab ba Ac\nca ab\nbb", "mixed.txt");
    EXPECT_NE(Words({"-t", Mixed, "--entropy", "--digits", "1"}).Out.find(": about "),
              std::string::npos);
    const std::string Cyrillic = Lines(Words({"--entropy"}).Out).front();
    const std::vector<std::string> Latin = Lines(Words({"--entropy", "--latin"}).Out);
    EXPECT_EQ(Latin.front(), Cyrillic.substr(0, Cyrillic.rfind(": ") + 2) + "at most " +
                                 Cyrillic.substr(Cyrillic.rfind(": ") + 2));
    EXPECT_EQ(Latin[1], "(in Latin letters, words that differ in Cyrillic can be written alike)");
}

// --fold-yo: the list's "е" stands for "ё" too, when the words are compared and counted.
TEST_F(WordForms, FoldYoTakesYoForYe) {
    const std::string Path = Table(platform::Utf8ToCp1251("жё же"), "yo.txt");
    const tarabar::TWordGenerator G = Load(Path);
    const std::string List = Table("жеже\n", "list.txt");
    // Without folding "Жёжё", "Жежё", "Жёже" may be written, with it none of the four.
    const TRun Apart = Words({"-t", Path, "-l", "4", "-n", "40", "-s", "3", "--exclude", List});
    EXPECT_EQ(Apart.Status, 0) << Apart.Err;
    EXPECT_EQ(Apart.Out.find("Жеже"), std::string::npos);
    EXPECT_NE(Apart.Out.find("ё"), std::string::npos);
    const TRun Folded = Words({"-t", Path, "-l", "4", "-s", "3", "--exclude", List, "--fold-yo"});
    EXPECT_EQ(Folded.Status, 1);
    EXPECT_EQ(Folded.Out, "");
    EXPECT_EQ(Folded.Err, "tarabar-words: --exclude: every word of 4 letters the table makes "
                          "stands in '" +
                              List + "' (counted exactly)\n");
    // "Же" and "Жё" are one word to the list: of 2 to 3 letters, "Жёж" and "Жеж" remain.
    const TRun Two = Words({"-t", Path, "-l", "2-3", "-n", "20", "--unique", "--exclude",
                            Table("же\n", "two.txt"), "--fold-yo"});
    EXPECT_EQ(Two.Status, 1);
    EXPECT_NE(Two.Err.find("only 2 different words of 2 to 3 letters outside"), std::string::npos)
        << Two.Err;
}
