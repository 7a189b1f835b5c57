// The Windows installer package, as a user meets it: installed silently with the system's
// msiexec, the window and tarabar-words run from Program Files, uninstalled. Run by
// packaging/windows/check-msi.sh in a Wine prefix of its own, made afresh: the install and
// the uninstall change the machine, so the tests of this suite run in the order they stand
// here, the install first (SetUpTestSuite) and the uninstall last.
#include "generator/UWordGenerator.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/ProgramFiles.h"
#include "tests/generator/WordRule.h"
#include "tests/support/Process.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowsProgram.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <knownfolders.h>
#include <msi.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::TextOf;
using testing_support::WaitUntil;

fs::path KnownFolder(REFKNOWNFOLDERID Id) {
    PWSTR Path = nullptr;
    fs::path Folder;
    if (SUCCEEDED(SHGetKnownFolderPath(Id, KF_FLAG_DEFAULT, nullptr, &Path)))
        Folder = Path;
    CoTaskMemFree(Path);
    return Folder;
}

std::string Utf8(const fs::path& Path) {
    const std::u8string Text = Path.u8string();
    return {Text.begin(), Text.end()};
}

// Whether A and B name one file or folder, a final separator or not.
bool Same(const fs::path& A, const fs::path& B) {
    std::wstring Text = A.wstring();
    while (Text.size() > 3 && (Text.back() == L'\\' || Text.back() == L'/'))
        Text.pop_back();
    std::error_code Error;
    return fs::equivalent(Text, B, Error);
}

// The system's msiexec on the package with Action ("/i", "/x"), without a user interface and
// with a verbose log in Log; its exit status. The log is shown when it fails.
int Msiexec(const std::string& Action, const fs::path& Log) {
    wchar_t System[MAX_PATH] = {};
    GetSystemDirectoryW(System, MAX_PATH);
    std::string Package = TARABAR_MSI;
    std::replace(Package.begin(), Package.end(), '/', '\\');
    const platform::TProcessResult R = platform::RunProcess(
        Utf8(fs::path(System) / "msiexec.exe"), {Action, Package, "/qn", "/l*v", Utf8(Log)});
    if (R.ExitStatus != 0)
        ADD_FAILURE() << "msiexec " << Action << ": status " << R.ExitStatus << R.Err << "\n"
                      << testing_support::ReadAll(Log);
    return R.ExitStatus;
}

// A value of the registry's 64-bit view, or "" when there is none.
std::wstring RegistryText(HKEY Root, const std::wstring& Key, const wchar_t* Name) {
    wchar_t Buffer[1024] = {};
    DWORD Bytes = sizeof Buffer;
    if (RegGetValueW(Root, Key.c_str(), Name, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr,
                     Buffer, &Bytes) != ERROR_SUCCESS)
        return L"";
    return Buffer;
}

std::wstring Wide(const char* Ascii) {
    return {Ascii, Ascii + std::char_traits<char>::length(Ascii)};
}

// The caption of the window: its version block's numbers, as the build gave them.
std::wstring Caption() {
    return L"Тарабар [ Версия " + std::to_wstring(TARABAR_VERSION_MAJOR) + L"." +
           std::to_wstring(TARABAR_VERSION_MINOR) + L" Build " +
           std::to_wstring(TARABAR_VERSION_TWEAK) + L" ]";
}

// The installed product of the package's upgrade code; "" when none is.
std::wstring InstalledProduct() {
    wchar_t Product[39] = {};
    return MsiEnumRelatedProductsW(Wide(TARABAR_UPGRADE_CODE).c_str(), 0, 0, Product) ==
                   ERROR_SUCCESS
               ? Product
               : L"";
}

// What a shortcut file points at, as the shell reads it.
struct TShortcut {
    bool Read = false;
    fs::path Target, Folder, Icon;
    std::wstring Description;
};

TShortcut ReadShortcut(const fs::path& File) {
    TShortcut Result;
    IShellLinkW* Link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&Link))))
        return Result;
    IPersistFile* Persist = nullptr;
    if (SUCCEEDED(Link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&Persist)))) {
        if (SUCCEEDED(Persist->Load(File.wstring().c_str(), STGM_READ))) {
            wchar_t Text[MAX_PATH] = {};
            int IconIndex = 0;
            Result.Read = true;
            if (SUCCEEDED(Link->GetPath(Text, MAX_PATH, nullptr, 0)))
                Result.Target = Text;
            if (SUCCEEDED(Link->GetWorkingDirectory(Text, MAX_PATH)))
                Result.Folder = Text;
            if (SUCCEEDED(Link->GetIconLocation(Text, MAX_PATH, &IconIndex)))
                Result.Icon = Text;
            if (SUCCEEDED(Link->GetDescription(Text, MAX_PATH)))
                Result.Description = Text;
        }
        Persist->Release();
    }
    Link->Release();
    return Result;
}

class MsiPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        Logs = new testing_support::TempFolder;
        ASSERT_EQ(InstalledProduct(), L"") << "installed before the test";
        ASSERT_EQ(Msiexec("/i", *Logs / "install.log"), 0);
    }
    static void TearDownTestSuite() {
        delete Logs;
        Logs = nullptr;
        CoUninitialize();
    }

    // Where Windows puts them; the user's folders as the environment names them, a second
    // opinion beside the known folders that the programs ask for.
    static fs::path Installed() { return KnownFolder(FOLDERID_ProgramFiles) / "Tarabar"; }
    static fs::path Roaming() { return fs::path(std::getenv("APPDATA")) / "Tarabar"; }
    static fs::path Local() { return fs::path(std::getenv("LOCALAPPDATA")) / "Tarabar"; }
    // The Start menu's programs for every user, where a package installed for the machine
    // puts its shortcut, and the user's, where Wine's installer puts it.
    static std::vector<fs::path> Shortcuts() {
        return {KnownFolder(FOLDERID_CommonPrograms) / L"Тарабар.lnk",
                KnownFolder(FOLDERID_Programs) / L"Тарабар.lnk"};
    }

    static std::vector<std::string> Names(const fs::path& Folder) {
        std::vector<std::string> Found;
        for (const auto& Entry : fs::directory_iterator(Folder))
            Found.push_back(Entry.path().filename().string());
        std::sort(Found.begin(), Found.end());
        return Found;
    }

    static testing_support::TempFolder* Logs;
};

testing_support::TempFolder* MsiPackage::Logs = nullptr;

TEST_F(MsiPackage, InstallsTheProgramsTheTableAndTheShortcut) {
    ASSERT_TRUE(fs::is_directory(Installed())) << Installed();
    EXPECT_EQ(Names(Installed()),
              (std::vector<std::string>{"table.txt", "tarabar-words.exe", "tarabar.exe"}));
    EXPECT_EQ(testing_support::ReadAll(Installed() / "table.txt"),
              testing_support::ReadAll(TARABAR_TABLE));
    // The record by which both programs know that they are installed.
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, Wide(platform::InstalledFolderKey),
                           Wide(platform::InstalledFolderValue).c_str()),
              Installed().wstring() + L"\\");

    const std::vector<fs::path> Places = Shortcuts();
    const auto Shortcut =
        std::find_if(Places.begin(), Places.end(), [](const fs::path& P) { return fs::exists(P); });
    ASSERT_NE(Shortcut, Places.end()) << "no shortcut in " << Places[0] << " or " << Places[1];
    const TShortcut Link = ReadShortcut(*Shortcut);
    ASSERT_TRUE(Link.Read) << *Shortcut;
    EXPECT_TRUE(Same(Link.Target, Installed() / "tarabar.exe")) << Link.Target;
    EXPECT_TRUE(Same(Link.Folder, Installed())) << Link.Folder;
    EXPECT_EQ(Link.Description, L"Придумывает произносимые бессмысленные слова");
    EXPECT_TRUE(fs::is_regular_file(Link.Icon)) << "the icon " << Link.Icon;

    // The list of installed programs.
    const std::wstring Product = InstalledProduct();
    ASSERT_NE(Product, L"");
    const std::wstring Entry =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + Product;
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, Entry, L"DisplayName"), L"Тарабар");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, Entry, L"DisplayVersion"),
              Wide(TARABAR_MSI_VERSION));
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, Entry, L"Publisher"), L"Tarabar developers");
}

