#include "platform/os/FloatText.h"

namespace platform {

std::from_chars_result FromCharsFloat(const char* First, const char* Last, float& Value) {
    return std::from_chars(First, Last, Value, std::chars_format::general);
}

std::to_chars_result ToCharsScientific(char* First, char* Last, long double Value, int Precision) {
    return std::to_chars(First, Last, Value, std::chars_format::scientific, Precision);
}

std::to_chars_result ToCharsFixed(char* First, char* Last, double Value, int Precision) {
    return std::to_chars(First, Last, Value, std::chars_format::fixed, Precision);
}

} // namespace platform
