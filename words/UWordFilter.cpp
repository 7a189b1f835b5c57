#include "words/UWordFilter.h"

#include "generator/UWordStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarabar {

namespace {

constexpr uint64_t Saturated = std::numeric_limits<uint64_t>::max();

bool InRange(size_t Size, TLengthRange Lengths) {
    return Size >= static_cast<size_t>(Lengths.Min) && Size <= static_cast<size_t>(Lengths.Max);
}

uint64_t PossibleWords(const TWordGenerator& Generator, TLengthRange Lengths,
                       const TExcludedWords& Excluded) {
    if (Generator.SyllableLines().empty())
        return Saturated;
    const TWordCounter Counter(Generator);
    uint64_t Possible = Counter.Words(Lengths);
    if (Possible != Saturated)
        for (const std::string& Word : Excluded.UpperCased())
            if (InRange(Word.size(), Lengths))
                Possible -= std::min(Possible, Counter.WordsUpperCasingTo(Word));
    return Possible;
}

} // namespace

TWordFilter::TWordFilter(const TWordGenerator& Generator, TLengthRange Lengths, bool Unique,
                         const TExcludedWords& Excluded, int32_t Count)
    : FGenerator(Generator), FLengths(Lengths), FExcluded(Excluded), FUnique(Unique),
      FPossible(PossibleWords(Generator, Lengths, Excluded)),
      FWeighAt(std::max(LeastFruitless, FPossible > Saturated / FruitlessPerWord
                                            ? Saturated
                                            : FPossible * FruitlessPerWord)) {
    if (FUnique) // little rehashing on the way, which would visit every word again
        FWritten.reserve(static_cast<size_t>(
            std::min({FPossible, static_cast<uint64_t>(Count), uint64_t{1} << 22})));
}

bool TWordFilter::Admit(std::string_view Word) {
    if (FExcluded.Contains(Word) || (FUnique && !FWritten.emplace(Word).second)) {
        if (++FFruitless >= FWeighAt)
            Weigh();
        return false;
    }
    FFruitless = 0;
    return true;
}

// The chance of a word still allowed: one less the chance of each word written and of the
// words each listed one stands for, each length of the range equally likely.
void TWordFilter::Weigh() {
    const TWordChances Chances(FGenerator);
    const double OfLength = 1.0 / (static_cast<double>(FLengths.Max) - FLengths.Min + 1);
    if (!FListed) {
        double Listed = 0;
        for (const std::string& Word : FExcluded.UpperCased())
            if (InRange(Word.size(), FLengths))
                Listed += Chances.OfUpperCased(Word);
        FListed = Listed * OfLength;
    }
    double Written = 0;
    for (const std::string& Word : FWritten)
        Written += Chances.OfWritten(Word);
    FChanceLeft = std::max(0.0, 1 - *FListed - Written * OfLength);
    const double Needed = FChanceLeft > 0 ? ExpectedWaits / FChanceLeft : HUGE_VAL;
    if (Needed > static_cast<double>(MostFruitless))
        FSearch = TSearch::TooRare;
    else if (static_cast<double>(FFruitless) >= Needed)
        FSearch = TSearch::Exhausted;
    else
        FWeighAt = static_cast<uint64_t>(std::ceil(Needed));
}

} // namespace tarabar
