#include "words/UWordFormat.h"

#include "words/ULatin.h"

#include <algorithm>

namespace tarabar {

void SyllableEnds(std::string_view Word, unsigned char FirstDrawn, const std::bitset<256>& Second,
                  std::vector<size_t>& Ends) {
    Ends.clear();
    for (size_t I = 1; I + 1 < Word.size(); ++I) {
        const auto Before = I == 1 ? FirstDrawn : static_cast<unsigned char>(Word[I - 1]);
        if (!Second[Before])
            Ends.push_back(I + 1);
    }
}

TWordFormatter::TWordFormatter(const TWordGenerator& Generator, TWordFormat Format)
    : FFormat(Format), FSecond(Generator.SecondLetters()), FHyphens(false) {
    for (const std::string& Line : Generator.SyllableLines())
        for (size_t K = 0; 3 * K + 1 < Line.size(); ++K) {
            const auto First = static_cast<unsigned char>(Line[3 * K]);
            FHyphens = FHyphens || !FSecond[First];
            for (const unsigned char Letter : {First, static_cast<unsigned char>(Line[3 * K + 1])})
                FMostLatin = std::max(FMostLatin, LatinOf(Letter).size());
        }
}

std::string_view TWordFormatter::Letters(std::string_view Word) {
    if (!FFormat.Latin)
        return Word;
    FLatin.clear();
    AppendLatin(Word, FLatin);
    return FLatin;
}

void TWordFormatter::Write(std::string_view Word, unsigned char FirstDrawn, TWordStream& Stream,
                           std::string& Out) {
    SyllableEnds(Word, FirstDrawn, FSecond, FEnds);
    const auto Digits = static_cast<uint32_t>(FFormat.Digits);
    const auto Symbols = static_cast<uint32_t>(FFormat.Symbols);
    const uint32_t Characters = Digits + Symbols;
    const auto Places = static_cast<uint32_t>(FEnds.size() + 2);

    // How many characters go to each place: a uniform choice of the characters' positions
    // among those and the Places - 1 boundaries between places (selection sampling).
    FAt.assign(Places, 0);
    uint32_t Place = 0;
    for (uint32_t Left = Characters, Items = Characters + Places - 1; Left > 0; --Items) {
        if (Left == Items) {
            FAt[Place] += Left;
            break;
        }
        if (Stream.DrawBelow(Items) < Left) {
            ++FAt[Place];
            --Left;
        } else {
            ++Place;
        }
    }
    // Which of them are digits, then each character.
    FInserted.assign(Characters, '\0');
    for (uint32_t I = 0, DigitsLeft = Digits; I < Characters; ++I) {
        const uint32_t Left = Characters - I;
        const bool Digit =
            DigitsLeft == Left ||
            (DigitsLeft > 0 && (Symbols == 0 || Stream.DrawBelow(Left) < DigitsLeft));
        FInserted[I] = Digit ? '\x01' : '\x02';
        DigitsLeft -= Digit ? 1 : 0;
    }
    for (char& C : FInserted)
        C = C == '\x01'
                ? static_cast<char>('0' + Stream.DrawBelow(10))
                : InsertedSymbols[Stream.DrawBelow(static_cast<uint32_t>(InsertedSymbols.size()))];

    Out.clear();
    size_t From = 0;      // the letters of the syllable to write next begin here
    size_t Character = 0; // the next inserted character
    for (uint32_t P = 0; P < Places; ++P) {
        if (P > 0) {
            const size_t To = P - 1 < FEnds.size() ? FEnds[P - 1] : Word.size();
            const std::string_view Syllable = Word.substr(From, To - From);
            if (FFormat.Latin)
                AppendLatin(Syllable, Out);
            else
                Out.append(Syllable);
            From = To;
        }
        Out.append(FInserted, Character, FAt[P]);
        Character += FAt[P];
        if (FFormat.Hyphenate && P > 0 && P < Places - 1)
            Out += '-';
    }
}

size_t TWordFormatter::Widest(size_t Length) const {
    const size_t Letters = Length * (FFormat.Latin ? FMostLatin : 1);
    const size_t Hyphens = FFormat.Hyphenate && FHyphens && Length > 0 ? (Length - 1) / 2 : 0;
    return Letters + Hyphens + static_cast<size_t>(FFormat.Digits) +
           static_cast<size_t>(FFormat.Symbols);
}

} // namespace tarabar
