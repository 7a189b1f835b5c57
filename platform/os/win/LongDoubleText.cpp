#include "platform/os/LongDoubleText.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

std::from_chars_result FromCharsLongDouble(const char* First, const char* Last,
                                           long double& Value) {
    // strtold would also take leading blanks, a sign, "inf", "nan" and hexadecimal forms,
    // which std::from_chars does not: those are refused before it is asked.
    if (First == Last || !((*First >= '0' && *First <= '9') || *First == '.'))
        return {First, std::errc::invalid_argument};
    for (const char* P = First; P != Last; ++P)
        if (*P == 'x' || *P == 'X')
            return {First, std::errc::invalid_argument};
    const std::string Text(First, Last); // strtold needs the terminating zero
    char* End = nullptr;
    errno = 0;
    const long double Result = std::strtold(Text.c_str(), &End);
    const char* Stop = First + (End - Text.c_str());
    if (Stop == First)
        return {First, std::errc::invalid_argument};
    if (errno == ERANGE)
        return {Stop, std::errc::result_out_of_range};
    Value = Result;
    return {Stop, std::errc{}};
}

} // namespace platform
