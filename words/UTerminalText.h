// The texts of the generator and its rules (code page 1251, lines joined by CR LF) as a
// terminal shows them.
#pragma once

#include <string>
#include <string_view>

namespace tarabar {

// Cp1251 in UTF-8, each CR LF as LF.
std::string TerminalText(std::string_view Cp1251);

} // namespace tarabar
