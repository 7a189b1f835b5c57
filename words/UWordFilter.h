// --unique and --exclude: which drawn words may be written, how many can be at all, and
// when to give up looking.
#pragma once

#include "generator/UExcludedWords.h"
#include "generator/UUniqueWords.h"
#include "generator/UWordGenerator.h"
#include "generator/UWordStatistics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarabar {

class TWordFilter {
public:
    // When a search for words to write gives up, counting the draws in a row that gave
    // none (a repeat, or a word of the list). Draws need not be independent of the list
    // (a list may hold the very words a seed is about to draw), so the search first goes
    // on for LeastFruitless draws, and for FruitlessPerWord times the words it may write
    // at all. Then it weighs what is left: the chance that a draw gives a word still
    // allowed (one less what was written and what the list holds, from the table's
    // probabilities). It goes on until ExpectedWaits times the draws that chance takes on
    // average, so that a word still there goes unseen with a chance of e^-50, unless those
    // are more than MostFruitless: then the words left are too rare to turn up.
    static constexpr uint64_t LeastFruitless = 1'000'000;
    static constexpr uint64_t FruitlessPerWord = 100;
    static constexpr double ExpectedWaits = 50;
    static constexpr uint64_t MostFruitless = 1'000'000'000;

    enum class TSearch {
        GoesOn,
        Exhausted, // the draws in a row gave nothing, far beyond what the chance left needs
        TooRare,   // the words left would take more than MostFruitless draws to turn up
    };

    // A filter for words of Lengths from Generator's table; Generator and Excluded (empty
    // without --exclude) must outlive the filter. Counts the words that may be written at
    // all (Possible()); Count, the words asked for, sizes the --unique table. Seeded: the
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

    // Whether Word (code page 1251, as drawn) may be written: it stands in no list and,
    // with --unique, its Letters as written (Word itself, or its Latin form) were not
    // admitted before (they are remembered when they are). Counts the draws in a row that
    // gave nothing, and weighs the search as above when they grow. Hash:
    // TUniqueWords::Hash(Letters); SeedBefore: the seeded source before the word's first
    // letter, from which a Seeded filter draws a long word again (so Letters must be Word).
    bool Admit(std::string_view Word, std::string_view Letters, uint64_t Hash, uint32_t SeedBefore);
    // Whether a word of Length letters is, with --unique, too long to be held: a seeded word
    // longer than every listed one and than LongWordLetters, offered to AdmitDrawn() instead.
    static constexpr size_t LongWordLetters = size_t{1} << 16;
    bool DrawsAgain(size_t Length) const {
        return FUnique && FSeeded != nullptr && Length > LongWordLetters &&
               Length > FExcluded.LongestLength();
    }
    // Admit() for such a word, from the source before its first letter; Between is called
    // between the pieces of its drawing (TUniqueWords::AddDrawn).
    bool AdmitDrawn(uint32_t SeedBefore, size_t Length, const std::function<void()>& Between);

    // Asks early for what Admit() will look at, for words admitted in a run.
    void Prefetch(uint64_t Hash, size_t Length) const {
        if (FUnique)
            FWritten.Prefetch(Hash, Length);
    }

    // What the draws so far say of the search.
    TSearch Search() const { return FSearch; }

    // The draws in a row that gave nothing.
    uint64_t Fruitless() const { return FFruitless; }

    // The chance that a draw gives a word to write, as last weighed (TooRare tells it).
    double ChanceLeft() const { return FChanceLeft; }

private:
    void Weigh();

    TLengthRange FLengths;
    const TExcludedWords& FExcluded;
    bool FUnique;
    uint64_t FPossible;
    uint64_t FWeighAt; // the fruitless draws at which the search is weighed next
    uint64_t FFruitless = 0;
    const TWordEngine* FSeeded;
    TSearch FSearch = TSearch::GoesOn;
    double FChanceLeft = 1;
    // The chances of the words; set when the search can come to weigh them before
    // MostFruitless draws, that is for fewer than MostFruitless / FruitlessPerWord words.
    std::optional<TWordChances> FChances;
    double FChanceWritten = 0;     // of the words written with --unique, each length alike
    std::optional<double> FListed; // of the words the list holds, once weighed
    TUniqueWords FWritten;
};

} // namespace tarabar
