// The two parameters of a press as the window's grid and tarabar-words take them: letters
// per word and words per press, typed in the number forms of TryStrToInt (UIntegerText.h),
// each with its least value, and the texts that refuse anything else. Standard library
// only; both programs and their tests use these rules and texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarabar {

enum class TWordParameter {
    Length, // letters per word
    Count,  // words per press
};

inline constexpr int32_t LeastWordLength = 2;
inline constexpr int32_t LeastWordCount = 0;

enum class TParameterResult {
    Accepted,
    NotANumber,     // not a number in a form TryStrToInt reads
    LengthTooSmall, // a length below LeastWordLength
    CountNegative,  // a count below LeastWordCount
};

// Reads Text as the value of Parameter: Accepted with Value set, or the refusal with Value
// unchanged.
TParameterResult ReadWordParameter(TWordParameter Parameter, std::string_view Text, int32_t& Value);

// The text that refuses a value as the window raises it: code page 1251, lines joined by
// CR LF; the last two end without the full stop that the window's error display adds.
// "" for Accepted.
std::string ParameterResultText(TParameterResult Result);

} // namespace tarabar
