// --unique and --exclude: which drawn words may be written, how many can be at all, and
// when to give up looking.
#pragma once

#include "generator/UExcludedWords.h"
#include "generator/UUniqueWords.h"
#include "generator/UWordGenerator.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarabar {

class TWordFilter {
public:
    // Draws in a row that give no word to write (a repeat, or a word of the list) before
    // the search gives up; the count of possible words is exact, so this stops only a
    // search for words too rare to turn up.
    static constexpr uint64_t FruitlessLimit = 1'000'000;

    // A filter for words of Lengths from Generator's table; Excluded (which must outlive the
    // filter) is empty without --exclude. Counts the words that may be written at all
    // (Possible()); Count, the words asked for, sizes the --unique table. Seeded: the
    // lanes of the table for the seeded source, which can draw a long word again, so that
    // --unique need not keep it; null for the secure source.
    TWordFilter(const TWordGenerator& Generator, TLengthRange Lengths, bool Unique,
                const TExcludedWords& Excluded, int32_t Count, const TWordEngine* Seeded);

    // How many different words may be written at all, counted exactly: the table's words
    // of the lengths, less those of the list it can make. Saturates at UINT64_MAX, which it
    // also is for a table without lines (its first draw reports the empty table).
    uint64_t Possible() const { return FPossible; }

    // Whether a word of Length letters has to be drawn whole and offered to Admit(); a
    // word longer than every listed one, without --unique, can be written as it is drawn.
    bool MustSee(size_t Length) const { return FUnique || Length <= FExcluded.LongestLength(); }

    // Whether Word (code page 1251, as written) may be written: it stands in no list and,
    // with --unique, was not admitted before (it is remembered when it is). Counts the
    // draws in a row that gave nothing. Hash: TUniqueWords::Hash(Word); SeedBefore: the
    // seeded source before the word's first letter.
    bool Admit(std::string_view Word, uint64_t Hash, uint32_t SeedBefore);
    // Asks early for what Admit() will look at, for words admitted in a run.
    void Prefetch(uint64_t Hash, size_t Length) const {
        if (FUnique)
            FWritten.Prefetch(Hash, Length);
    }

    // Whether FruitlessLimit draws in a row gave nothing.
    bool GivesUp() const { return FFruitless >= FruitlessLimit; }

private:
    const TExcludedWords& FExcluded;
    bool FUnique;
    uint64_t FPossible;
    uint64_t FFruitless = 0;
    TUniqueWords FWritten;
};

} // namespace tarabar
