#include "platform/gui/DesignValues.h"

#include <charconv>

namespace platform::design {

std::vector<std::string> Split(const std::string& Value, char Separator) {
    std::vector<std::string> Parts;
    std::size_t Start = 0;
    for (;;) {
        const std::size_t At = Value.find(Separator, Start);
        Parts.push_back(Value.substr(Start, At - Start));
        if (At == std::string::npos)
            return Parts;
        Start = At + 1;
    }
}

int WidthOf(const std::string& Text) {
    int Value = 0;
    const char* const End = Text.data() + Text.size();
    const auto [Ptr, Error] = std::from_chars(Text.data(), End, Value);
    return Error == std::errc() && Ptr == End ? Value : 0;
}

} // namespace platform::design
