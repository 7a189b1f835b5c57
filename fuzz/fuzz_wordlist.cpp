// The word list of --exclude on the input as its file, and again in blocks of a size the
// input's first byte chooses. Every line's word (its first field, read as UTF-8 when it is
// UTF-8, else as code page 1251) comes back as contained, in any case, nothing longer than
// the longest word is, and the blocks read as the whole.
#include <algorithm>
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

bool Blank(char C) {
    return C == ' ' || C == '\t';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    const fuzz::RemovedAfterUse File(fuzz::ScratchFile("words.txt"));
    fuzz::WriteFile(File.Path(), Bytes);

    tarabar::TExcludedWords Words;
    FUZZ_CHECK(Words.Load(File.Path()));
    const std::string Text = Unified(Bytes);
    size_t Longest = 0;
    bool First = true;
    for (size_t Start = 0; Start <= Text.size();) {
        size_t End = Text.find('\n', Start);
        if (End == std::string::npos)
            End = Text.size();
        std::string Line = Text.substr(Start, End - Start);
        Start = End + 1;
        if (First && Line.starts_with("\xEF\xBB\xBF"))
            Line.erase(0, 3);
        First = false;
        while (!Line.empty() && Blank(Line.front()))
            Line.erase(0, 1);
        Line.erase(std::find_if(Line.begin(), Line.end(), Blank), Line.end());
        if (platform::IsNonAsciiUtf8(Line)) {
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

    // In blocks: the same words, counted the same way.
    tarabar::TExcludedWords Blocks;
    const size_t Block = Size == 0 ? 1 : 1 + Data[0] % 7;
    for (size_t At = 0; At < Bytes.size(); At += Block)
        Blocks.Feed(Bytes.substr(At, Block));
    Blocks.Finish();
    FUZZ_CHECK(Blocks.UpperCased() == Words.UpperCased());
    FUZZ_CHECK(Blocks.Counts().Utf8Lines == Words.Counts().Utf8Lines);
    FUZZ_CHECK(Blocks.Counts().Cp1251Lines == Words.Counts().Cp1251Lines);
    return 0;
}
