// The real Windows program in a folder of its own (its settings file and log beside it), as
// a user meets it: its window found among the system's, pressed, resized and closed, its
// refused table's box answered, and the end of the session announced as Windows does.
#include "tests/diag/CatalogueEntries.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowsProgram.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::ChildOfClass;
using testing_support::ClassOf;
using testing_support::ReadAll;
using testing_support::TextOf;
using testing_support::WindowsOf;
using testing_support::WriteAll;

// A window or a text of the program under Wine comes within this many seconds.
bool WaitUntil(const std::function<bool()>& Done) {
    return testing_support::WaitUntil(Done, 20);
}

// The key lines of section Name in a written settings file, key -> "Type@value".
std::map<std::string, std::string> SectionOf(const std::string& File, const std::string& Name) {
    std::map<std::string, std::string> Keys;
    const std::string Header = "[" + Name + "]\r\n";
    std::size_t At = File.find(Header);
    if (At == std::string::npos)
        return Keys;
    At += Header.size();
    for (std::size_t End; (End = File.find("\r\n", At)) != std::string::npos && End > At;
         At = End + 2) {
        const std::string Line = File.substr(At, End - At);
        const std::size_t Equals = Line.find('=');
        Keys[Line.substr(0, Equals)] = Line.substr(Equals + 1);
    }
    return Keys;
}

std::string Integer(int Value) {
    return "Integer@" + std::to_string(Value);
}

class ProgramRunWindows : public ::testing::Test {
protected:
    void SetUp() override {
        Exe = Dir / "tarabar.exe";
        fs::copy_file(TARABAR_EXE, Exe);
        fs::copy_file(TARABAR_TABLE, Dir / "table.txt");
        Ini = Dir / "tarabar.ZQIni";
        Log = Dir / "tarabar.Log";
    }

    void Start() { ASSERT_TRUE(Program.Start(Exe, Dir.Path())); }
    HWND WaitForWindow(const wchar_t* Class) { return Program.WaitForWindow(Class); }

    HWND WaitForMainWindow() {
        HWND Window = WaitForWindow(L"TarabarForm");
        EXPECT_NE(Window, nullptr) << "no window";
        return Window;
    }

    HWND ApplicationWindow() {
        for (HWND Window : WindowsOf(Program.Id()))
            if (ClassOf(Window) == L"TarabarApplication")
                return Window;
        return nullptr;
    }

    int Finish() { return Program.Finish(); }
    int CloseAndFinish(HWND Window) { return Program.CloseAndFinish(Window); }

    testing_support::TempFolder Dir;
    fs::path Exe, Ini, Log;
    testing_support::TWindowsProgram Program;
};

TEST_F(ProgramRunWindows, FirstRunWritesItsFilesBesideTheProgram) {
    Start();
    HWND Window = WaitForMainWindow();
    ASSERT_NE(Window, nullptr);
    // The caption from the version block, in Cyrillic whatever the system's code page.
    EXPECT_EQ(TextOf(Window), L"Тарабар [ Версия 1.0 Build 0 ]");
    EXPECT_EQ(ReadAll(Log), "Log begin\r\n");
    ASSERT_EQ(CloseAndFinish(Window), 0);

    // The 18 lines of the header (comments and blank lines), then the sections, each after
    // a blank line: the window's first.
    const std::string File = ReadAll(Ini);
    std::vector<std::string> Lines;
    for (std::size_t At = 0, End; (End = File.find("\r\n", At)) != std::string::npos; At = End + 2)
        Lines.push_back(File.substr(At, End - At));
    ASSERT_GT(Lines.size(), 20u) << File;
    EXPECT_EQ(Lines[0], "; ZQIniFile");
    EXPECT_EQ(Lines[1], "; Version 1.01");
    for (std::size_t I = 0; I < 18; ++I)
        EXPECT_TRUE(Lines[I].empty() || Lines[I][0] == ';') << I << ": " << Lines[I];
    EXPECT_EQ(Lines[18], "");
    EXPECT_EQ(Lines[19], "[Form_Form1]");
    const auto Geometry = SectionOf(File, "Form_Form1");
    EXPECT_EQ(Geometry.size(), 5u);
    EXPECT_EQ(Geometry.count("Design") ? Geometry.at("Design") : "", "Boolean@True");
    EXPECT_EQ(Geometry.count("Width") ? Geometry.at("Width") : "", Integer(337));
    EXPECT_EQ(Geometry.count("Height") ? Geometry.at("Height") : "", Integer(468));
    ASSERT_EQ(zq::testdata::RegisteredEntries().size(), 38u);
    const std::string Catalogue = zq::testdata::CatalogueSection();
    ASSERT_GE(File.size(), Catalogue.size());
    EXPECT_EQ(File.substr(File.size() - Catalogue.size()), Catalogue);
    EXPECT_EQ(ReadAll(Log), "Log begin\r\n");
}

