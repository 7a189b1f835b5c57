#include "words/UWordsText.h"

#include "platform/os/CodePage1251.h"
#include "platform/os/Messages.h"

#include <span>
#include <vector>

namespace tarabar {

namespace {

std::string FormatValues(std::string_view Pattern, std::span<const std::string_view> Values) {
    std::string Text;
    Text.reserve(Pattern.size() + 32);
    for (size_t I = 0; I < Pattern.size(); ++I) {
        const char C = Pattern[I];
        if (C == '%' && I + 1 < Pattern.size()) {
            const char Next = Pattern[I + 1];
            if (Next == '%') {
                Text += '%';
                ++I;
                continue;
            }
            if (Next >= '1' && Next <= '9' && static_cast<size_t>(Next - '1') < Values.size()) {
                Text += Values[static_cast<size_t>(Next - '1')];
                ++I;
                continue;
            }
        }
        Text += C;
    }
    return Text;
}

} // namespace

std::string Format(std::string_view Pattern, std::initializer_list<std::string_view> Args) {
    return FormatValues(Pattern, std::span<const std::string_view>(Args.begin(), Args.size()));
}

std::string FormatCount(const char* One, const char* Many, uint64_t N,
                        std::initializer_list<std::string_view> More) {
    const std::string Number = std::to_string(N);
    std::vector<std::string_view> Values{Number};
    Values.insert(Values.end(), More.begin(), More.end());
    return FormatValues(platform::TrPlural(One, Many, static_cast<unsigned long>(N)), Values);
}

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
