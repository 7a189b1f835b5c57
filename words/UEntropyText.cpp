#include "words/UEntropyText.h"

#include "generator/UWordStatistics.h"
#include "platform/os/Messages.h"

#include <cstdio>

namespace tarabar {

namespace {

// A figure of bits as the figures are written: two decimals, "." whatever the locale.
std::string Bits(double Value) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.2f", Value);
    return Text;
}

} // namespace

std::string LengthsText(TLengthRange Lengths) {
    const auto Letters = static_cast<std::uint64_t>(Lengths.Max);
    if (Lengths.Max == Lengths.Min)
        return platform::Fill(platform::TrN("%s letter", "%s letters", Letters),
                              {std::to_string(Lengths.Min)});
    return platform::Fill(platform::TrN("%s to %s letter", "%s to %s letters", Letters),
                          {std::to_string(Lengths.Min), std::to_string(Lengths.Max)});
}

std::string EntropyText(const TWordGenerator& Generator, const TWordsOptions& O) {
    using platform::Fill;
    const double One = WordEntropyBits(Generator, O.Lengths);
    if (One < 0)
        throw EListError(0);
    const auto Count = static_cast<std::uint64_t>(O.Count);
    std::string Text =
        Fill(platform::Tr("one word of %s: %s bits"), {LengthsText(O.Lengths), Bits(One)}) + "\n";
    if (O.Secure)
        Text +=
            Fill(platform::TrN("%s word together: %s bits", "%s words together: %s bits", Count),
                 {std::to_string(O.Count), Bits(One * O.Count)});
    else
        Text += Fill(platform::TrN("the seed decides every word of a run: %s word together holds "
                                   "at most 32 bits (--secure for passwords)",
                                   "the seed decides every word of a run: %s words together hold "
                                   "at most 32 bits (--secure for passwords)",
                                   Count),
                     {std::to_string(O.Count)});
    return Text + "\n";
}

} // namespace tarabar
