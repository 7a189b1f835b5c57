#include "words/UWordFilter.h"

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
    const TWordCounter Counter(Generator, Excluded.FoldYo());
    uint64_t Possible = Counter.Words(Lengths);
    if (Possible != Saturated)
        for (const std::string& Word : Excluded.UpperCased())
            if (InRange(Word.size(), Lengths))
                Possible -= std::min(Possible, Counter.WordsUpperCasingTo(Word));
    return Possible;
}

double OfLength(TLengthRange Lengths) {
    return 1.0 / (static_cast<double>(Lengths.Max) - Lengths.Min + 1);
}

} // namespace

TWordFilter::TWordFilter(const TWordGenerator& Generator, TLengthRange Lengths, bool Unique,
                         const TExcludedWords& Excluded, int32_t Count, const TWordEngine* Seeded)
    : FLengths(Lengths), FExcluded(Excluded), FUnique(Unique),
      FPossible(PossibleWords(Generator, Lengths, Excluded)),
      FWeighAt(std::max(LeastFruitless, FPossible > Saturated / FruitlessPerWord
                                            ? Saturated
                                            : FPossible * FruitlessPerWord)),
      FSeeded(Seeded),
      FWritten(Unique ? std::min(FPossible, static_cast<uint64_t>(Count)) : 0, Seeded) {
    if (FWeighAt < MostFruitless)
        FChances.emplace(Generator, Excluded.FoldYo());
}

// A word of more than 65,536 letters has a chance below 2^-65536: written, it takes nothing
// the weighing could tell from the chance left.
bool TWordFilter::AdmitDrawn(uint32_t SeedBefore, size_t Length,
                             const std::function<void()>& Between) {
    if (!FWritten.AddDrawn(SeedBefore, static_cast<uint32_t>(Length), Between)) {
        if (++FFruitless >= FWeighAt)
            Weigh();
        return false;
    }
    FFruitless = 0;
    return true;
}

bool TWordFilter::Admit(std::string_view Word, std::string_view Letters, uint64_t Hash,
                        uint32_t SeedBefore) {
    if (FExcluded.Contains(Word) || (FUnique && !FWritten.Add(Letters, Hash, SeedBefore))) {
        if (++FFruitless >= FWeighAt)
            Weigh();
        return false;
    }
    FFruitless = 0;
    if (FUnique && FChances)
        FChanceWritten += FChances->OfWritten(Word);
    return true;
}

// The chance of a word still allowed: one less the chance of each word written and of the
// words each listed one stands for, each length of the range equally likely. Weighed only
// before MostFruitless draws: from there on, the search has gone on as long as it ever may.
void TWordFilter::Weigh() {
    if (!FChances) {
        FSearch = TSearch::Exhausted;
        return;
    }
    if (!FListed) {
        double Listed = 0;
        for (const std::string& Word : FExcluded.UpperCased())
            if (InRange(Word.size(), FLengths))
                Listed += FChances->OfUpperCased(Word);
        FListed = Listed * OfLength(FLengths);
    }
    FChanceLeft = std::max(0.0, 1 - *FListed - FChanceWritten * OfLength(FLengths));
    const double Needed = FChanceLeft > 0 ? ExpectedWaits / FChanceLeft : HUGE_VAL;
    if (Needed > static_cast<double>(MostFruitless))
        FSearch = TSearch::TooRare;
    else if (static_cast<double>(FFruitless) >= Needed)
        FSearch = TSearch::Exhausted;
    else
        FWeighAt = static_cast<uint64_t>(std::ceil(Needed));
}

} // namespace tarabar
