// Code page 1251, the code page of every byte string of the program: case and conversion to
// and from UTF-8 (the terminal speaks UTF-8) and UTF-16 (the window toolkit's, and the W
// functions of Windows).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The upper-case partner of a code page 1251 byte: Latin a-z, Cyrillic а-я, ё (0xB8 ->
// 0xA8) and the other lower-case letters of the code page (ђ ѓ љ њ ќ ћ џ ў і ґ є ј ѕ ї).
// Every other byte comes back unchanged.
unsigned char UpperCase1251(unsigned char Byte);

// Each byte as its Unicode character in UTF-8 (bytes below 0x80 unchanged; the one
// unassigned byte 0x98 becomes U+0098 so that it survives a round trip).
std::string Cp1251ToUtf8(std::string_view Text);

// Appends the UTF-8 form of Text to Output (no allocation beyond Output's growth).
void AppendCp1251AsUtf8(std::string_view Text, std::string& Output);

// Writes each byte of Text as its one UTF-16 unit to Output, which has room for
// Text.size() units (every character of the code page lies in the basic plane).
void Cp1251ToUtf16(std::string_view Text, char16_t* Output);
// The same as a string of its own.
std::u16string Cp1251ToUtf16(std::string_view Text);

// Each UTF-8 character as its code page 1251 byte; a character without a 1251 form and
// every malformed sequence (stray continuation byte, overlong form, surrogate, truncated
// sequence) becomes one "?".
std::string Utf8ToCp1251(std::string_view Text);

// A text of the source, which spells it in UTF-8, as the program's code page 1251 bytes:
// Utf8ToCp1251 under the short name the program's texts use ("Cp("Тарабар")").
inline std::string Cp(std::string_view Utf8) {
    return Utf8ToCp1251(Utf8);
}

// Each UTF-16 character as its code page 1251 byte; a character without a 1251 form
// becomes one "?", a surrogate pair and an unpaired surrogate alike.
std::string Utf16ToCp1251(std::u16string_view Text);

// Utf8ToCp1251, telling apart why a "?" was written: Malformed when some sequence is no
// valid UTF-8, Unmapped when some valid character has no code page 1251 form.
struct TUtf8Conversion {
    std::string Text;
    bool Malformed = false;
    bool Unmapped = false;
};
TUtf8Conversion ConvertUtf8ToCp1251(std::string_view Text);

// Whether Text is well-formed UTF-8 throughout (as Utf8ToCp1251 reads it) and holds at
// least one multi-byte sequence. Code page 1251 text practically never is: its lower-case
// Cyrillic letters are UTF-8 lead bytes that must be followed by two or three bytes from
// 0x80..0xBF, none of which is a letter of the Russian alphabet but "Ё" and "ё".
bool IsNonAsciiUtf8(std::string_view Text);

} // namespace platform
