#include "words/UWordLayout.h"

#include <algorithm>

namespace tarabar {

TLineWriter::TLineWriter(TWordsOutput& Output, const TWordLayout& Layout)
    : FOutput(Output), FLayout(Layout),
      FPerLine(Layout.Width ? std::max<size_t>(1, Layout.Width / (Layout.ColumnWidth + 1))
                            : static_cast<size_t>(std::max(1, Layout.PerLine))) {}

void TLineWriter::Word(std::string_view Word) {
    if (FOnLine > 0) {
        if (FLayout.Width)
            FOutput.Text(std::string(FPadding + 1, ' '));
        else
            FOutput.Literal(FLayout.SeparatorUtf8, FLayout.SeparatorCp1251);
    }
    FOutput.Text(Word);
    // Code page 1251 has one character a byte.
    FPadding = FLayout.ColumnWidth > Word.size() ? FLayout.ColumnWidth - Word.size() : 0;
    if (++FOnLine == FPerLine) {
        FOnLine = 0;
        FOutput.EndLine();
    }
}

void TLineWriter::Finish() {
    if (FOnLine > 0) {
        FOnLine = 0;
        FOutput.EndLine();
    }
}

} // namespace tarabar
