// --latin: the words in Latin letters by the transliteration of ICAO Doc 9303 (Part 3, its
// table for Cyrillic, the one Russian passports use), for keyboards without Cyrillic.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarabar {

// The Latin letters of one code page 1251 byte. A Cyrillic letter gives its letters of the
// table ("Ж" "ZH", "Щ" "SHCH", "Ы" "Y", "Ъ" "IE", "Ь" none, "Е", "Ё" and "Э" alike "E"), in
// lower case for a lower-case letter and with the first in upper case for an upper-case one
// ("Ж" gives "Zh", so that a word keeps its capital); every other byte stands for itself.
std::string_view LatinOf(unsigned char Letter);

// Word (code page 1251) with each byte as LatinOf gives it, appended to Out.
void AppendLatin(std::string_view Word, std::string& Out);

// The most Latin letters a byte gives (4, for "Щ").
inline constexpr size_t MostLatinLetters = 4;

} // namespace tarabar
