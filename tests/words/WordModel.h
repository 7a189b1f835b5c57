// An independent model of what tarabar-words writes with its forms of words and lines, for
// a seeded run: the draws replayed through RandomBelow, FieldCount and GetField as the rule
// states them, each letter remembered with the place of its syllable it was drawn from; the
// hyphens, the Latin letters (from a table of the standard's own, keyed by character), the
// inserted characters (drawn as the manual page says), the lines and the columns, built
// from that. Nothing of words/ is used.
#pragma once

#include "generator/UWordGenerator.h"
#include "platform/os/CodePage1251.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarabar_tests {

// ICAO Doc 9303, Part 3: the Cyrillic letters of code page 1251, lower case.
inline const std::map<char32_t, std::string> IcaoLatin = {
    {U'а', "a"},  {U'б', "b"},  {U'в', "v"},    {U'г', "g"},  {U'д', "d"},  {U'е', "e"},
    {U'ё', "e"},  {U'ж', "zh"}, {U'з', "z"},    {U'и', "i"},  {U'й', "i"},  {U'к', "k"},
    {U'л', "l"},  {U'м', "m"},  {U'н', "n"},    {U'о', "o"},  {U'п', "p"},  {U'р', "r"},
    {U'с', "s"},  {U'т', "t"},  {U'у', "u"},    {U'ф', "f"},  {U'х', "kh"}, {U'ц', "ts"},
    {U'ч', "ch"}, {U'ш', "sh"}, {U'щ', "shch"}, {U'ъ', "ie"}, {U'ы', "y"},  {U'ь', ""},
    {U'э', "e"},  {U'ю', "iu"}, {U'я', "ia"},   {U'ґ', "g"},  {U'ђ', "d"},  {U'ѓ', "g"},
    {U'є', "ie"}, {U'ѕ', "dz"}, {U'і', "i"},    {U'ї', "i"},  {U'ј', "j"},  {U'љ', "lj"},
    {U'њ', "nj"}, {U'ћ', "c"},  {U'ќ', "k"},    {U'ў', "u"},  {U'џ', "dz"},
};

// The one character of a code page 1251 byte.
inline char32_t CharacterOf(unsigned char Byte) {
    const std::string Utf8 = platform::Cp1251ToUtf8(std::string(1, static_cast<char>(Byte)));
    if (Utf8.size() == 1)
        return static_cast<unsigned char>(Utf8[0]);
    return (static_cast<char32_t>(Utf8[0] & 0x1F) << 6) | (Utf8[1] & 0x3F);
}

// Cyrillic capitals and their small letters: А-Я and а-я 0x20 apart, Ѐ-Џ and ѐ-џ 0x50
// apart, Ґ and ґ side by side.
inline bool IsCyrillicCapital(char32_t C) {
    return (C >= 0x400 && C <= 0x42F) || C == 0x490;
}
inline char32_t SmallOf(char32_t C) {
    return C >= 0x410 && C <= 0x42F ? C + 0x20 : C < 0x410 ? C + 0x50 : C + 1;
}

// The Latin letters of Byte; its own byte for what is no Cyrillic letter.
inline std::string ModelLatin(unsigned char Byte) {
    const char32_t C = CharacterOf(Byte);
    const bool Capital = IsCyrillicCapital(C);
    const auto Found = IcaoLatin.find(Capital ? SmallOf(C) : C);
    if (Found == IcaoLatin.end())
        return std::string(1, static_cast<char>(Byte));
    std::string Latin = Found->second;
    if (Capital && !Latin.empty())
        Latin[0] = static_cast<char>(Latin[0] - 'a' + 'A');
    return Latin;
}

struct TModel {
    int32_t Min = 8, Max = 8;
    int32_t Count = 20;
    uint32_t Seed = 0;
    bool Hyphenate = false, Latin = false, Unique = false, Raw = false;
    int32_t Digits = 0, Symbols = 0;
    int32_t PerLine = 1;
    std::string Separator = " "; // UTF-8
    size_t Width = 0;            // columns to fill, 0 for none
    size_t ColumnWidth = 0;
};

inline const std::string ModelSymbols = "!#$%&()*+,./:;<=>?@[]^_{}~";

// One word as drawn: its letters (the first upper-cased) and, for each, whether it was drawn
// as the second letter of its syllable.
struct TDrawnWord {
    std::string Letters;
    std::vector<bool> Second;
};

