// What the pieces of the Windows part share: the library's file names (code page 1251)
// as the W functions of the system take them and back, UTF-8 both ways, the read-only
// attribute, and the system's error texts.
#pragma once

#include <string>
#include <string_view>

namespace platform::win {

// A code page 1251 name in UTF-16, for the W functions.
std::wstring Wide(std::string_view Cp1251);

// A name from the system in code page 1251. A character without a 1251 form becomes "?",
// which no Windows file name can hold: a file named by the result fails to open, with an
// error that shows the rest of the name.
std::string Narrow(std::wstring_view Text);

// Whether the file or folder Name carries the read-only attribute (false when missing).
bool IsReadOnly(const std::wstring& Name);

// UTF-8 text in UTF-16 (malformed bytes become U+FFFD).
std::wstring WideFromUtf8(std::string_view Utf8);

// UTF-16 text in UTF-8 (a lone surrogate becomes U+FFFD).
std::string Utf8FromWide(std::wstring_view Text);

// The system's text for an error code of GetLastError or WSAGetLastError, in code page
// 1251, without its line end; "error N" when the system has none.
std::string SystemErrorText(unsigned long Code);

} // namespace platform::win
