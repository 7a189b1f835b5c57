// The --unique set against a plain set of strings: short words kept as their letters, long
// seeded words drawn again from their source, long secure words kept.
#include "generator/UUniqueWords.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

using namespace tarabar;

namespace {

// The text of one word of Length letters drawn from Seed, without its line end.
std::string WordFrom(const TWordEngine& E, uint32_t Seed, int32_t Length) {
    TWordText Text(E, {Length, Length}, Seed, 1);
    std::string Word(static_cast<size_t>(Length) + 1, '\0');
    Text.Read(Word.data(), Word.size());
    Word.pop_back();
    return Word;
}

} // namespace

// Words of 1 to 12 letters from a small alphabet, so that repeats are common; the set
// starts small and grows past the room it was given, or is given room for millions, its
// tables large enough for another thread to fault their pages in meanwhile (and to be
// stopped when the set goes long before that is done).
TEST(UniqueWords, TellRepeatsAsASetOfStringsDoes) {
    for (const uint64_t Room : {100u, 2'000'000u})
        for (const bool Secure : {false, true}) {
            SCOPED_TRACE(std::to_string(Room) + (Secure ? " secure" : " seeded"));
            TWordGenerator G;
            ASSERT_EQ(G.LoadSyllableText("ab"), TTableResult::Success);
            const TWordEngine E(G);
            TUniqueWords Set(Room, Secure ? nullptr : &E);
            std::set<std::string> Reference;
            std::mt19937 Random(5);
            for (int I = 0; I < 20000; ++I) {
                const auto Length = static_cast<size_t>(1 + Random() % 12);
                std::string Word(Length, 'a');
                for (char& C : Word)
                    C = "abc"[Random() % 3];
                // Long words of the secure set are kept; long seeded ones would be drawn again,
                // which these (not drawn) cannot be: only short ones go to the seeded set.
                if (!Secure && Length > 8)
                    continue;
                const bool New = Reference.insert(Word).second;
                ASSERT_EQ(Set.Add(Word, TUniqueWords::Hash(Word), 0), New) << Word;
            }
            EXPECT_EQ(Set.Size(), Reference.size());
        }
}

// A long seeded word is compared by drawing it again: the same letters are a repeat
// whatever source they are said to come from, other letters under the same hash are not.
TEST(UniqueWords, LongSeededWordsAreDrawnAgainToCompare) {
    TWordGenerator G;
    ASSERT_EQ(G.LoadSyllableText("ba be bi\nka ko\nta\nab eb"), TTableResult::Success);
    const TWordEngine E(G);
    TUniqueWords Set(10, &E);
    for (const int32_t Length : {9, 64, 100'000}) {
        const std::string Word = WordFrom(E, 1000u + static_cast<uint32_t>(Length), Length);
        const std::string Other = WordFrom(E, 2000u + static_cast<uint32_t>(Length), Length);
        ASSERT_NE(Word, Other);
        const uint64_t Hash = TUniqueWords::Hash(Word);
        EXPECT_TRUE(Set.Add(Word, Hash, 1000u + static_cast<uint32_t>(Length)));
        EXPECT_FALSE(Set.Add(Word, Hash, 7)) << Length;
        // A hash that collides: drawn again, the letters differ.
        EXPECT_TRUE(Set.Add(Other, Hash, 2000u + static_cast<uint32_t>(Length))) << Length;
        EXPECT_FALSE(Set.Add(Other, Hash, 2000u + static_cast<uint32_t>(Length))) << Length;
    }
    EXPECT_EQ(Set.Size(), 6u);
}

TEST(UniqueWords, LongSecureWordsAreKeptToCompare) {
    TUniqueWords Set(10, nullptr);
    const std::string Word(5000, 'x');
    std::string Other = Word;
    Other.back() = 'y';
    const uint64_t Hash = TUniqueWords::Hash(Word);
    EXPECT_TRUE(Set.Add(Word, Hash, 0));
    EXPECT_TRUE(Set.Add(Other, Hash, 0)); // a hash that collides
    EXPECT_FALSE(Set.Add(Word, Hash, 0));
    EXPECT_FALSE(Set.Add(Other, Hash, 0));
}