inline TDrawnWord DrawModelWord(const tarabar::TWordGenerator& G, int32_t Length) {
    const auto& Lines = G.SyllableLines();
    TDrawnWord Word;
    for (int32_t L = 0; L < Length; ++L) {
        const std::string& Line =
            Lines.at(static_cast<size_t>(tarabar::RandomBelow(static_cast<int32_t>(Lines.size()))));
        const int32_t K = tarabar::RandomBelow(tarabar::FieldCount(Line, " "));
        const std::string Syllable = tarabar::GetField(Line, " ", K + 1);
        const bool First = Word.Letters.empty() ||
                           G.SecondLetters()[static_cast<unsigned char>(Word.Letters.back())];
        Word.Letters += First ? Syllable[0] : Syllable[1];
        Word.Second.push_back(!First);
    }
    if (!Word.Letters.empty())
        Word.Letters[0] =
            static_cast<char>(platform::UpperCase1251(static_cast<unsigned char>(Word.Letters[0])));
    return Word;
}

// The word as written (code page 1251), its inserted characters drawn now.
inline std::string WriteModelWord(const TDrawnWord& Word, const TModel& M) {
    // The syllables: one ends after a letter drawn second that another letter follows.
    std::vector<std::string> Syllables(1);
    for (size_t I = 0; I < Word.Letters.size(); ++I) {
        const unsigned char Letter = static_cast<unsigned char>(Word.Letters[I]);
        Syllables.back() +=
            M.Latin ? ModelLatin(Letter) : std::string(1, static_cast<char>(Letter));
        if (Word.Second[I] && I + 1 < Word.Letters.size())
            Syllables.emplace_back();
    }
    // Characters at each of the places around them: each item of the characters and the
    // boundaries between places a star with the chance of the stars left.
    const int32_t Characters = M.Digits + M.Symbols;
    std::vector<int32_t> At(Syllables.size() + 1, 0);
    size_t Place = 0;
    int32_t Stars = Characters;
    auto Items = static_cast<int32_t>(Characters + Syllables.size());
    while (Stars > 0) {
        if (Stars == Items) {
            At[Place] += Stars;
            break;
        }
        if (tarabar::RandomBelow(Items) < Stars) {
            ++At[Place];
            --Stars;
        } else {
            ++Place;
        }
        --Items;
    }
    std::vector<bool> IsDigit;
    for (int32_t I = 0, Left = Characters, DigitsLeft = M.Digits; I < Characters; ++I, --Left) {
        bool Digit;
        if (DigitsLeft == 0)
            Digit = false;
        else if (DigitsLeft == Left)
            Digit = true;
        else
            Digit = tarabar::RandomBelow(Left) < DigitsLeft;
        IsDigit.push_back(Digit);
        DigitsLeft -= Digit ? 1 : 0;
    }
    std::string Inserted;
    for (const bool Digit : IsDigit)
        Inserted += Digit ? static_cast<char>('0' + tarabar::RandomBelow(10))
                          : ModelSymbols[static_cast<size_t>(
                                tarabar::RandomBelow(static_cast<int32_t>(ModelSymbols.size())))];
    std::string Written = Inserted.substr(0, static_cast<size_t>(At[0]));
    size_t Used = static_cast<size_t>(At[0]);
    for (size_t S = 0; S < Syllables.size(); ++S) {
        Written += Syllables[S];
        Written += Inserted.substr(Used, static_cast<size_t>(At[S + 1]));
        Used += static_cast<size_t>(At[S + 1]);
        if (M.Hyphenate && S + 1 < Syllables.size())
            Written += '-';
    }
    return Written;
}

// What the run writes to standard output (UTF-8, or code page 1251 with Raw).
inline std::string ModelRun(const tarabar::TWordGenerator& G, const TModel& M) {
    tarabar::RandomSeed = M.Seed;
    std::vector<std::string> Words;
    std::set<std::string> Seen;
    while (static_cast<int32_t>(Words.size()) < M.Count) {
        const int32_t Length =
            M.Max > M.Min ? M.Min + tarabar::RandomBelow(M.Max - M.Min + 1) : M.Min;
        const TDrawnWord Word = DrawModelWord(G, Length);
        std::string Compared;
        for (const char C : Word.Letters)
            Compared += M.Latin ? ModelLatin(static_cast<unsigned char>(C)) : std::string(1, C);
        if (M.Unique && !Seen.insert(Compared).second)
            continue;
        Words.push_back(WriteModelWord(Word, M));
    }
    tarabar::RandomSeed = 0;
    const std::string Separator = platform::Utf8ToCp1251(M.Separator);
    const size_t PerLine = M.Width ? std::max<size_t>(1, M.Width / (M.ColumnWidth + 1))
                                   : static_cast<size_t>(M.PerLine);
    std::string Out;
    for (size_t W = 0; W < Words.size(); ++W) {
        const bool LineBegins = W % PerLine == 0;
        if (!LineBegins)
            Out += M.Width ? std::string(M.ColumnWidth - Words[W - 1].size() + 1, ' ') : Separator;
        Out += Words[W];
        if (W % PerLine == PerLine - 1 || W + 1 == Words.size())
            Out += '\n';
    }
    return M.Raw ? Out : platform::Cp1251ToUtf8(Out);
}

} // namespace tarabar_tests
