#include "words/UWordsOutput.h"

#include "platform/os/CodePage1251.h"

namespace tarabar {

namespace {

constexpr size_t Capacity = 1 << 18;

} // namespace

TWordsOutput::TWordsOutput(TWordsConsole& Console, bool Raw)
    : FConsole(Console), FRaw(Raw), FPiece(FRaw ? 0 : Piece) {
    FBuffer.reserve(Capacity + Piece * 3 + 1);
}

// Ctrl+C stops the words after a whole line, so that only whole lines are written.
inline void TWordsOutput::LineEnd() {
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
        if (Stream.LettersLeft() != 0 && FConsole.Interrupted())
            throw EInterrupted();
    }
    LineEnd();
}

void TWordsOutput::Text(std::string_view Cp1251) {
    if (FRaw)
        FBuffer.append(Cp1251);
    else
        platform::AppendCp1251AsUtf8(Cp1251, FBuffer);
    if (FBuffer.size() >= Capacity)
        Flush();
}

void TWordsOutput::Literal(std::string_view Utf8, std::string_view Cp1251) {
    FBuffer.append(FRaw ? Cp1251 : Utf8);
    if (FBuffer.size() >= Capacity)
        Flush();
}

void TWordsOutput::Word(std::string_view Word) {
    if (FRaw)
        FBuffer.append(Word);
    else
        platform::AppendCp1251AsUtf8(Word, FBuffer);
    LineEnd();
}

void TWordsOutput::EndLine() {
    LineEnd();
}

void TWordsOutput::Flush() {
    const platform::TWriteResult Written =
        FRaw ? FConsole.WriteRaw(FBuffer) : FConsole.Write(FBuffer);
    FBuffer.clear();
    if (Written != platform::TWriteResult::Written)
        throw EWriteFailed{Written == platform::TWriteResult::Closed};
}

} // namespace tarabar
