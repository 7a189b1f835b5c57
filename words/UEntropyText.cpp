#include "words/UEntropyText.h"

#include "generator/UWordStatistics.h"

#include <cstdio>

namespace tarabar {

std::string LengthsText(TLengthRange Lengths) {
    std::string Text = std::to_string(Lengths.Min);
    if (Lengths.Max != Lengths.Min)
        Text += " to " + std::to_string(Lengths.Max);
    return Text + " letters";
}

std::string EntropyText(const TWordGenerator& Generator, const TWordsOptions& O) {
    const double Bits = WordEntropyBits(Generator, O.Lengths);
    if (Bits < 0)
        throw EListError(0);
    char Line[200];
    std::snprintf(Line, sizeof Line, "one word of %s: %.2f bits\n", LengthsText(O.Lengths).c_str(),
                  Bits);
    std::string Text = Line;
    if (O.Secure)
        std::snprintf(Line, sizeof Line, "%d words together: %.2f bits\n", O.Count, Bits * O.Count);
    else
        std::snprintf(Line, sizeof Line,
                      "the seed decides every word of a run: %d words together hold at most 32 "
                      "bits (--secure for passwords)\n",
                      O.Count);
    return Text + Line;
}

} // namespace tarabar
