#include "platform/os/CopyNames.h"

#include <charconv>

namespace platform {

namespace {

constexpr std::string_view Mark = ".tmp";

bool AllDigits(std::string_view Text) {
    return !Text.empty() && Text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::string CopyName(std::string_view FileName, unsigned long ProcessId, unsigned Number) {
    std::string Name(FileName);
    Name.append(Mark).append(std::to_string(ProcessId)).append("_").append(std::to_string(Number));
    return Name;
}

bool IsCopyName(std::string_view Name, std::string_view BaseName, unsigned long& ProcessId) {
    if (BaseName.empty() || !Name.starts_with(BaseName) ||
        !Name.substr(BaseName.size()).starts_with(Mark))
        return false;
    const std::string_view Rest = Name.substr(BaseName.size() + Mark.size());
    const auto Separator = Rest.find('_');
    if (Separator == std::string_view::npos || !AllDigits(Rest.substr(0, Separator)) ||
        !AllDigits(Rest.substr(Separator + 1)))
        return false;
    const auto [End, Error] = std::from_chars(Rest.data(), Rest.data() + Separator, ProcessId);
    return Error == std::errc{} && End == Rest.data() + Separator;
}

} // namespace platform
