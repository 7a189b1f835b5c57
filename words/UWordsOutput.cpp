#include "words/UWordsOutput.h"

#include "platform/os/CodePage1251.h"

namespace tarabar {

namespace {

constexpr size_t Capacity = 1 << 18;
constexpr size_t Piece = 1 << 16; // letters drawn at once into a long word

} // namespace

TWordsOutput::TWordsOutput(TWordsConsole& Console, bool Raw)
    : FConsole(Console), FRaw(Raw), FPiece(FRaw ? 0 : Piece) {
    FBuffer.reserve(Capacity + Piece * 3 + 1);
}

// Ctrl+C stops the words after a whole one, so that only whole lines are written.
inline void TWordsOutput::EndWord() {
    FBuffer += '\n';
    if (FBuffer.size() >= Capacity)
        Flush();
    if (FConsole.Interrupted())
        throw EInterrupted();
}

// In code page 1251 straight into the block, for UTF-8 through a piece of its own.
void TWordsOutput::Word(TWordStream& Stream) {
    while (const size_t Left = Stream.LettersLeft()) {
        const size_t Size = Left < Piece ? Left : Piece;
        if (FRaw) {
            const size_t At = FBuffer.size();
            FBuffer.resize(At + Size);
            Stream.NextLetters(FBuffer.data() + At, Size);
        } else {
            platform::AppendCp1251AsUtf8(
                std::string_view(FPiece.data(), Stream.NextLetters(FPiece.data(), Size)), FBuffer);
        }
        if (FBuffer.size() >= Capacity)
            Flush();
    }
    EndWord();
}

void TWordsOutput::Word(std::string_view Word) {
    if (FRaw)
        FBuffer.append(Word);
    else
        platform::AppendCp1251AsUtf8(Word, FBuffer);
    EndWord();
}

void TWordsOutput::Flush() {
    const bool Written = FRaw ? FConsole.WriteRaw(FBuffer) : FConsole.Write(FBuffer);
    FBuffer.clear();
    if (!Written)
        throw EWriteFailed();
}

} // namespace tarabar
