#include "app/UPressLimit.h"

#include "platform/os/CodePage1251.h"
#include "platform/os/FloatText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tarabar {

using platform::Cp;

namespace {

// The Russian noun form for a number: 1, 21, 101 take One; 2-4, 22-24 take Few; the
// rest, 11-14 included, take Many.
std::string_view Form(std::uint64_t N, std::string_view One, std::string_view Few,
                      std::string_view Many) {
    const std::uint64_t Tens = N % 100;
    const std::uint64_t Units = N % 10;
    if (Tens >= 11 && Tens <= 14)
        return Many;
    if (Units == 1)
        return One;
    if (Units >= 2 && Units <= 4)
        return Few;
    return Many;
}

std::string Decimal(double Value, int Decimals) {
    std::array<char, 64> Buffer{};
    const auto Result =
        platform::ToCharsFixed(Buffer.data(), Buffer.data() + Buffer.size(), Value, Decimals);
    std::string Text(Buffer.data(), Result.ptr);
    for (char& C : Text)
        if (C == '.')
            C = ',';
    return Text;
}

// MemoryText in UTF-8.
std::string MemoryTextUtf8(double Bytes) {
    static constexpr std::array<std::string_view, 7> Units = {"",   "КБ", "МБ", "ГБ",
                                                              "ТБ", "ПБ", "ЭБ"};
    std::size_t Unit = 0;
    double Value = Bytes > 0 ? Bytes : 0;
    while (Unit + 1 < Units.size() && Value >= 1024) {
        Value /= 1024;
        ++Unit;
    }
    if (Unit == 0) {
        const auto Whole = static_cast<std::uint64_t>(std::llround(Value));
        if (Whole < 1024)
            return std::to_string(Whole) + " " + std::string(Form(Whole, "байт", "байта", "байт"));
        Value = 1;
        Unit = 1;
    }
    if (std::round(Value * 10) < 100)
        return Decimal(Value, 1) + " " + std::string(Units[Unit]);
    if (std::round(Value) >= 1024 && Unit + 1 < Units.size())
        return "1,0 " + std::string(Units[Unit + 1]);
    return Decimal(std::round(Value), 0) + " " + std::string(Units[Unit]);
}

// "На <count> слов из <length> букв нужно"
std::string Asked(std::int32_t WordLength, std::int32_t WordCount) {
    const auto Count = static_cast<std::uint64_t>(WordCount);
    const auto Length = static_cast<std::uint64_t>(WordLength);
    return "На " + std::to_string(Count) + " " +
           std::string(Form(Count, "слово", "слова", "слов")) + " из " + std::to_string(Length) +
           " " + std::string(Form(Length, "буквы", "букв", "букв")) + " нужно ";
}

} // namespace

double PressBytes(std::int32_t WordLength, std::int32_t WordCount,
                  const platform::TTextAreaCost& Cost) {
    if (WordCount <= 0)
        return 0;
    const double Length = WordLength > 0 ? WordLength : 0;
    const double Lines = WordCount;
    const double Letters = Length * Lines;
    const double Breaks = Lines * static_cast<double>(Cost.LineBreakCharacters);
    // The press's own: the words as one text, a byte a letter and a line break each, and
    // the word being drawn.
    const double Own = Letters + Lines + Length;
    const double LaidOut = std::min(Lines, static_cast<double>(Cost.LaidOutLines));
    return Own + Letters * Cost.HeldPerLetter + Lines * Cost.HeldPerLine +
           (Letters + Breaks) * Cost.FillPerCharacter + Lines * Cost.FillPerLine +
           Length * LaidOut * Cost.LayoutPerLetter;
}

double HeldBytes(const platform::TTextSize& Size, const platform::TTextAreaCost& Cost) {
    return static_cast<double>(Size.Letters) * Cost.HeldPerLetter +
           static_cast<double>(Size.Lines) * Cost.HeldPerLine;
}

std::string PressRefusal(std::int32_t WordLength, std::int32_t WordCount,
                         const platform::TTextAreaCost& Cost, const platform::TTextSize& Held,
                         std::uint64_t Available) {
    if (WordCount <= 0)
        return {};
    const std::string First = "Губу закатай, столько не влезет.\r\n";
    if (Available != UINT64_MAX) {
        const double Needed = PressBytes(WordLength, WordCount, Cost);
        const double Free = static_cast<double>(Available) + HeldBytes(Held, Cost);
        if (Needed > Free)
            return Cp(First + Asked(WordLength, WordCount) + "около " + MemoryTextUtf8(Needed) +
                      " памяти, а свободно около " + MemoryTextUtf8(Free));
    }
    const std::uint64_t Letters = static_cast<std::uint64_t>(WordLength > 0 ? WordLength : 0) *
                                  static_cast<std::uint64_t>(WordCount);
    const std::uint64_t Characters =
        Letters + static_cast<std::uint64_t>(WordCount) * Cost.LineBreakCharacters;
    if (Cost.MaxCharacters > 0 && Characters > Cost.MaxCharacters)
        return Cp(First + Asked(WordLength, WordCount) + std::to_string(Characters) + " " +
                  std::string(Form(Characters, "знак", "знака", "знаков")) +
                  ", а поле вмещает не больше " + std::to_string(Cost.MaxCharacters));
    return {};
}

std::string MemoryText(double Bytes) {
    return Cp(MemoryTextUtf8(Bytes));
}

} // namespace tarabar
