#include "app/UIntegerText.h"

namespace tarabar {

namespace {

int HexDigit(char C) {
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

} // namespace

bool TryStrToInt(std::string_view Text, int32_t& Value) {
    size_t I = 0;
    while (I < Text.size() && Text[I] == ' ')
        ++I;
    Text.remove_prefix(I);

    size_t HexStart = 0;
    if (Text.starts_with('$') || Text.starts_with('x') || Text.starts_with('X'))
        HexStart = 1;
    else if (Text.starts_with("0x") || Text.starts_with("0X"))
        HexStart = 2;
    if (HexStart > 0) {
        Text.remove_prefix(HexStart);
        if (Text.empty())
            return false;
        uint64_t Result = 0;
        for (const char C : Text) {
            const int D = HexDigit(C);
            if (D < 0)
                return false;
            Result = Result * 16 + static_cast<uint64_t>(D);
            if (Result > 0xFFFFFFFFu)
                return false;
        }
        Value = static_cast<int32_t>(static_cast<uint32_t>(Result));
        return true;
    }

    bool Negative = false;
    if (!Text.empty() && (Text[0] == '+' || Text[0] == '-')) {
        Negative = Text[0] == '-';
        Text.remove_prefix(1);
    }
    if (Text.empty())
        return false;
    const uint64_t Limit = Negative ? 0x80000000u : 0x7FFFFFFFu;
    uint64_t Result = 0;
    for (const char C : Text) {
        if (C < '0' || C > '9')
            return false;
        Result = Result * 10 + static_cast<uint64_t>(C - '0');
        if (Result > Limit)
            return false;
    }
    Value = Negative ? static_cast<int32_t>(-static_cast<int64_t>(Result))
                     : static_cast<int32_t>(Result);
    return true;
}

} // namespace tarabar
