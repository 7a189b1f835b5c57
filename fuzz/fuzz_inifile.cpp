// The settings file loader on the input as the file's contents. Whatever the file holds,
// loading it never fails as a whole, and what is saved afterwards reads back to itself:
// loading the saved file and saving again gives the same bytes, without a report. (A file
// in UTF-8 is converted to code page 1251 by the first load; the saved file never reads as
// UTF-8 again.)
// Exceptions, the limits of a format without escapes: a String value that the load cut at
// a zero byte inside it may end in bytes the next load trims away, and one that holds a
// blank or tab followed by an apostrophe (the load kept it, an earlier " '" having ended
// the line) loses its tail to the next load as a comment. From the second save on such a
// file is stable too. A section without keys is written as its header, which alone makes
// no section when read: it may go, and so is not compared.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "diag/UZQGlobals.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"
#include "store/UZQIniFile.h"

namespace {

// Loads the file and lets the settings file write it anew, as the program's end does.
std::string LoadAndSave(const std::string& Path) {
    { zq::TZQIniFile Ini(Path); }
    return fuzz::ReadFile(Path);
}

// The saved text without the headers of sections that hold no key: a header alone does
// not make a section when the file is read back, and an empty section holds nothing.
// Lines kept unread at the end (after the first comment line past the file's own header)
// stay as they are.
struct Normalised {
    std::string Text;
    bool CommentMarkInValue = false;
};

Normalised WithoutEmptySections(std::string_view Text) {
    constexpr std::size_t HeaderLines = 18;
    std::vector<std::string_view> Lines;
    std::size_t From = 0;
    while (From < Text.size()) {
        std::size_t End = Text.find("\r\n", From);
        if (End == std::string_view::npos)
            End = Text.size();
        Lines.push_back(Text.substr(From, End - From));
        From = End + 2;
        if (Lines.size() > HeaderLines && Lines.back().starts_with(';'))
            break;
    }
    const auto EmptySection = [&](std::size_t J) {
        return J >= HeaderLines && J < Lines.size() && Lines[J].starts_with('[') &&
               (J + 1 == Lines.size() || Lines[J + 1].empty() || Lines[J + 1].starts_with(';'));
    };
    Normalised Out;
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        if (I >= HeaderLines && !Lines[I].starts_with(';') &&
            (Lines[I].find(" '") != std::string_view::npos ||
             Lines[I].find("\t'") != std::string_view::npos))
            Out.CommentMarkInValue = true;
        // A section is written as an empty line and its header, then its keys.
        if (EmptySection(I) || (Lines[I].empty() && EmptySection(I + 1)))
            continue;
        Out.Text.append(Lines[I]).append("\r\n");
    }
    if (From < Text.size())
        Out.Text.append(Text.substr(From));
    return Out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const fuzz::RemovedAfterUse File(fuzz::ScratchFile("fuzz.ZQIni"));
    const std::string& Path = File.Path();
    fuzz::WriteFile(Path, std::string_view(reinterpret_cast<const char*>(Data), Size));

    zq::LastError = zq::TZQErrorRec{};
    const std::string Once = LoadAndSave(Path);
    const bool BadLine = zq::LastError.Ident == "InvalidParam";

    zq::LastError = zq::TZQErrorRec{};
    const std::string Twice = LoadAndSave(Path);
    // A bad line is kept unread and so is found again; otherwise nothing is reported.
    FUZZ_CHECK(BadLine ? zq::LastError.Ident == "InvalidParam" : !zq::HasLastError());
    const Normalised First = WithoutEmptySections(Once);
    const Normalised Second = WithoutEmptySections(Twice);
    if (First.CommentMarkInValue || std::memchr(Data, 0, Size) != nullptr)
        FUZZ_CHECK(WithoutEmptySections(LoadAndSave(Path)).Text == Second.Text);
    else
        FUZZ_CHECK(Second.Text == First.Text);
    return 0;
}
