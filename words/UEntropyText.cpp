#include "words/UEntropyText.h"

#include "generator/UWordStatistics.h"
#include "platform/os/Messages.h"
#include "words/UWordsText.h"

#include <cstdio>

namespace tarabar {

namespace {

// The bits with as many digits as a double holds: two decimals while they are within its
// 15 significant digits, beyond that 15 significant digits in exponent form.
std::string BitsText(double Bits) {
    char Text[64];
    if (Bits < 1e13)
        std::snprintf(Text, sizeof Text, "%.2f", Bits);
    else
        std::snprintf(Text, sizeof Text, "%.14e", Bits);
    return Text;
}

// A seeded run draws everything from one 32-bit seed.
constexpr double SeedBits = 32;

} // namespace

std::string LengthsText(TLengthRange Lengths) {
    if (Lengths.Max == Lengths.Min)
        // TRANSLATORS: the lengths of words, after "of" ("one word of 8 letters").
        return FormatCount("%1 letter", "%1 letters", static_cast<uint64_t>(Lengths.Min));
    // TRANSLATORS: %2 is the least length, %1 the greatest, after "of".
    return FormatCount("%2 to %1 letter", "%2 to %1 letters", static_cast<uint64_t>(Lengths.Max),
                       {std::to_string(Lengths.Min)});
}

std::string EntropyText(const TWordGenerator& Generator, const TWordsOptions& O) {
    const double Bits = WordEntropyBits(Generator, O.Lengths);
    if (Bits < 0)
        throw EListError(0);
    const std::string Lengths = LengthsText(O.Lengths);
    const auto Count = static_cast<uint64_t>(O.Count);
    if (O.Secure)
        return Format(platform::Tr("one word of %1: %2 bits\n"), {Lengths, BitsText(Bits)}) +
               FormatCount("%1 word together: %2 bits\n", "%1 words together: %2 bits\n", Count,
                           {BitsText(Bits * static_cast<double>(O.Count))});
    const std::string First =
        Bits > SeedBits
            ? Format(platform::Tr("one word of %1: %2 bits with --secure, at most 32 bits from "
                                  "a seed\n"),
                     {Lengths, BitsText(Bits)})
            : Format(platform::Tr("one word of %1: %2 bits\n"), {Lengths, BitsText(Bits)});
    return First + FormatCount("the seed decides every word of a run: %1 word together holds at "
                               "most 32 bits (--secure for passwords)\n",
                               "the seed decides every word of a run: %1 words together hold at "
                               "most 32 bits (--secure for passwords)\n",
                               Count);
}

} // namespace tarabar
