#include "generator/UWordStatistics.h"

#include "generator/UExcludedWords.h"

#include "platform/os/CodePage1251.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>

namespace tarabar {

namespace {

constexpr uint64_t Saturated = std::numeric_limits<uint64_t>::max();

uint64_t Add(uint64_t A, uint64_t B) {
    return A > Saturated - B ? Saturated : A + B;
}

uint64_t Mul(uint64_t A, uint64_t B) {
    return A != 0 && B > Saturated / A ? Saturated : A * B;
}

unsigned char Upper(size_t Byte) {
    return platform::UpperCase1251(static_cast<unsigned char>(Byte));
}

// The first and the second bytes of every field: every field of a loaded table is two
// bytes, and field k of a line starts at 3k.
template <class TVisit> void ForEachSyllable(const TWordGenerator& G, TVisit&& Visit) {
    for (const std::string& Line : G.SyllableLines()) {
        const size_t Fields = (Line.size() + 1) / 3;
        for (size_t K = 0; K < Fields; ++K)
            Visit(static_cast<unsigned char>(Line[3 * K]),
                  static_cast<unsigned char>(Line[3 * K + 1]), Fields);
    }
}

std::bitset<256> FirstLetters(const TWordGenerator& G) {
    std::bitset<256> First;
    ForEachSyllable(G, [&](unsigned char A, unsigned char, size_t) { First.set(A); });
    return First;
}

} // namespace

TWordCounter::TWordCounter(const TWordGenerator& G, bool FoldYo)
    : FEmpty(G.SyllableLines().empty()), FFirst(FirstLetters(G)), FSecond(G.SecondLetters()) {
    for (size_t C = 0; C < 256; ++C)
        if (FFirst[C] || FSecond[C]) {
            FUpperingTo[Upper(C)].push_back(static_cast<unsigned char>(C));
            FKeyedTo[ListKey(static_cast<unsigned char>(C), FoldYo)].push_back(
                static_cast<unsigned char>(C));
        }
}

// A word is its first letter c1, upper-cased, and the letters after it. After a letter of
// class "second" (it occurs as a second letter) any first letter may follow, after one of
// class "first only" any second letter, so the number of different continuations of m
// letters depends only on the class of the letter before them: NA(m) after a second-class
// letter, NB(m) after a first-only one, NAB(m) where the upper-cased first letter stands
// for letters of both classes (their continuations merge).
uint64_t TWordCounter::Words(TLengthRange Lengths) const {
    if (FEmpty || Lengths.Max < 0)
        return 0;
    const uint64_t FirstAndSecond = (FFirst & FSecond).count();
    const uint64_t FirstOnly = (FFirst & ~FSecond).count();
    const uint64_t SecondCount = FSecond.count();

    // How many upper-cased first letters stand for second-class letters only, first-only
    // letters only, or both.
    uint64_t OnlyA = 0, OnlyB = 0, Both = 0;
    for (const std::vector<unsigned char>& Letters : FUpperingTo) {
        bool HasA = false, HasB = false;
        for (const unsigned char C : Letters)
            if (FFirst[C])
                (FSecond[C] ? HasA : HasB) = true;
        if (HasA && HasB)
            ++Both;
        else if (HasA)
            ++OnlyA;
        else if (HasB)
            ++OnlyB;
    }

    const int64_t Min = Lengths.Min > 0 ? Lengths.Min : 0;
    const int64_t Max = Lengths.Max;
    uint64_t Total = Min == 0 ? 1 : 0; // the one empty word
    uint64_t NA = 1, NB = 1, NAB = 1;  // continuations of L - 1 letters
    for (int64_t L = 1; L <= Max; ++L) {
        const uint64_t OfLength = Add(Add(Mul(OnlyA, NA), Mul(OnlyB, NB)), Mul(Both, NAB));
        const uint64_t NextA = Add(Mul(FirstAndSecond, NA), Mul(FirstOnly, NB));
        const uint64_t NextB = Mul(SecondCount, NA);
        const uint64_t NextAB = Add(Mul(SecondCount, NA), Mul(FirstOnly, NB));
        if (NextA == NA && NextB == NB && NextAB == NAB) {
            // Saturated, or one word of every length: the same for every length from here.
            const int64_t From = std::max(L, Min);
            return Max < From ? Total
                              : Add(Total, Mul(OfLength, static_cast<uint64_t>(Max - From + 1)));
        }
        if (L >= Min)
            Total = Add(Total, OfLength);
        NA = NextA;
        NB = NextB;
        NAB = NextAB;
    }
    return Total;
}

uint64_t TWordCounter::WordsUpperCasingTo(std::string_view UpperWord) const {
    if (UpperWord.empty() || FEmpty)
        return 0;
    const auto Letters = [&](size_t I) -> const std::vector<unsigned char>& {
        return FKeyedTo[static_cast<unsigned char>(UpperWord[I])];
    };

    // The written first letter is the upper-cased c1; it may stand for letters of both
    // classes, and a second letter is allowed when any of them allows it.
    bool AfterA = false, AfterB = false;
    for (const unsigned char C : Letters(0))
        if (FFirst[C])
            (FSecond[C] ? AfterA : AfterB) = true;
    if (!AfterA && !AfterB)
        return 0;
    if (UpperWord.size() == 1)
        return 1;

    // Different prefixes ending in a second-class letter (WaysA) or a first-only one (WaysB).
    uint64_t WaysA = 0, WaysB = 0;
    for (const unsigned char C : Letters(1))
        if ((AfterA && FFirst[C]) || (AfterB && FSecond[C]))
            ++(FSecond[C] ? WaysA : WaysB);
    for (size_t I = 2; I < UpperWord.size(); ++I) {
        uint64_t NextA = 0, NextB = 0;
        for (const unsigned char C : Letters(I)) {
            uint64_t& Into = FSecond[C] ? NextA : NextB;
            Into = Add(Into, Add(FFirst[C] ? WaysA : 0, FSecond[C] ? WaysB : 0));
        }
        WaysA = NextA;
        WaysB = NextB;
    }
    return Add(WaysA, WaysB);
}

// Counted per line before dividing, so that a letter of many fields is one rounding, not
// one per field: a chance left of 1e-11 stays visible beside the rest.
TWordChances::TWordChances(const TWordGenerator& G, bool FoldYo) : FSecond(G.SecondLetters()) {
    const double Lines = static_cast<double>(G.SyllableLines().size());
    for (const std::string& Line : G.SyllableLines()) {
        const size_t Fields = (Line.size() + 1) / 3;
        uint32_t First[256] = {}, Second[256] = {};
        for (size_t K = 0; K < Fields; ++K) {
            ++First[static_cast<unsigned char>(Line[3 * K])];
            ++Second[static_cast<unsigned char>(Line[3 * K + 1])];
        }
        const double Field = Lines * static_cast<double>(Fields);
        for (size_t C = 0; C < 256; ++C) {
            FFirstChance[C] += First[C] / Field;
            FSecondChance[C] += Second[C] / Field;
        }
    }
    for (size_t C = 0; C < 256; ++C)
        if (FFirstChance[C] > 0 || FSecondChance[C] > 0) {
            FUpperingTo[Upper(C)].push_back(static_cast<unsigned char>(C));
            FKeyedTo[ListKey(static_cast<unsigned char>(C), FoldYo)].push_back(
                static_cast<unsigned char>(C));
        }
}

// The chance, summed over the letters each written one may stand for, of the words that
// end in a letter of class "second" (after which a first letter comes) or of the other.
double TWordChances::Of(std::string_view Word, bool EveryLetterUpperCased) const {
    if (Word.empty())
        return 0;
    double AfterSecond = 1, AfterOther = 0; // before the first letter: a first letter comes
    for (size_t I = 0; I < Word.size(); ++I) {
        const auto Written = static_cast<unsigned char>(Word[I]);
        double NextSecond = 0, NextOther = 0;
        const auto Take = [&](unsigned char C) {
            const double P = AfterSecond * FFirstChance[C] + AfterOther * FSecondChance[C];
            (FSecond[C] ? NextSecond : NextOther) += P;
        };
        if (EveryLetterUpperCased) {
            for (const unsigned char C : FKeyedTo[Written])
                Take(C);
        } else if (I == 0) {
            for (const unsigned char C : FUpperingTo[Written])
                Take(C);
        } else {
            Take(Written);
        }
        AfterSecond = NextSecond;
        AfterOther = NextOther;
    }
    return AfterSecond + AfterOther;
}

double TWordChances::OfWritten(std::string_view Word) const {
    return Of(Word, false);
}

double TWordChances::OfUpperCased(std::string_view UpperWord) const {
    return Of(UpperWord, true);
}

// The letters form a chain whose next letter depends on the class of the one before: after
// a second-class letter it is a syllable's first byte (distribution PF), after a first-only
// one a second byte (PS). Given the letter before, the next one adds H(PF) or H(PS); only the
// written first letter hides its class, so the second letter adds the entropy of the mix of
// PF and PS that its upper-cased form leaves. With f = P(a first letter is second-class),
// P(letter j is second-class) = a_j follows a_{j+1} = 1 - (1 - f) a_j, summed in closed
// form, so a length of two billion costs no more than eight.
double WordEntropyBits(const TWordGenerator& G, TLengthRange Lengths) {
    if (G.SyllableLines().empty())
        return -1;
    const std::bitset<256>& Second = G.SecondLetters();
    double PF[256] = {}, PS[256] = {};
    const double Lines = static_cast<double>(G.SyllableLines().size());
    ForEachSyllable(G, [&](unsigned char A, unsigned char B, size_t Fields) {
        const double P = 1.0 / (Lines * static_cast<double>(Fields));
        PF[A] += P;
        PS[B] += P;
    });
    const auto MinusPLogP = [](double P) { return P > 0 ? -P * std::log2(P) : 0.0; };

    double HF = 0, HS = 0, F = 0;
    double Q[256] = {}, QSecond[256] = {};
    for (size_t C = 0; C < 256; ++C) {
        HF += MinusPLogP(PF[C]);
        HS += MinusPLogP(PS[C]);
        Q[Upper(C)] += PF[C];
        if (Second[C]) {
            F += PF[C];
            QSecond[Upper(C)] += PF[C];
        }
    }
    double HFirst = 0, HSecondGivenFirst = 0;
    for (size_t U = 0; U < 256; ++U) {
        if (Q[U] <= 0)
            continue;
        HFirst += MinusPLogP(Q[U]);
        for (size_t C = 0; C < 256; ++C) {
            const double Joint = QSecond[U] * PF[C] + (Q[U] - QSecond[U]) * PS[C];
            if (Joint > 0)
                HSecondGivenFirst -= Joint * std::log2(Joint / Q[U]);
        }
    }

    const double R = F - 1; // a_{j+1} - A* = R (a_j - A*), R in [-1, 0]
    const double AStar = 1 / (1 - R);
    const auto Geo = [R](double From, double To) { // R^From + ... + R^To
        return To < From ? 0.0 : (std::pow(R, From) - std::pow(R, To + 1)) / (1 - R);
    };
    // Sum of the entropies of the lengths Lo..Hi, all at least 2:
    // H_L = HFirst + HSecondGivenFirst + (L-2) HS + (HF - HS) (a_2 + ... + a_{L-1}).
    const auto SumFromTwo = [&](double Lo, double Hi) {
        const double N = Hi - Lo + 1;
        const double SumLMinus2 = N * ((Lo + Hi) / 2 - 2);
        const double SumGeo = (N * R - Geo(Lo - 1, Hi - 1)) / (1 - R);
        return N * (HFirst + HSecondGivenFirst) + SumLMinus2 * (HS + (HF - HS) * AStar) +
               (HF - HS) * (F - AStar) * SumGeo;
    };

    const int32_t Min = Lengths.Min > 0 ? Lengths.Min : 0;
    const int32_t Max = Lengths.Max > Min ? Lengths.Max : Min;
    double Sum = 0;
    if (Min <= 1 && Max >= 1)
        Sum += HFirst; // a word of one letter; none has no letters, no entropy
    if (Max >= 2)
        Sum += SumFromTwo(Min > 2 ? Min : 2, Max);
    const double Count = static_cast<double>(Max) - Min + 1;
    return std::log2(Count) + Sum / Count;
}

// The letters as a chain of three states: a syllable's first letter that is a second letter
// of the table (after it comes a first letter), one that is not (after it comes a second
// letter), and a second letter (a first letter follows). f is the chance that a first letter
// is of the first kind. The number of letters of the second kind so far is carried along;
// a syllable ends after each second letter but a last one, so that a word of b such letters
// ending in one (or in the letter before it) has b syllables, else b + 1.
double MeanOverSyllables(const TWordGenerator& G, TLengthRange Lengths,
                         const std::function<double(uint64_t Syllables)>& Of) {
    if (G.SyllableLines().empty() || Lengths.Max < 1)
        return 0;
    const std::bitset<256>& Second = G.SecondLetters();
    double F = 0;
    const double Lines = static_cast<double>(G.SyllableLines().size());
    ForEachSyllable(G, [&](unsigned char A, unsigned char, size_t Fields) {
        if (Second[A])
            F += 1.0 / (Lines * static_cast<double>(Fields));
    });
    F = std::min(F, 1.0);
    const auto Max = static_cast<size_t>(Lengths.Max);
    const auto Min = static_cast<size_t>(std::max(Lengths.Min, 1));
    // Chances by the number of first letters of the second kind (Opening, before a second
    // letter) so far, for a word ending in each state.
    std::vector<double> Closed(Max / 2 + 2), Opening(Max / 2 + 2), SecondLetter(Max / 2 + 2);
    Closed[0] = F;
    Opening[1] = 1 - F;
    std::vector<double> NextClosed(Closed.size()), NextOpening(Closed.size()),
        NextSecond(Closed.size());
    std::vector<double> Values(Closed.size() + 1); // Of(k), asked once each
    for (size_t K = 1; K < Values.size(); ++K)
        Values[K] = Of(K);
    double Sum = 0;
    for (size_t L = 1; L <= Max; ++L) {
        if (L >= Min)
            for (size_t B = 0; B < Closed.size(); ++B) {
                const double Ending = Opening[B] + SecondLetter[B];
                if (Closed[B] > 0)
                    Sum += Closed[B] * Values[B + 1];
                if (Ending > 0)
                    Sum += Ending * Values[B > 0 ? B : 1];
            }
        if (L == Max)
            break;
        std::fill(NextClosed.begin(), NextClosed.end(), 0.0);
        std::fill(NextOpening.begin(), NextOpening.end(), 0.0);
        std::fill(NextSecond.begin(), NextSecond.end(), 0.0);
        for (size_t B = 0; B < Closed.size(); ++B) {
            const double FirstComes = Closed[B] + SecondLetter[B];
            NextClosed[B] += FirstComes * F;
            if (B + 1 < Closed.size())
                NextOpening[B + 1] += FirstComes * (1 - F);
            NextSecond[B] += Opening[B];
        }
        Closed.swap(NextClosed);
        Opening.swap(NextOpening);
        SecondLetter.swap(NextSecond);
    }
    return Sum / static_cast<double>(Max - Min + 1);
}

bool FirstLettersShareACapitalAcrossClasses(const TWordGenerator& G) {
    const std::bitset<256>& Second = G.SecondLetters();
    int Class[256];
    std::fill(std::begin(Class), std::end(Class), -1);
    bool Shared = false;
    ForEachSyllable(G, [&](unsigned char A, unsigned char, size_t) {
        int& Seen = Class[Upper(A)];
        const int Mine = Second[A] ? 1 : 0;
        if (Seen >= 0 && Seen != Mine)
            Shared = true;
        Seen = Mine;
    });
    return Shared;
}

} // namespace tarabar
