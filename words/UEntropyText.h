// What --entropy writes: how much a word is worth as a secret, and what COUNT words
// together are worth.
#pragma once

#include "generator/UWordGenerator.h"
#include "words/UWordsOptions.h"

#include <string>

namespace tarabar {

// Two lines, each ending in "\n": "one word of 8 letters: 27.98 bits" (or "of 6 to 10
// letters"), the exact entropy to two decimals (UWordStatistics.h); then with --secure
// "COUNT words together: N bits", else that the seed decides every word of a run, so that
// COUNT words hold at most 32 bits. Throws EListError(0) when the table has no lines: no
// word to measure, as none to draw.
std::string EntropyText(const TWordGenerator& Generator, const TWordsOptions& Options);

// "8 letters" or "6 to 10 letters".
std::string LengthsText(TLengthRange Lengths);

} // namespace tarabar
