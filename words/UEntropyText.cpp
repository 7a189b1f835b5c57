#include "words/UEntropyText.h"

#include "generator/UWordStatistics.h"
#include "platform/os/Messages.h"

#include <cstdio>

namespace tarabar {

namespace {

// A figure of bits with the digits a double holds, "." whatever the locale: two decimals
// while they are within its 15 significant digits, beyond that 15 significant digits in
// exponent form.
std::string Bits(double Value) {
    char Text[64];
    std::snprintf(Text, sizeof Text, Value < 1e13 ? "%.2f" : "%.14e", Value);
    return Text;
}

// A seeded run draws everything from one 32-bit seed.
constexpr double SeedBits = 32;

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
    if (O.Secure)
        return Fill(platform::Tr("one word of %s: %s bits"), {LengthsText(O.Lengths), Bits(One)}) +
               "\n" +
               Fill(platform::TrN("%s word together: %s bits", "%s words together: %s bits", Count),
                    {std::to_string(O.Count), Bits(One * O.Count)}) +
               "\n";
    // Without --secure the seed bounds a word as it bounds the run.
    const std::string First =
        One > SeedBits
            ? Fill(platform::Tr("one word of %s: %s bits with --secure, at most 32 bits from a "
                                "seed"),
                   {LengthsText(O.Lengths), Bits(One)})
            : Fill(platform::Tr("one word of %s: %s bits"), {LengthsText(O.Lengths), Bits(One)});
    return First + "\n" +
           Fill(platform::TrN("the seed decides every word of a run: %s word together holds "
                              "at most 32 bits (--secure for passwords)",
                              "the seed decides every word of a run: %s words together hold "
                              "at most 32 bits (--secure for passwords)",
                              Count),
                {std::to_string(O.Count)}) +
           "\n";
}

} // namespace tarabar
