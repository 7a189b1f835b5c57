#include "words/UWordFilter.h"

#include "generator/UWordStatistics.h"

#include <algorithm>
#include <limits>

namespace tarabar {

namespace {

uint64_t PossibleWords(const TWordGenerator& Generator, TLengthRange Lengths,
                       const TExcludedWords& Excluded) {
    uint64_t Possible = std::numeric_limits<uint64_t>::max();
    if (Generator.SyllableLines().empty())
        return Possible;
    const TWordCounter Counter(Generator);
    Possible = Counter.Words(Lengths);
    if (Possible != std::numeric_limits<uint64_t>::max())
        for (const std::string& Word : Excluded.UpperCased())
            if (Word.size() >= static_cast<size_t>(Lengths.Min) &&
                Word.size() <= static_cast<size_t>(Lengths.Max))
                Possible -= std::min(Possible, Counter.WordsUpperCasingTo(Word));
    return Possible;
}

} // namespace

TWordFilter::TWordFilter(const TWordGenerator& Generator, TLengthRange Lengths, bool Unique,
                         const TExcludedWords& Excluded, int32_t Count, const TWordEngine* Seeded)
    : FExcluded(Excluded), FUnique(Unique), FPossible(PossibleWords(Generator, Lengths, Excluded)),
      FWritten(Unique ? std::min(FPossible, static_cast<uint64_t>(Count)) : 0, Seeded) {}

bool TWordFilter::Admit(std::string_view Word, uint64_t Hash, uint32_t SeedBefore) {
    if (FExcluded.Contains(Word) || (FUnique && !FWritten.Add(Word, Hash, SeedBefore))) {
        ++FFruitless;
        return false;
    }
    FFruitless = 0;
    return true;
}

} // namespace tarabar
