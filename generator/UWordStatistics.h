// What a table and the rule can make: how many different words, and how much a word is
// worth as a secret (its Shannon entropy). Both follow from the rule's one dependency, the
// previous letter: after a letter that occurs as a second letter comes a syllable's first
// letter, after any other a second one. Words are counted as they are written, the first
// letter upper-cased, so "ab" and "Ab" as first letters give one word.
#pragma once

#include "generator/UWordGenerator.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tarabar {

// Counts the different words a loaded table can make. Holds what it needs of the table, so
// the generator may change afterwards.
class TWordCounter {
public:
    // FoldYo: the words a list word stands for are those of one ListKey (UExcludedWords.h),
    // "ё" and "е" alike.
    explicit TWordCounter(const TWordGenerator& Generator, bool FoldYo = false);

    // The number of different words with a length in Lengths, saturating at UINT64_MAX.
    // 0 when the table has no lines. Cheap for any range: the count per length settles
    // (saturated, or one word per length) within a few hundred lengths.
    uint64_t Words(TLengthRange Lengths) const;

    // The number of different words that upper-case (every letter, code page 1251; each as
    // ListKey gives it) to UpperWord, saturating at UINT64_MAX; 0 for an empty UpperWord.
    // Costs a few steps per letter.
    uint64_t WordsUpperCasingTo(std::string_view UpperWord) const;

private:
    bool FEmpty;
    std::bitset<256> FFirst;  // first bytes of the fields
    std::bitset<256> FSecond; // second bytes of the fields
    // The letters of the table that upper-case to each byte, and that have each ListKey.
    std::vector<unsigned char> FUpperingTo[256];
    std::vector<unsigned char> FKeyedTo[256];
};

// The chance that one draw of a word writes a given word, from the table's probabilities
// and the rule: each line equally likely, then each field of the line (the ideal uniform
// draws, as the secure source gives them). For the draw of a word of that length: a range
// multiplies it by the chance of the length. Holds what it needs of the table.
class TWordChances {
public:
    explicit TWordChances(const TWordGenerator& Generator, bool FoldYo = false);

    // The chance that a word of Word.size() letters is written as Word (code page 1251, its
    // first letter upper-cased, the others as they are). 0 for an empty word or a table
    // without lines. Costs a few steps per letter.
    double OfWritten(std::string_view Word) const;

    // The chance that such a word upper-cases (every letter, code page 1251) to UpperWord:
    // the weight of the words a list word stands for.
    double OfUpperCased(std::string_view UpperWord) const;

private:
    double Of(std::string_view Word, bool EveryLetterUpperCased) const;

    std::bitset<256> FSecond;
    double FFirstChance[256] = {};  // the chance of a byte as a field's first byte
    double FSecondChance[256] = {}; // as a field's second byte
    std::vector<unsigned char> FUpperingTo[256];
    std::vector<unsigned char> FKeyedTo[256];
};

// The mean of Of(k) over the words of Lengths as the draws make them (each length equally
// likely), k the number of syllables of a word: one more than the letters drawn as the
// second letter of their syllable that another letter follows. Costs about Max^2 / 2 steps.
// 0 when the table has no lines.
double MeanOverSyllables(const TWordGenerator& Generator, TLengthRange Lengths,
                         const std::function<double(uint64_t Syllables)>& Of);

// Whether two first letters of the table with one capital differ in class (one is a second
// letter, the other not): then a written word does not always tell how it was drawn.
bool FirstLettersShareACapitalAcrossClasses(const TWordGenerator& Generator);

// The Shannon entropy in bits of one word, as the draws make it: each line equally likely,
// then each field of the line; for a range each length equally likely (log2 of the number
// of lengths more). The ideal uniform draws are assumed, as the secure source gives them.
// Answers a negative value when the table has no lines.
double WordEntropyBits(const TWordGenerator& Generator, TLengthRange Lengths);

} // namespace tarabar
