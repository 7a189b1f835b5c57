// tarabar-words: the word generator of the window on the command line (words/UWordsProgram.h).
#include "platform/os/Console.h"
#include "platform/os/Messages.h"
#include "platform/os/ProgramFiles.h"
#include "words/UWordsConsole.h"
#include "words/UWordsProgram.h"

int main(int argc, char** argv) {
    const platform::TProgramFiles Files = platform::ProgramFiles();
    platform::StartMessages(Files.Messages);
    platform::WatchInterrupt();
    tarabar::TSystemConsole Console;
    return tarabar::RunWordsProgram(platform::ProgramArguments(argc, argv), Files.Table, Console);
}
