#include "words/UWordsConsole.h"

#include "platform/os/ByteReader.h"

namespace tarabar {

platform::TWriteResult TSystemConsole::Write(std::string_view Utf8) {
    return platform::WriteText(platform::TStdStream::Output, Utf8);
}

platform::TWriteResult TSystemConsole::WriteRaw(std::string_view Cp1251) {
    return platform::WriteCp1251(platform::TStdStream::Output, Cp1251);
}

void TSystemConsole::WriteError(std::string_view Utf8) {
    platform::WriteText(platform::TStdStream::Error, Utf8);
}

std::size_t TSystemConsole::ReadInput(char* Out, std::size_t Size) {
    static platform::TByteReader Input = platform::TByteReader::StandardInput();
    return Input.Read(Out, Size);
}

bool TSystemConsole::Interrupted() {
    return platform::InterruptRequested();
}

std::optional<int> TSystemConsole::TerminalColumns() {
    return platform::TerminalColumns();
}

} // namespace tarabar
