#include "platform/os/LongDoubleText.h"

namespace platform {

std::from_chars_result FromCharsLongDouble(const char* First, const char* Last,
                                           long double& Value) {
    return std::from_chars(First, Last, Value, std::chars_format::general);
}

} // namespace platform
