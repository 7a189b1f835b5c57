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
                         const TExcludedWords& Excluded, int32_t Count)
    : FExcluded(Excluded), FUnique(Unique), FPossible(PossibleWords(Generator, Lengths, Excluded)) {
    if (FUnique) // little rehashing on the way, which would visit every word again
        FWritten.reserve(static_cast<size_t>(
            std::min({FPossible, static_cast<uint64_t>(Count), uint64_t{1} << 22})));
}

bool TWordFilter::Admit(std::string_view Word) {
    if (FExcluded.Contains(Word) || (FUnique && !FWritten.emplace(Word).second)) {
        ++FFruitless;
        return false;
    }
    FFruitless = 0;
    return true;
}

} // namespace tarabar
