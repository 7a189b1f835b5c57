// tarabar-words: the word generator of the window on the command line (words/UWordsProgram.h).
#include "platform/os/Console.h"
#include "platform/os/ProgramFiles.h"
#include "words/UWordsConsole.h"
#include "words/UWordsProgram.h"

int main(int argc, char** argv) {
    platform::WatchInterrupt();
    tarabar::TSystemConsole Console;
    return tarabar::RunWordsProgram(platform::ProgramArguments(argc, argv),
                                    platform::ProgramFiles().Table, Console);
}
