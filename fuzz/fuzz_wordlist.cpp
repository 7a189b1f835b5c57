// The word list of --exclude on the input as its file. Every word of a line comes back as
// contained, in any case, and nothing longer than the longest word is.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "generator/UExcludedWords.h"
#include "platform/os/CodePage1251.h"

namespace {

// The lines of Text split another way than the reader does: every line break made an LF.
std::string Unified(std::string_view Text) {
    std::string Result;
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == '\r') {
            Result += '\n';
            if (I + 1 < Text.size() && Text[I + 1] == '\n')
                ++I;
        } else {
            Result += Text[I];
        }
    }
    return Result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    const fuzz::RemovedAfterUse File(fuzz::ScratchFile("words.txt"));
    fuzz::WriteFile(File.Path(), Bytes);

    tarabar::TExcludedWords Words;
    FUZZ_CHECK(Words.Load(File.Path()));
    const bool Utf8 = platform::IsNonAsciiUtf8(Bytes);
    if (Utf8 && Bytes.starts_with("\xEF\xBB\xBF"))
        Bytes.remove_prefix(3);
    const std::string Text = Unified(Bytes);
    size_t Longest = 0;
    for (size_t Start = 0; Start <= Text.size();) {
        size_t End = Text.find('\n', Start);
        if (End == std::string::npos)
            End = Text.size();
        std::string Line = Text.substr(Start, End - Start);
        Start = End + 1;
        while (!Line.empty() && Line.front() == ' ')
            Line.erase(0, 1);
        while (!Line.empty() && Line.back() == ' ')
            Line.pop_back();
        if (Utf8) {
            const platform::TUtf8Conversion Word = platform::ConvertUtf8ToCp1251(Line);
            if (Word.Unmapped)
                continue;
            Line = Word.Text;
        }
        if (Line.empty())
            continue;
        FUZZ_CHECK(Words.Contains(Line));
        std::string Upper = Line;
        for (char& C : Upper)
            C = static_cast<char>(platform::UpperCase1251(static_cast<unsigned char>(C)));
        FUZZ_CHECK(Words.Contains(Upper));
        Longest = std::max(Longest, Line.size());
    }
    FUZZ_CHECK(Words.LongestLength() == Longest);
    for (const std::string& Word : Words.UpperCased())
        FUZZ_CHECK(Words.Contains(Word) && Word.size() <= Longest);
    FUZZ_CHECK(!Words.Contains(std::string(Longest + 1, 'A')));
    return 0;
}
