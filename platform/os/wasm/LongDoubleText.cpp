#include "platform/os/LongDoubleText.h"

#include "platform/os/wasm/StrtoText.h"

#include <cstdlib>

namespace platform {

// long double is IEEE binary128 here: the value comes with 113 bits, correctly rounded,
// and the caller rounds it to the x87 format. Its normal range begins where the x87's
// does (2^-16382), so what it reports as underflow is what the x87 format holds only as a
// subnormal.
std::from_chars_result FromCharsLongDouble(const char* First, const char* Last,
                                           long double& Value) {
    return wasm::FromCharsByStrto(
        First, Last, Value, [](const char* Text, char** End) { return std::strtold(Text, End); },
        [](long double) { return true; });
}

} // namespace platform
