// What --entropy writes: how much a word is worth as a secret, a line of -w words, and COUNT
// words together.
#pragma once

#include "generator/UWordGenerator.h"
#include "words/UWordsOptions.h"

#include <string>

namespace tarabar {

// The bits of one word as the options write it: the entropy of the written word
// (UWordStatistics.h) and, with --digits and --symbols, that of what is put into it (where
// the characters go among its syllables, which are digits, and each character). Exact but
// where the text cannot tell every draw: an upper bound with --latin, whose letters merge
// (Exactness::AtMost); about that much for a table whose first letters of one capital differ
// in class with --hyphenate, --digits or --symbols, or whose letters hold an inserted
// character (Exactness::About). Negative when the table has no lines.
struct TWordBits {
    enum class TExactness { Exact, AtMost, About };
    double Bits = -1;
    TExactness Exactness = TExactness::Exact;
};
TWordBits WordBits(const TWordGenerator& Generator, const TWordsOptions& Options);

// Lines, each ending in "\n": "one word of 8 letters: 27.98 bits" (or "of 6 to 10 letters",
// "with 2 digits and 1 symbol", "at most", "about"), to two decimals, 15 significant digits
// from 10^13 on; with -w N "one line of N words: ..."; then with --secure "COUNT words
// together: ...", else that the seed decides every word of a run, so that COUNT words hold
// at most 32 bits (and a word or a line worth more than that says so). Throws EListError(0)
// when the table has no lines: no word to measure, as none to draw.
std::string EntropyText(const TWordGenerator& Generator, const TWordsOptions& Options);

// "8 letters" or "6 to 10 letters".
std::string LengthsText(TLengthRange Lengths);

} // namespace tarabar
