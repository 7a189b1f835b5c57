#include "words/UTerminalText.h"

#include "platform/os/CodePage1251.h"

namespace tarabar {

std::string TerminalText(std::string_view Cp1251) {
    const std::string Text = platform::Cp1251ToUtf8(Cp1251);
    std::string Result;
    Result.reserve(Text.size());
    for (size_t I = 0; I < Text.size(); ++I)
        if (!(Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n'))
            Result += Text[I];
    return Result;
}

} // namespace tarabar