// The window from Program Files, started elsewhere as the shortcut starts it: its caption,
// a press with the shipped table's words, its settings and log in the user's folders.
TEST_F(MsiPackage, WindowKeepsItsFilesInTheUsersFolders) {
    testing_support::TempFolder Elsewhere;
    testing_support::TWindowsProgram Program;
    ASSERT_TRUE(Program.Start(Installed() / "tarabar.exe", Elsewhere.Path()));
    HWND Window = Program.WaitForWindow(L"TarabarForm");
    ASSERT_NE(Window, nullptr) << "no window";
    EXPECT_EQ(TextOf(Window), Caption());

    HWND Button = testing_support::ChildOfClass(Window, L"Static");
    HWND Words = testing_support::ChildOfClass(Window, L"Edit");
    ASSERT_NE(Button, nullptr);
    ASSERT_NE(Words, nullptr);
    PostMessageW(Button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    PostMessageW(Button, WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    const auto Lines = [&] {
        const std::wstring Text = TextOf(Words);
        return std::count(Text.begin(), Text.end(), L'\n');
    };
    ASSERT_TRUE(WaitUntil([&] { return Lines() == 20; }, 20)) << Lines() << " lines";
    tarabar::TWordGenerator Shipped;
    ASSERT_EQ(Shipped.LoadSyllableTable(TARABAR_TABLE), tarabar::TTableResult::Success);
    const std::wstring Shown = TextOf(Words);
    const std::string Text = platform::Utf16ToCp1251(
        std::u16string_view(reinterpret_cast<const char16_t*>(Shown.data()), Shown.size()));
    for (std::size_t At = 0, End; (End = Text.find("\r\n", At)) != std::string::npos;
         At = End + 2) {
        const std::string Word = Text.substr(At, End - At);
        EXPECT_EQ(Word.size(), 8u) << Word;
        EXPECT_EQ(tarabar_tests::BreaksTheRule(Shipped, Word), "") << Word;
    }
    ASSERT_EQ(Program.CloseAndFinish(Window), 0);

    EXPECT_EQ(testing_support::ReadAll(Local() / "tarabar.Log"), "Log begin\r\n");
    const std::string Settings = testing_support::ReadAll(Roaming() / "tarabar.ZQIni");
    EXPECT_EQ(Settings.rfind("; ZQIniFile\r\n", 0), 0u) << Settings;
    EXPECT_NE(Settings.find("\r\n[Form_Form1]\r\n"), std::string::npos) << Settings;
    EXPECT_EQ(Names(Installed()),
              (std::vector<std::string>{"table.txt", "tarabar-words.exe", "tarabar.exe"}))
        << "nothing written beside the program";
    EXPECT_TRUE(fs::is_empty(Elsewhere.Path())) << "nothing written where it was started";
}

// tarabar-words finds the window's table: the shipped one, and then the user's own.
TEST_F(MsiPackage, WordsFindTheSameTableAsTheWindow) {
    const std::string Words = Utf8(Installed() / "tarabar-words.exe");
    tarabar::TWordGenerator Shipped;
    ASSERT_EQ(Shipped.LoadSyllableTable(TARABAR_TABLE), tarabar::TTableResult::Success);
    platform::TProcessResult R = platform::RunProcess(Words, {"--raw", "-n", "3", "-l", "6"});
    ASSERT_EQ(R.ExitStatus, 0) << R.Err;
    for (std::size_t At = 0, End; (End = R.Out.find('\n', At)) != std::string::npos; At = End + 1)
        EXPECT_EQ(tarabar_tests::BreaksTheRule(Shipped, R.Out.substr(At, End - At)), "") << R.Out;
    EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\n'), 3) << R.Out;

    fs::create_directories(Roaming());
    testing_support::WriteAll(Roaming() / "table.txt", "xy");
    R = platform::RunProcess(Words, {"--raw", "-n", "2", "-l", "6"});
    fs::remove(Roaming() / "table.txt");
    EXPECT_EQ(R.ExitStatus, 0) << R.Err;
    EXPECT_EQ(R.Out, "Xyxyxy\nXyxyxy\n");
}

// Last: the uninstall takes what the package installed and leaves the user's files.
TEST_F(MsiPackage, UninstallRemovesWhatItInstalledAndKeepsTheUsersFiles) {
    ASSERT_EQ(Msiexec("/x", *Logs / "uninstall.log"), 0);
    EXPECT_FALSE(fs::exists(Installed())) << Installed();
    for (const fs::path& Shortcut : Shortcuts())
        EXPECT_FALSE(fs::exists(Shortcut)) << Shortcut;
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, Wide(platform::InstalledFolderKey),
                           Wide(platform::InstalledFolderValue).c_str()),
              L"");
    EXPECT_EQ(InstalledProduct(), L"");
    EXPECT_TRUE(fs::is_regular_file(Roaming() / "tarabar.ZQIni"));
    EXPECT_TRUE(fs::is_regular_file(Local() / "tarabar.Log"));
}

} // namespace
