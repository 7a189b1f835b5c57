// How a word is written besides its letters: its syllables marked by hyphens (--hyphenate),
// its letters in Latin (--latin), digits and symbols put between its syllables (--digits,
// --symbols).
#pragma once

#include "generator/UWordGenerator.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarabar {

struct TWordFormat {
    bool Hyphenate = false;
    bool Latin = false;
    int32_t Digits = 0;  // 0 or more
    int32_t Symbols = 0; // 0 or more
    bool Any() const { return Hyphenate || Latin || Digits > 0 || Symbols > 0; }
};

// The symbols --symbols puts into a word: ASCII punctuation but the quotes, the backslash,
// the hyphen (which --hyphenate writes) and "|" (which looks like l and 1).
inline constexpr std::string_view InsertedSymbols = "!#$%&()*+,./:;<=>?@[]^_{}~";

// Where the syllables of Word (code page 1251, as written) end inside it: after each letter
// drawn as the second letter of its syllable that another letter follows, as the number of
// letters before that point, in order. By the rule a letter is drawn as a second letter when
// the one before it is no second letter of the table (Second); for the first letter its
// drawn form FirstDrawn counts, since upper-casing may change its class.
void SyllableEnds(std::string_view Word, unsigned char FirstDrawn, const std::bitset<256>& Second,
                  std::vector<size_t>& Ends);

class TWordFormatter {
public:
    // For words of Generator's table, which must outlive the formatter.
    TWordFormatter(const TWordGenerator& Generator, TWordFormat Format);

    // Writes Word (code page 1251, as drawn and upper-cased; FirstDrawn its first letter as
    // drawn) into Out, replacing what it held: each syllable's letters (in Latin with
    // --latin), the characters put before the first syllable, after each one and after the
    // last, then a hyphen between two syllables with --hyphenate ("Бо7-со-на-хе"). The
    // places and characters are drawn from Stream's source after the word's letters: the
    // number put at each of the k + 1 places of a word of k syllables, every way of sharing
    // them out equally likely (one draw below the items left for each of the characters and
    // the k - 1 boundaries between places, in order, until either kind runs out); with both
    // digits and symbols, which of the characters in order are the digits, every choice
    // equally likely (a draw below the characters left for each until either kind runs
    // out); then each character in order, a digit below 10, a symbol below the symbols.
    void Write(std::string_view Word, unsigned char FirstDrawn, TWordStream& Stream,
               std::string& Out);

    // Word's letters as written without what Write adds: in Latin with --latin, else Word
    // itself. --unique compares these.
    std::string_view Letters(std::string_view Word);

    // The most characters a word of Length letters can be written with, for columns.
    size_t Widest(size_t Length) const;

private:
    TWordFormat FFormat;
    std::bitset<256> FSecond;
    bool FHyphens;             // some first letter is no second letter: words have syllables
    size_t FMostLatin = 1;     // the most Latin letters one letter of the table gives
    std::vector<size_t> FEnds; // of the word being written
    std::vector<uint32_t> FAt; // the characters at each place
    std::string FInserted;     // the characters, in order
    std::string FLatin;
};

} // namespace tarabar
