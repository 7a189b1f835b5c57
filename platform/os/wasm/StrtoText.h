// std::from_chars of a float type through the C library's strto* (musl's, which rounds
// correctly and reads "." whatever the locale), for the conversions of this folder.
#pragma once

#include <cerrno>
#include <charconv>
#include <string>

namespace platform::wasm {

// Strto is strtof, strtod or strtold. A result for which strto* sets ERANGE (beyond the
// type's range, or below its normal range) and that Refused accepts answers
// std::errc::result_out_of_range with Value untouched.
template <typename T, typename TStrto, typename TRefused>
std::from_chars_result FromCharsByStrto(const char* First, const char* Last, T& Value, TStrto Strto,
                                        TRefused Refused) {
    // strto* also take leading blanks, a sign, "inf", "nan" and hexadecimal forms, which
    // std::from_chars does not: those are refused before it is asked.
    if (First == Last || !((*First >= '0' && *First <= '9') || *First == '.'))
        return {First, std::errc::invalid_argument};
    for (const char* P = First; P != Last; ++P)
        if (*P == 'x' || *P == 'X')
            return {First, std::errc::invalid_argument};
    const std::string Text(First, Last); // strto* needs the terminating zero
    char* End = nullptr;
    errno = 0;
    const T Result = Strto(Text.c_str(), &End);
    const char* Stop = First + (End - Text.c_str());
    if (Stop == First)
        return {First, std::errc::invalid_argument};
    if (errno == ERANGE && Refused(Result))
        return {Stop, std::errc::result_out_of_range};
    Value = Result;
    return {Stop, std::errc{}};
}

} // namespace platform::wasm
