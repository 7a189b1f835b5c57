#include "generator/UExcludedWords.h"

#include "platform/os/CodePage1251.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <set>

using platform::Utf8ToCp1251;
using tarabar::TExcludedWords;

namespace {

class ExcludedWords : public ::testing::Test {
protected:
    testing_support::TempFolder Dir;
    std::string File(const std::string& Bytes) {
        testing_support::WriteAll(Dir / "words.txt", Bytes);
        return (Dir / "words.txt").string();
    }
};

} // namespace

TEST_F(ExcludedWords, ReadsUtf8OrCodePage1251AndComparesWithoutCase) {
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    // The same three words, "баба", "Дед" and "ёжик", in every form a list may come in.
    const std::string Utf8 = "баба\nДед\nёжик\n";
    const Case Cases[] = {
        {"UTF-8", Utf8},
        {"UTF-8 with a byte-order mark and CR LF", "\xEF\xBB\xBF"
                                                   "баба\r\nДед\r\nёжик"},
        {"code page 1251", Utf8ToCp1251(Utf8)},
        {"code page 1251, lone CRs, blanks and empty lines",
         Utf8ToCp1251("  баба \r\rДед\r\n\nёжик")},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TExcludedWords Words;
        ASSERT_TRUE(Words.Load(File(C.Bytes)));
        EXPECT_EQ(Words.UpperCased().size(), 3u);
        for (const char* Word : {"баба", "БАБА", "бАбА", "дед", "ДЕД", "Ёжик", "ЁЖИК"})
            EXPECT_TRUE(Words.Contains(Utf8ToCp1251(Word))) << Word;
        for (const char* Word : {"баб", "бабаа", "ежик", "дед ", ""})
            EXPECT_FALSE(Words.Contains(Utf8ToCp1251(Word))) << Word;
        EXPECT_EQ(Words.LongestLength(), 4u);
    }
}

TEST_F(ExcludedWords, Utf8WordsCodePage1251CannotHoldAreLeftOut) {
    TExcludedWords Words;
    // "café" has é, which code page 1251 lacks: no word of a table can be it, and it must
    // not become "caf?" and keep out a word that is.
    ASSERT_TRUE(Words.Load(File("caf\xC3\xA9\nmot?\nwort\n")));
    EXPECT_FALSE(Words.Contains("caf?"));
    EXPECT_TRUE(Words.Contains("MOT?"));
    EXPECT_TRUE(Words.Contains("Wort"));
    EXPECT_EQ(Words.UpperCased().size(), 2u);
}

TEST_F(ExcludedWords, AFileThatCannotBeReadAddsNothing) {
    TExcludedWords Words;
    Words.Add("ab");
    EXPECT_FALSE(Words.Load((Dir / "none.txt").string()));
    EXPECT_FALSE(Words.Load(Dir.Path().string()));
    EXPECT_EQ(Words.UpperCased().size(), 1u);
    EXPECT_TRUE(Words.Contains("AB"));
}

// Each line decides for itself whether it is UTF-8; the word is the line's first field.
TEST_F(ExcludedWords, EachLineIsReadByItselfAndGivesItsFirstField) {
    TExcludedWords Words;
    ASSERT_TRUE(Words.Load(File("ёжик\t17\n"                 // UTF-8, a frequency after a tab
                                "caf\xE9 3\n"                // code page 1251: "cafй"
                                " \t\xE1\xE0\xE1\xE0\tx y\n" // code page 1251: "баба"
                                "Дед  \n"                    // UTF-8
                                "mot 5\n")));                // ASCII: neither
    for (const char* Word : {"ёжик", "cafй", "баба", "дед", "mot"})
        EXPECT_TRUE(Words.Contains(Utf8ToCp1251(Word))) << Word;
    EXPECT_FALSE(Words.Contains(Utf8ToCp1251("ёжик\t17")));
    EXPECT_EQ(Words.UpperCased().size(), 5u);
    EXPECT_EQ(Words.Counts().Utf8Lines, 2u);
    EXPECT_EQ(Words.Counts().Cp1251Lines, 2u);
}

// A list handed over in blocks reads as the whole of it, wherever the blocks are cut: inside
// a byte-order mark, between CR and LF, in blanks before a word and inside a word.
TEST_F(ExcludedWords, BlocksOfAnySizeReadAsTheWhole) {
    const std::string List = "\xEF\xBB\xBF  баба\t1\r\nДед\r\r\n\tёжик  2\rcaf\xE9\nmot";
    TExcludedWords Whole;
    Whole.Feed(List);
    Whole.Finish();
    std::set<std::string> Expected;
    for (const char* Word : {"БАБА", "ДЕД", "ЁЖИК", "CAFЙ", "MOT"})
        Expected.insert(Utf8ToCp1251(Word));
    EXPECT_EQ(std::set<std::string>(Whole.UpperCased().begin(), Whole.UpperCased().end()),
              Expected);
    for (size_t Size = 1; Size <= List.size(); ++Size) {
        SCOPED_TRACE(Size);
        TExcludedWords Words;
        for (size_t At = 0; At < List.size(); At += Size)
            Words.Feed(std::string_view(List).substr(At, Size));
        Words.Finish();
        EXPECT_EQ(std::set<std::string>(Words.UpperCased().begin(), Words.UpperCased().end()),
                  Expected);
        EXPECT_EQ(Words.Counts().Utf8Lines, Whole.Counts().Utf8Lines);
        EXPECT_EQ(Words.Counts().Cp1251Lines, Whole.Counts().Cp1251Lines);
        EXPECT_EQ(Words.LongestLength(), 4u);
    }
}
