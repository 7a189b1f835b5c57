#include "platform/os/FloatText.h"

#include "platform/os/wasm/StrtoText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

std::from_chars_result FromCharsFloat(const char* First, const char* Last, float& Value) {
    // musl reports a subnormal result as underflow too; std::from_chars gives it.
    return wasm::FromCharsByStrto(
        First, Last, Value, [](const char* Text, char** End) { return std::strtof(Text, End); },
        [](float Result) { return Result == 0 || std::isinf(Result); });
}

namespace {

// snprintf's text into [First, Last), as std::to_chars answers.
template <typename T>
std::to_chars_result Printed(char* First, char* Last, const char* Format, int Precision, T Value) {
    const auto Room = static_cast<std::size_t>(Last - First);
    const int Length = std::snprintf(First, Room, Format, Precision, Value);
    if (Length < 0 || static_cast<std::size_t>(Length) >= Room)
        return {Last, std::errc::value_too_large};
    return {First + Length, std::errc{}};
}

} // namespace

// musl's printf writes every digit exactly and rounds the last one to even on a tie, as
// std::to_chars does (a long double in all its bits with -sPRINTF_LONG_DOUBLE=1), and has no
// locale of its own: "." whatever the page's language.
std::to_chars_result ToCharsScientific(char* First, char* Last, long double Value, int Precision) {
    return Printed(First, Last, "%.*Le", Precision, Value);
}

std::to_chars_result ToCharsFixed(char* First, char* Last, double Value, int Precision) {
    return Printed(First, Last, "%.*f", Precision, Value);
}

} // namespace platform
