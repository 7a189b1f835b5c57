#include "app/UIntegerText.h"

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

bool TryStrToInt(std::string_view Text, int32_t& Value) {
    Text.remove_prefix(std::min(Text.find_first_not_of(' '), Text.size()));

    size_t HexStart = 0;
    if (Text.starts_with('$') || Text.starts_with('x') || Text.starts_with('X'))
        HexStart = 1;
    else if (Text.starts_with("0x") || Text.starts_with("0X"))
        HexStart = 2;
    if (HexStart > 0) {
        // Unsigned, so a sign is refused; all 32 bits count.
        uint32_t Bits = 0;
        if (!ParseWhole(Text.substr(HexStart), 16, Bits))
            return false;
        Value = static_cast<int32_t>(Bits);
        return true;
    }

    // std::from_chars takes a minus but no plus; behind a plus no second sign may follow.
    if (Text.starts_with('+')) {
        Text.remove_prefix(1);
        if (Text.starts_with('-'))
            return false;
    }
    int32_t Number = 0;
    if (!ParseWhole(Text, 10, Number))
        return false;
    Value = Number;
    return true;
}

} // namespace tarabar
