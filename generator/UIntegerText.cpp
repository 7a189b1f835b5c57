#include "generator/UIntegerText.h"

#include <algorithm>
#include <charconv>

namespace tarabar {

namespace {

// Parses the whole of Text in Base into Number; false when anything is left over, nothing
// was read or the value does not fit.
template <class T> bool ParseWhole(std::string_view Text, int Base, T& Number) {
    const char* const End = Text.data() + Text.size();
    const auto [Stop, Error] = std::from_chars(Text.data(), End, Number, Base);
    return Error == std::errc() && Stop == End;
}

} // namespace

namespace {

// Strips the leading spaces and reads a hexadecimal form ("$", "x", "X", "0x", "0X" and up
// to 32 bits) into Bits. Answers whether the text has a hexadecimal prefix at all; Ok tells
// whether the rest was a valid number.
bool ReadHex(std::string_view& Text, uint32_t& Bits, bool& Ok) {
    Text.remove_prefix(std::min(Text.find_first_not_of(' '), Text.size()));
    size_t HexStart = 0;
    if (Text.starts_with('$') || Text.starts_with('x') || Text.starts_with('X'))
        HexStart = 1;
    else if (Text.starts_with("0x") || Text.starts_with("0X"))
        HexStart = 2;
    if (HexStart == 0)
        return false;
    // Unsigned, so a sign is refused; all 32 bits count.
    Ok = ParseWhole(Text.substr(HexStart), 16, Bits);
    return true;
}

// std::from_chars takes a minus (for signed types) but no plus; behind a plus no second
// sign may follow.
bool SkipPlus(std::string_view& Text) {
    if (!Text.starts_with('+'))
        return true;
    Text.remove_prefix(1);
    return !Text.starts_with('-');
}

} // namespace

bool TryStrToInt(std::string_view Text, int32_t& Value) {
    uint32_t Bits = 0;
    bool Ok = false;
    if (ReadHex(Text, Bits, Ok)) {
        if (Ok)
            Value = static_cast<int32_t>(Bits);
        return Ok;
    }
    int32_t Number = 0;
    if (!SkipPlus(Text) || !ParseWhole(Text, 10, Number))
        return false;
    Value = Number;
    return true;
}

bool TryStrToUInt32(std::string_view Text, uint32_t& Value) {
    uint32_t Number = 0;
    bool Ok = false;
    if (ReadHex(Text, Number, Ok)) {
        if (Ok)
            Value = Number;
        return Ok;
    }
    // An unsigned from_chars refuses a minus by itself.
    if (!SkipPlus(Text) || !ParseWhole(Text, 10, Number))
        return false;
    Value = Number;
    return true;
}

} // namespace tarabar
