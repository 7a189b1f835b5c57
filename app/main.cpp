// The program entry. Start: the toolkit, the watch on ending signals, the program's file
// layout (installed or portable) with the folders it needs, library start-up on its
// settings file and log, then the application title, the main window on its table and the
// message loop. End, on every way out (the window closed, a signal, the end of the
// session, a fatal table): the forms are destroyed, each restorable one storing its
// geometry, and only then does library shutdown write the settings file.
//
// Exit status 0 on every normal path; 1 when start-up or shutdown met an input/output
// error (a folder or the log not creatable, the settings file not writable), which is
// shown in a message box and on standard error instead of ending the process abruptly;
// 3 when there is no display to open the window on, said on standard error.
#include "app/UMainForm.h"
#include "diag/UZQLibrary.h"
#include "platform/gui/Application.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/TerminationSignals.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/ProgramFiles.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// The program takes no command-line options: the toolkit sees none either.
int Argc = 1;
char ProgramName[] = "tarabar";
char* Argv[] = {ProgramName, nullptr};

constexpr int ExitNoDisplay = 3;

const std::string& Title() {
    static const std::string Text = platform::Cp("Тарабар");
    return Text;
}

// Lead (UTF-8) + the error's own text, which names the operation, the file and the reason.
void ShowFault(const char* Lead, const std::exception& E) {
    const std::string Text = platform::Cp(Lead) + "\r\n" + E.what();
    std::fprintf(stderr, "tarabar: %s %s\n", Lead, E.what());
    std::fflush(stderr);
    platform::ShowMessageBox(Text, Title(), platform::mbOk | platform::mbIconError);
}

// Without a display the toolkit would abort with advice to reinstall it. The program ends
// in its own words instead, before library start-up: neither the settings file nor the
// log is touched, so nothing is half written.
void NoDisplay(const char* Why) {
    std::fprintf(stderr,
                 "tarabar: нет дисплея, на котором открыть окно: %s\n"
                 "tarabar: те же слова пишет в терминале tarabar-words (tarabar-words --help).\n",
                 Why);
    std::fflush(stderr);
    std::_Exit(ExitNoDisplay);
}

bool StartLibrary(const platform::TProgramFiles& Files) {
    try {
        platform::MakeFileFolders(Files);
        zq::InitializeLibrary({Files.Settings, Files.Log});
        return true;
    } catch (const std::exception& E) {
        ShowFault("Программа не может начать работу:", E);
        return false;
    }
}

bool StopLibrary() {
    try {
        zq::FinalizeLibrary();
        return true;
    } catch (const std::exception& E) {
        ShowFault("Настройки не сохранены:", E);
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

int main() {
    platform::TApplication Application(Argc, Argv, NoDisplay);
    platform::CloseOnTerminationSignals();
    const platform::TProgramFiles Files = platform::ProgramFiles();
    bool Sound = StartLibrary(Files);
    if (Sound) {
        // Where the end of the session ends the program inside the loop, the same last step.
        Application.SetSessionEndSteps([] { return StopLibrary() ? 0 : 1; });
        RunMainWindow(Application, Files.Table);
    }
    Application.DestroyForms();
    Sound = StopLibrary() && Sound;
    return Sound ? 0 : 1;
}
