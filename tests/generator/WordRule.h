// The rule as a checker of finished words, for words whose draws a test cannot replay (the
// secure source): letter by letter through FieldCount and GetField, as the rule states it.
#pragma once

#include "generator/UWordGenerator.h"
#include "platform/os/CodePage1251.h"

#include <set>
#include <string>
#include <string_view>

namespace tarabar_tests {

// Empty when Word (code page 1251, as written) follows the rule of G's table, else the
// reason. The first letter is a field's first byte, upper-cased; after a letter that occurs
// as a second letter comes some field's first byte, after any other some field's second
// byte. G's first letters must not share a capital, so the written first letter tells
// which one was drawn.
inline std::string BreaksTheRule(const tarabar::TWordGenerator& G, std::string_view Word) {
    std::set<char> First, Second;
    for (const std::string& Line : G.SyllableLines())
        for (int32_t K = 1; K <= tarabar::FieldCount(Line, " "); ++K) {
            First.insert(tarabar::GetField(Line, " ", K)[0]);
            Second.insert(tarabar::GetField(Line, " ", K)[1]);
        }
    if (Word.empty())
        return "an empty word";
    char Drawn = 0;
    for (const char C : First)
        if (platform::UpperCase1251(static_cast<unsigned char>(C)) ==
            static_cast<unsigned char>(Word[0]))
            Drawn = C;
    if (Drawn == 0)
        return "the first letter is no first letter of the table";
    for (size_t I = 1; I < Word.size(); ++I) {
        const char Before = I == 1 ? Drawn : Word[I - 1];
        const std::set<char>& Allowed = Second.contains(Before) ? First : Second;
        if (!Allowed.contains(Word[I]))
            return "letter " + std::to_string(I + 1) + " breaks the alternation";
    }
    return {};
}

} // namespace tarabar_tests
