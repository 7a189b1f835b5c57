#include "words/ULatin.h"

#include "platform/os/CodePage1251.h"

#include <array>
#include <string>

namespace tarabar {

namespace {

// The table, lower-case letters only: an upper-case one takes its lower-case partner's
// letters with the first upper-cased. Russian first, then the other letters of code page
// 1251 (Ukrainian, Belarusian, Serbian, Macedonian).
constexpr struct {
    const char* Cyrillic; // UTF-8
    const char* Latin;
} Table[] = {
    {"а", "a"},  {"б", "b"},  {"в", "v"},  {"г", "g"},  {"д", "d"},  {"е", "e"},    {"ё", "e"},
    {"ж", "zh"}, {"з", "z"},  {"и", "i"},  {"й", "i"},  {"к", "k"},  {"л", "l"},    {"м", "m"},
    {"н", "n"},  {"о", "o"},  {"п", "p"},  {"р", "r"},  {"с", "s"},  {"т", "t"},    {"у", "u"},
    {"ф", "f"},  {"х", "kh"}, {"ц", "ts"}, {"ч", "ch"}, {"ш", "sh"}, {"щ", "shch"}, {"ъ", "ie"},
    {"ы", "y"},  {"ь", ""},   {"э", "e"},  {"ю", "iu"}, {"я", "ia"}, {"ґ", "g"},    {"ђ", "d"},
    {"ѓ", "g"},  {"є", "ie"}, {"ѕ", "dz"}, {"і", "i"},  {"ї", "i"},  {"ј", "j"},    {"љ", "lj"},
    {"њ", "nj"}, {"ћ", "c"},  {"ќ", "k"},  {"ў", "u"},  {"џ", "dz"},
};

// Every byte's letters, built once from the table.
const std::array<std::string, 256>& Letters() {
    static const std::array<std::string, 256> Built = [] {
        std::array<std::string, 256> All;
        for (size_t B = 0; B < 256; ++B)
            All[B] = std::string(1, static_cast<char>(B));
        for (const auto& Entry : Table) {
            const auto Lower =
                static_cast<unsigned char>(platform::Utf8ToCp1251(Entry.Cyrillic).at(0));
            const unsigned char Upper = platform::UpperCase1251(Lower);
            All[Lower] = Entry.Latin;
            std::string Capital = Entry.Latin;
            if (!Capital.empty())
                Capital[0] = static_cast<char>(Capital[0] - 'a' + 'A');
            All[Upper] = Capital;
        }
        return All;
    }();
    return Built;
}

} // namespace

std::string_view LatinOf(unsigned char Letter) {
    return Letters()[Letter];
}

void AppendLatin(std::string_view Word, std::string& Out) {
    for (const char C : Word)
        Out += LatinOf(static_cast<unsigned char>(C));
}

} // namespace tarabar
