// The lines the words are written on: one word a line, a number of them with a separator
// (-w, --separator), or columns that fill a width (-C).
#pragma once

#include "words/UWordsOutput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarabar {

struct TWordLayout {
    int32_t PerLine = 1;             // words a line (-w), at least 1
    std::string SeparatorUtf8 = " "; // between the words of a line, as given
    std::string SeparatorCp1251 = " ";
    // Columns (-C): when not 0, the width to fill, each word padded with blanks to
    // ColumnWidth characters but the last of a line, and one blank between columns: as many
    // words a line as fit, Width / (ColumnWidth + 1), at least one.
    size_t Width = 0;
    size_t ColumnWidth = 0;
};

class TLineWriter {
public:
    TLineWriter(TWordsOutput& Output, const TWordLayout& Layout);

    // Writes Word (code page 1251, written as it is to be written), what goes before it on
    // its line, and the line's end after the last word of a line.
    void Word(std::string_view Word);

    // Ends the last line when it has fewer words than a line takes.
    void Finish();

private:
    TWordsOutput& FOutput;
    const TWordLayout& FLayout;
    size_t FPerLine;
    size_t FOnLine = 0;  // words on the line begun
    size_t FPadding = 0; // blanks owed before the next word of the line
};

} // namespace tarabar
