// Text of binary floats through the C++ library's own conversions where it has them
// (std::from_chars and std::to_chars of floats), and through the C library's where it has
// not (emscripten's libc++ 13): the same results either way.
#pragma once

#include <charconv>

namespace platform {

// Reads [First, Last) as std::from_chars(First, Last, Value, std::chars_format::general):
// on success Value is the nearest float (a subnormal one included); a value beyond the
// largest float, or one that only zero holds, answers std::errc::result_out_of_range with
// Value untouched; text that is no number answers std::errc::invalid_argument.
std::from_chars_result FromCharsFloat(const char* First, const char* Last, float& Value);

// Writes Value as std::to_chars(First, Last, Value, std::chars_format::scientific,
// Precision) does: an optional "-", one digit, "." and Precision digits (correctly
// rounded, exact ties to even), "e", the exponent's sign and at least two digits.
// std::errc::value_too_large when [First, Last) is too short.
std::to_chars_result ToCharsScientific(char* First, char* Last, long double Value, int Precision);

// Writes Value as std::to_chars(First, Last, Value, std::chars_format::fixed, Precision)
// does: an optional "-", the digits, "." and Precision digits (correctly rounded), "." the
// separator whatever the locale. std::errc::value_too_large when it does not fit.
std::to_chars_result ToCharsFixed(char* First, char* Last, double Value, int Precision);

} // namespace platform