TEST_F(ProgramRunWindows, ClickOnTheButtonFillsTheTextArea) {
    WriteAll(Dir / "table.txt", "xy");
    Start();
    HWND Window = WaitForMainWindow();
    ASSERT_NE(Window, nullptr);
    HWND Button = ChildOfClass(Window, L"Static");
    HWND Words = ChildOfClass(Window, L"Edit");
    ASSERT_NE(Button, nullptr);
    ASSERT_NE(Words, nullptr);
    PostMessageW(Button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    PostMessageW(Button, WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    std::wstring Expected;
    for (int I = 0; I < 20; ++I)
        Expected += L"Xyxyxyxy\r\n";
    EXPECT_TRUE(WaitUntil([&] { return TextOf(Words) == Expected; })) << TextOf(Words).size();
    EXPECT_EQ(TextOf(Button), L"Еще создать");
    EXPECT_EQ(CloseAndFinish(Window), 0);
}

// The box "Ашипка" comes before any window, owned by the application's hidden window; after
// OK the program ends with status 0 and the window, never shown, stored its designed
// geometry.
TEST_F(ProgramRunWindows, BadTableShowsItsBoxBeforeAnyWindowAndEndsWithStatus0) {
    WriteAll(Dir / "table.txt", "ba be\r\nkou\r\n");
    Start();
    HWND Box = WaitForWindow(L"#32770");
    ASSERT_NE(Box, nullptr) << "no message box";
    EXPECT_EQ(TextOf(Box), L"Ашипка");
    const HWND Owner = GetWindow(Box, GW_OWNER);
    EXPECT_EQ(Owner, ApplicationWindow());
    EXPECT_FALSE(IsWindowVisible(Owner));
    for (HWND Window : WindowsOf(Program.Id()))
        EXPECT_TRUE(Window == Box || !IsWindowVisible(Window)) << "visible beside the box";
    const HWND Text = GetDlgItem(Box, 0xFFFF); // the box's text
    EXPECT_EQ(TextOf(Text),
              L"Неправильный файл 'table.txt'.\r\n"
              L"Он должен состоять из слогов по 2 буквы. Без этого работать не могу.");
    PostMessageW(Box, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(Finish(), 0);
    const auto Geometry = SectionOf(ReadAll(Ini), "Form_Form1");
    EXPECT_EQ(Geometry.count("Design") ? Geometry.at("Design") : "", "Boolean@True");
    EXPECT_EQ(Geometry.count("Left") ? Geometry.at("Left") : "", Integer(366));
    EXPECT_EQ(Geometry.count("Top") ? Geometry.at("Top") : "", Integer(206));
    EXPECT_EQ(Geometry.count("Width") ? Geometry.at("Width") : "", Integer(337));
}

// A window closed at a size opens at that size at the next start, centred on the work area.
TEST_F(ProgramRunWindows, StoredSizeComesBackAtTheNextStart) {
    Start();
    HWND Window = WaitForMainWindow();
    ASSERT_NE(Window, nullptr);
    SetWindowPos(Window, nullptr, 0, 0, 500, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(CloseAndFinish(Window), 0);
    auto Geometry = SectionOf(ReadAll(Ini), "Form_Form1");
    EXPECT_EQ(Geometry.count("Width") ? Geometry.at("Width") : "", Integer(500));
    EXPECT_EQ(Geometry.count("Height") ? Geometry.at("Height") : "", Integer(600));

    Start();
    Window = WaitForMainWindow();
    ASSERT_NE(Window, nullptr);
    RECT Bounds, Area;
    GetWindowRect(Window, &Bounds);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &Area, 0);
    EXPECT_EQ(Bounds.right - Bounds.left, 500);
    EXPECT_EQ(Bounds.bottom - Bounds.top, 600);
    EXPECT_EQ(Bounds.left, Area.left + (Area.right - Area.left - 500) / 2);
    EXPECT_EQ(Bounds.top, Area.top + (Area.bottom - Area.top - 600) / 2);
    EXPECT_EQ(CloseAndFinish(Window), 0);
}

// The end of the Windows session ends the program the normal way before it answers: the
// window's geometry stored and the settings file written, status 0.
TEST_F(ProgramRunWindows, EndOfTheSessionEndsTheProgramTheNormalWay) {
    Start();
    HWND Window = WaitForMainWindow();
    ASSERT_NE(Window, nullptr);
    SetWindowPos(Window, nullptr, 0, 0, 450, 520, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND Application = ApplicationWindow();
    ASSERT_NE(Application, nullptr);
    DWORD_PTR Answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(Application, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 10000,
                                    &Answer));
    EXPECT_EQ(Answer, static_cast<DWORD_PTR>(TRUE)) << "the program lets the session end";
    EXPECT_FALSE(fs::exists(Ini)) << "nothing written before the end itself";
    SendMessageTimeoutW(Application, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 10000, &Answer);
    ASSERT_EQ(Finish(), 0);
    const std::string File = ReadAll(Ini);
    const auto Geometry = SectionOf(File, "Form_Form1");
    EXPECT_EQ(Geometry.count("Width") ? Geometry.at("Width") : "", Integer(450));
    EXPECT_EQ(Geometry.count("Height") ? Geometry.at("Height") : "", Integer(520));
    EXPECT_NE(File.find(zq::testdata::CatalogueSection()), std::string::npos);
}

// A settings file that cannot be written at the end: the box that says so is shown and waits
// for OK, whether the window was closed or the session ended, and the exit status is 1.
TEST_F(ProgramRunWindows, RefusedSaveAtTheEndShowsItsBoxAndWaitsForOK) {
    for (const bool SessionEnds : {false, true}) {
        SCOPED_TRACE(SessionEnds ? "the session ends" : "the window is closed");
        WriteAll(Ini, "");
        ASSERT_TRUE(SetFileAttributesW(Ini.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
        Start();
        HWND Window = WaitForMainWindow();
        ASSERT_NE(Window, nullptr);
        if (SessionEnds) {
            // Sent from another thread: the program answers only once its box is closed.
            std::thread([Application = ApplicationWindow()] {
                DWORD_PTR Answer = 0;
                SendMessageTimeoutW(Application, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 30000,
                                    &Answer);
            }).detach();
        } else {
            PostMessageW(Window, WM_CLOSE, 0, 0);
        }
        HWND Box = WaitForWindow(L"#32770");
        ASSERT_NE(Box, nullptr) << "no box at the end";
        EXPECT_EQ(TextOf(Box), L"Тарабар");
        const std::wstring Text = TextOf(GetDlgItem(Box, 0xFFFF));
        EXPECT_EQ(Text.rfind(L"The settings were not saved:\r\n", 0), 0u) << Text.size();
        EXPECT_NE(Text.find(L"tarabar.ZQIni"), std::wstring::npos);
        // Half a second for the program to end on its own, which it must not.
        EXPECT_EQ(WaitForSingleObject(Program.Handle(), 500), static_cast<DWORD>(WAIT_TIMEOUT))
            << "the box waits for OK";
        EXPECT_TRUE(IsWindowVisible(Box));
        PostMessageW(Box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(Finish(), 1);
        SetFileAttributesW(Ini.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A close sent to every window of the program, as taskkill without /F sends it, leaves the
// hidden application window in place and ends the program the normal way through its form.
TEST_F(ProgramRunWindows, CloseSentToEveryWindowEndsTheProgramTheNormalWay) {
    Start();
    HWND Window = WaitForMainWindow();
    ASSERT_NE(Window, nullptr);
    HWND Application = ApplicationWindow();
    ASSERT_NE(Application, nullptr);
    DWORD_PTR Answer = 0;
    SendMessageTimeoutW(Application, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 10000, &Answer);
    EXPECT_TRUE(IsWindow(Application)) << "the application window went with the close";
    ASSERT_EQ(CloseAndFinish(Window), 0);
    EXPECT_NE(ReadAll(Ini).find(zq::testdata::CatalogueSection()), std::string::npos);
}

} // namespace
