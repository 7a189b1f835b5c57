#include "words/UEntropyText.h"

#include "generator/UWordStatistics.h"
#include "platform/os/Messages.h"
#include "words/UWordFormat.h"

#include <cmath>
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

double Log2Choose(double N, double K) {
    return (std::lgamma(N + 1) - std::lgamma(K + 1) - std::lgamma(N - K + 1)) / std::log(2.0);
}

// "8 letters with 2 digits and 1 symbol".
std::string WordText(const TWordsOptions& O) {
    using platform::Fill;
    using platform::TrN;
    std::string Text = LengthsText(O.Lengths);
    const auto Digits = static_cast<uint64_t>(O.Digits);
    const auto Symbols = static_cast<uint64_t>(O.Symbols);
    if (Digits > 0)
        Text += Fill(TrN(" with %s digit", " with %s digits", Digits), {std::to_string(Digits)});
    if (Symbols > 0)
        Text += Fill(Digits > 0 ? TrN(" and %s symbol", " and %s symbols", Symbols)
                                : TrN(" with %s symbol", " with %s symbols", Symbols),
                     {std::to_string(Symbols)});
    return Text;
}

// "27.98 bits", "at most ...", "about ...", and what the seed leaves of it.
std::string Figure(double Value, TWordBits::TExactness Exactness, bool Seeded) {
    using platform::Fill;
    std::string Text = Exactness == TWordBits::TExactness::AtMost
                           ? Fill(platform::Tr("at most %s bits"), {Bits(Value)})
                       : Exactness == TWordBits::TExactness::About
                           ? Fill(platform::Tr("about %s bits"), {Bits(Value)})
                           : Fill(platform::Tr("%s bits"), {Bits(Value)});
    if (Seeded && Value > SeedBits)
        Text = Fill(platform::Tr("%s with --secure, at most 32 bits from a seed"), {Text});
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

TWordBits WordBits(const TWordGenerator& Generator, const TWordsOptions& O) {
    TWordBits Result;
    Result.Bits = WordEntropyBits(Generator, O.Lengths);
    if (Result.Bits < 0)
        return Result;
    const auto Digits = static_cast<double>(O.Digits);
    const auto Characters = static_cast<double>(O.Digits) + O.Symbols;
    bool Blurred = false;
    if (Characters > 0) {
        // k syllables give k + 1 places: the ways to share the characters out among them.
        Result.Bits += MeanOverSyllables(Generator, O.Lengths, [&](uint64_t Syllables) {
            return Log2Choose(Characters + static_cast<double>(Syllables),
                              static_cast<double>(Syllables));
        });
        Result.Bits += Log2Choose(Characters, Digits) + Digits * std::log2(10.0) +
                       O.Symbols * std::log2(static_cast<double>(InsertedSymbols.size()));
        // A letter of the table that is one of the characters blurs which is which.
        for (const std::string& Line : Generator.SyllableLines())
            for (const char C : Line)
                if (C != ' ' &&
                    ((O.Digits > 0 && C >= '0' && C <= '9') ||
                     (O.Symbols > 0 && InsertedSymbols.find(C) != std::string_view::npos)))
                    Blurred = true;
    }
    if ((Characters > 0 || O.Hyphenate) && FirstLettersShareACapitalAcrossClasses(Generator))
        Blurred = true;
    if (O.Latin)
        Result.Exactness = TWordBits::TExactness::AtMost;
    else if (Blurred)
        Result.Exactness = TWordBits::TExactness::About;
    return Result;
}

std::string EntropyText(const TWordGenerator& Generator, const TWordsOptions& O) {
    using platform::Fill;
    using platform::TrN;
    const TWordBits One = WordBits(Generator, O);
    if (One.Bits < 0)
        throw EListError(0);
    const bool Seeded = !O.Secure;
    std::string Text = Fill(platform::Tr("one word of %s: %s"),
                            {WordText(O), Figure(One.Bits, One.Exactness, Seeded)}) +
                       "\n";
    if (O.Latin)
        Text += std::string(platform::Tr("(in Latin letters, words that differ in Cyrillic can "
                                         "be written alike)")) +
                "\n";
    if (O.PerLine > 1) {
        const auto PerLine = static_cast<uint64_t>(O.PerLine);
        Text +=
            Fill(TrN("one line of %s word: %s", "one line of %s words: %s", PerLine),
                 {std::to_string(PerLine), Figure(One.Bits * O.PerLine, One.Exactness, Seeded)}) +
            "\n";
    }
    const auto Count = static_cast<std::uint64_t>(O.Count);
    if (O.Secure)
        return Text +
               Fill(TrN("%s word together: %s", "%s words together: %s", Count),
                    {std::to_string(O.Count), Figure(One.Bits * O.Count, One.Exactness, false)}) +
               "\n";
    return Text +
           Fill(TrN("the seed decides every word of a run: %s word together holds "
                    "at most 32 bits (--secure for passwords)",
                    "the seed decides every word of a run: %s words together hold "
                    "at most 32 bits (--secure for passwords)",
                    Count),
                {std::to_string(O.Count)}) +
           "\n";
}

} // namespace tarabar
