// The words on their way to standard output: one a line, in UTF-8 or (--raw) in code page
// 1251, gathered into large blocks, a long word in pieces, so that memory stays constant
// whatever the length and the count.
#pragma once

#include "generator/UWordGenerator.h"
#include "words/UWordsConsole.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarabar {

class TWordsOutput {
public:
    // Thrown when the console refuses a block; what was gathered is dropped. Closed: the
    // reader went away (a closed pipe).
    struct EWriteFailed {
        bool Closed = false;
    };
    // Thrown when the console reports Ctrl+C: after a whole line, or between two pieces of
    // a long word, which then stays without its line end. What is gathered stays for
    // Flush().
    struct EInterrupted {};

    TWordsOutput(TWordsConsole& Console, bool Raw);

    // Letters drawn at once into a long word.
    static constexpr size_t Piece = 1 << 16;

    // Draws the rest of the word begun in Stream and writes it and its line end, in pieces
    // of at most Piece letters.
    void Word(TWordStream& Stream);

    // Writes a word drawn whole (code page 1251) and its line end.
    void Word(std::string_view Word);

    // Writes text of code page 1251 without a line end (a word of a line of several).
    void Text(std::string_view Cp1251);

    // Writes text given in both forms, the one of the output (a separator the user typed).
    void Literal(std::string_view Utf8, std::string_view Cp1251);

    // Ends a line: Ctrl+C is taken here, after a whole line.
    void EndLine();

    // Hands what is gathered to the console. Throws EWriteFailed.
    void Flush();

private:
    void LineEnd();

    TWordsConsole& FConsole;
    bool FRaw;
    std::vector<char> FPiece; // a piece of letters on its way to UTF-8
    std::string FBuffer;
};

} // namespace tarabar
