#include "generator/UExcludedWords.h"

#include "platform/os/CodePage1251.h"
#include "platform/os/FileBytes.h"

namespace tarabar {

namespace {

std::string UpperCasedWord(std::string_view Word) {
    std::string Upper(Word);
    for (char& C : Upper)
        C = static_cast<char>(platform::UpperCase1251(static_cast<unsigned char>(C)));
    return Upper;
}

// Calls Line with every line of Text, lines ending at CR LF, a lone CR or a lone LF.
template <class TLine> void ForEachLine(std::string_view Text, TLine&& Line) {
    while (!Text.empty()) {
        const size_t End = Text.find_first_of("\r\n");
        Line(Text.substr(0, End));
        if (End == std::string_view::npos)
            break;
        const size_t Break = Text.compare(End, 2, "\r\n") == 0 ? 2 : 1;
        Text.remove_prefix(End + Break);
    }
}

std::string_view TrimSpaces(std::string_view Text) {
    const size_t First = Text.find_first_not_of(' ');
    if (First == std::string_view::npos)
        return {};
    return Text.substr(First, Text.find_last_not_of(' ') - First + 1);
}

} // namespace

bool TExcludedWords::Load(const std::string& Path) {
    std::string Bytes;
    if (!platform::ReadFileBytes(Path, Bytes))
        return false;
    std::string_view Text = Bytes;
    // Text of ASCII only reads the same either way.
    const bool Utf8 = platform::IsNonAsciiUtf8(Text);
    if (Utf8 && Text.starts_with("\xEF\xBB\xBF"))
        Text.remove_prefix(3);
    ForEachLine(Text, [&](std::string_view Line) {
        Line = TrimSpaces(Line);
        if (!Utf8) {
            Add(Line);
            return;
        }
        const platform::TUtf8Conversion Word = platform::ConvertUtf8ToCp1251(Line);
        if (!Word.Unmapped)
            Add(Word.Text);
    });
    return true;
}

void TExcludedWords::Add(std::string_view Word) {
    if (Word.empty())
        return;
    FUpper.insert(UpperCasedWord(Word));
    if (Word.size() > FLongest)
        FLongest = Word.size();
}

bool TExcludedWords::Contains(std::string_view Word) const {
    return Word.size() <= FLongest && FUpper.contains(UpperCasedWord(Word));
}

} // namespace tarabar
