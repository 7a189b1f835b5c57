// The program entry. Start: the language of the program's own messages and its command
// line (--help and --version answer without a window and without touching a file), the
// toolkit, the watch on ending signals, the program's file layout (installed or portable)
// with the folders it needs, library start-up on its settings file and log, then the
// application title, the main window on its table and the message loop. End, on every way
// out (the window closed, a signal, the end of the session, a fatal table): the forms are
// destroyed, each restorable one storing its geometry, and only then does library shutdown
// write the settings file.
//
// Exit status 0 on every normal path; 1 when start-up or shutdown met an input/output
// error (a folder or the log not creatable, the settings file not writable), which is
// shown in a message box and on standard error instead of ending the process abruptly;
// 2 for a bad command line; 3 when there is no display to open the window on, said on
// standard error.
#include "app/UMainForm.h"
#include "diag/UZQLibrary.h"
#include "platform/gui/Application.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/TerminationSignals.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/Console.h"
#include "platform/os/Messages.h"
#include "platform/os/ProgramFiles.h"
#include "store/UZQIniFile.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The toolkit sees none of the program's arguments.
int Argc = 1;
char ProgramName[] = "tarabar";
char* Argv[] = {ProgramName, nullptr};

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int ExitNoDisplay = 3;

const std::string& Title() {
    static const std::string Text = platform::Cp("Тарабар");
    return Text;
}

// Lead (UTF-8) + the error's own text, which names the operation, the file and the reason.
void ShowFault(const char* Lead, const std::exception& E) {
    const std::string Reason = platform::FileNameToUtf8(E.what());
    std::fprintf(stderr, "tarabar: %s %s\n", Lead, Reason.c_str());
    std::fflush(stderr);
    const std::string Text = platform::Cp(std::string(Lead) + "\r\n" + Reason);
    platform::ShowMessageBox(Text, Title(), platform::mbOk | platform::mbIconError);
}

// Without a display the toolkit would abort with advice to reinstall it. The program ends
// in its own words instead, before library start-up: neither the settings file nor the
// log is touched, so nothing is half written.
void NoDisplay(const char* Why) {
    std::fprintf(stderr, "tarabar: %s %s\ntarabar: %s\n",
                 platform::Tr("there is no display to open the window on:"), Why,
                 platform::Tr("tarabar-words writes the same words in a terminal "
                              "(tarabar-words --help)."));
    std::fflush(stderr);
    std::_Exit(ExitNoDisplay);
}

std::string UsageText() {
    return std::string(platform::Tr("Usage: tarabar [--help] [--version]")) + "\n";
}

std::string HelpText() {
    return UsageText() + "\n" +
           platform::Tr("Opens the window \"Тарабар\", which invents pronounceable nonsense "
                        "words\nfrom a table of two-letter syllables.\n"
                        "\n"
                        "      --help     show this help and exit\n"
                        "      --version  show the version and exit\n"
                        "\n"
                        "The command tarabar-words writes the same words in a terminal.\n"
                        "Exit status: 0 done; 1 the log or the settings could not be written;\n"
                        "2 a bad command line; 3 no display to open the window on.\n");
}

// Writes Text to standard output; the exit status: 0, or 1 when it could not be written.
int Answer(const std::string& Text) {
    if (platform::WriteText(platform::TStdStream::Output, Text) == platform::TWriteResult::Written)
        return 0;
    std::fprintf(stderr, "tarabar: %s\n", platform::Tr("the answer could not be written"));
    return ExitFailed;
}

// The exit status to end with at once (help, version, a bad command line), or nothing to
// open the window.
std::optional<int> ParseCommandLine(const std::vector<std::string>& Args) {
    for (const std::string& Arg : Args) {
        if (Arg == "--help" || Arg == "-h")
            return Answer(HelpText());
        if (Arg == "--version")
            return Answer("tarabar " TARABAR_VERSION "\n");
    }
    if (Args.empty())
        return std::nullopt;
    const std::string& Arg = Args.front();
    const std::string Message =
        platform::Fill(Arg.starts_with("-") ? platform::Tr("unknown option '%s'")
                                            : platform::Tr("unexpected argument '%s'"),
                       {Arg});
    platform::WriteText(platform::TStdStream::Error,
                        "tarabar: " + Message + "\n" + UsageText() +
                            platform::Tr("Try 'tarabar --help' for more.") + "\n");
    return ExitUsage;
}

bool StartLibrary(const platform::TProgramFiles& Files) {
    try {
        platform::MakeFileFolders(Files);
        zq::InitializeLibrary({Files.Settings, Files.Log});
        return true;
    } catch (const std::exception& E) {
        ShowFault(platform::Tr("The program cannot start:"), E);
        return false;
    }
}

bool StopLibrary() {
    try {
        zq::FinalizeLibrary();
        return true;
    } catch (const std::exception& E) {
        ShowFault(platform::Tr("The settings were not saved:"), E);
        return false;
    }
}

void RunMainWindow(platform::TApplication& Application, const std::string& TableFile) {
    Application.Initialize();
    Application.SetTitle(Title());
    Application.CreateForm<tarabar::TForm1>(TableFile);
    Application.Run();
}

} // namespace

int main(int ArgCount, char** Arguments) {
    const platform::TProgramFiles Files = platform::ProgramFiles();
    platform::StartMessages(Files.Messages);
    if (const auto Status = ParseCommandLine(platform::ProgramArguments(ArgCount, Arguments)))
        return *Status;
    auto Application = std::make_unique<platform::TApplication>(Argc, Argv, NoDisplay);
    platform::CloseOnTerminationSignals();
    bool Sound = StartLibrary(Files);
    if (Sound) {
        // Where the end of the session ends the program inside the loop, the same last step.
        Application->SetSessionEndSteps([] { return StopLibrary() ? 0 : 1; });
        // Where the program may go without an end (a page), the settings as they stand.
        Application->SetCheckpointSteps([] {
            if (zq::GlobalIniFile)
                zq::GlobalIniFile->Save();
        });
        RunMainWindow(*Application, Files.Table);
        if (Application->LoopGoesOn()) {
            // The browser's loop goes on after main, and so does the window: the page's end
            // ends the program through the session's end steps.
            static_cast<void>(Application.release());
            return 0;
        }
    }
    Application->DestroyForms();
    Sound = StopLibrary() && Sound;
    return Sound ? 0 : 1;
}
