// Integer text as the parameter grid of the main window accepts it; shared by the window and
// the command-line generator so that both take the same numbers.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarabar {

// Converts the whole of Text to a signed 32-bit integer: optional leading spaces, then
// either an optional "+" or "-" and decimal digits within -2^31 .. 2^31-1, or a hexadecimal
// number introduced by "$", "x", "X", "0x" or "0X" (no sign; up to 32 bits, values of 2^31
// and above wrap to negative numbers). Answers false, leaving Value unchanged, for an empty
// text, no digits, a trailing blank, any other character or a value out of range.
bool TryStrToInt(std::string_view Text, int32_t& Value);

// The same forms as TryStrToInt without a minus sign, for an unsigned 32-bit value: optional
// leading spaces, then an optional "+" and decimal digits within 0 .. 2^32-1, or a
// hexadecimal number as above. False, leaving Value unchanged, for anything else.
bool TryStrToUInt32(std::string_view Text, uint32_t& Value);

} // namespace tarabar
