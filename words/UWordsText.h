// The texts tarabar-words writes: its own messages, in the user's language
// (platform/os/Messages.h) with numbered placeholders, and the generator's texts as a
// terminal shows them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tarabar {

// Pattern with "%1" to "%9" replaced by the arguments in that order ("%%" is one "%"); a
// placeholder without an argument stays as it is. Pattern is already translated:
// Format(platform::Tr("cannot read '%1'"), {Name}).
std::string Format(std::string_view Pattern, std::initializer_list<std::string_view> Args);

// The same for a number and its noun: Format(platform::TrPlural(One, Many, N), {N, ...}),
// N written in decimal as %1, the further arguments as %2 and up.
std::string FormatCount(const char* One, const char* Many, uint64_t N,
                        std::initializer_list<std::string_view> More = {});

// The generator's texts (code page 1251, lines joined by CR LF) in UTF-8, each CR LF as LF.
std::string TerminalText(std::string_view Cp1251);

} // namespace tarabar
