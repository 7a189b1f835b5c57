// The screen speaks Unicode, the program code page 1251: the two conversions between them.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform::qt {

// The code page 1251 bytes of Text as the characters they stand for.
QString ToScreen(std::string_view Text);

// Text as code page 1251 bytes; a character the code page lacks becomes "?".
std::string FromScreen(const QString& Text);

} // namespace platform::qt
