#include "words/UWordsConsole.h"

#include "platform/os/Console.h"

namespace tarabar {

bool TSystemConsole::Write(std::string_view Utf8) {
    return platform::WriteText(platform::TStdStream::Output, Utf8);
}

bool TSystemConsole::WriteRaw(std::string_view Cp1251) {
    return platform::WriteCp1251(platform::TStdStream::Output, Cp1251);
}

void TSystemConsole::WriteError(std::string_view Utf8) {
    platform::WriteText(platform::TStdStream::Error, Utf8);
}

bool TSystemConsole::Interrupted() {
    return platform::InterruptRequested();
}

} // namespace tarabar
