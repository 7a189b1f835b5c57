// Reading an 80-bit long double from decimal text, correctly rounded, as std::from_chars
// does with std::chars_format::general. Its own piece because mingw-w64's C++ library
// reads a long double through a double (53 bits, the double's range), so on Windows the
// C library's strtold of mingw-w64 does it, which reads all 64 bits.
#pragma once

#include <charconv>

namespace platform {

// Reads [First, Last) as std::from_chars(First, Last, Value, std::chars_format::general):
// on success Value is set; a value beyond the range, or one so small that only a
// subnormal or zero holds it, answers std::errc::result_out_of_range with Value
// untouched; text that is no number answers std::errc::invalid_argument.
std::from_chars_result FromCharsLongDouble(const char* First, const char* Last, long double& Value);

} // namespace platform
