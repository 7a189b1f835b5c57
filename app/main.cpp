// The program entry: the toolkit starts, the main window is made and runs, and every way
// out (the window closed, a fatal table) ends in the same order with exit status 0.
#include "app/UMainForm.h"
#include "platform/gui/Application.h"
#include "platform/os/CodePage1251.h"

namespace {

// The program takes no command-line options: the toolkit sees none either.
int Argc = 1;
char ProgramName[] = "tarabar";
char* Argv[] = {ProgramName, nullptr};

void RunMainWindow(platform::TApplication& Application) {
    Application.Initialize();
    Application.SetTitle(platform::Utf8ToCp1251("Тарабар"));
    Application.CreateForm<tarabar::TForm1>();
    Application.Run();
}

} // namespace

int main() {
    platform::TApplication Application(Argc, Argv);
    RunMainWindow(Application);
    Application.DestroyForms();
    return 0;
}
