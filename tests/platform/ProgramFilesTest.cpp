#include "platform/os/ProgramFiles.h"
#include "platform/os/TextFiles.h"
#include "tests/support/Capabilities.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The installer package's record of its folder, taken away for one test and given back
// afterwards; Set records a folder as the package does.
class InstalledFolderRecord {
public:
    InstalledFolderRecord() {
        FHad = Read(FSaved);
        Remove();
    }
    ~InstalledFolderRecord() {
        if (FHad)
            Set(FSaved);
        else
            Remove();
    }
    InstalledFolderRecord(const InstalledFolderRecord&) = delete;
    InstalledFolderRecord& operator=(const InstalledFolderRecord&) = delete;

    static void Set(const std::wstring& Folder) {
        HKEY Key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeyName().c_str(), 0, nullptr, 0,
                                  KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &Key, nullptr),
                  ERROR_SUCCESS);
        const auto Bytes = static_cast<DWORD>((Folder.size() + 1) * sizeof(wchar_t));
        EXPECT_EQ(RegSetValueExW(Key, ValueName().c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(Folder.c_str()), Bytes),
                  ERROR_SUCCESS);
        RegCloseKey(Key);
    }

private:
    static std::wstring KeyName() { return Wide(platform::InstalledFolderKey); }
    static std::wstring ValueName() { return Wide(platform::InstalledFolderValue); }
    static std::wstring Wide(const char* Ascii) {
        return std::wstring(Ascii, Ascii + strlen(Ascii));
    }
    static bool Read(std::wstring& Folder) {
        wchar_t Buffer[1024] = {};
        DWORD Bytes = sizeof Buffer;
        if (RegGetValueW(HKEY_LOCAL_MACHINE, KeyName().c_str(), ValueName().c_str(),
                         RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, Buffer,
                         &Bytes) != ERROR_SUCCESS)
            return false;
        Folder = Buffer;
        return true;
    }
    static void Remove() {
        HKEY Key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, KeyName().c_str(), 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                          &Key) != ERROR_SUCCESS)
            return;
        RegDeleteValueW(Key, ValueName().c_str());
        RegCloseKey(Key);
    }

    bool FHad = false;
    std::wstring FSaved;
};

// The user's folders as the environment names them: a second opinion beside the known
// folders that the layout asks for.
std::string FromEnvironment(const char* Name) {
    const char* Value = std::getenv(Name);
    return Value != nullptr ? Value : "";
}

class ProgramFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Installed);
        fs::create_directories(Copy);
        ASSERT_FALSE(FromEnvironment("APPDATA").empty());
        ASSERT_FALSE(FromEnvironment("LOCALAPPDATA").empty());
    }
    // The folder as the package records it: with a final "\".
    void Install() { InstalledFolderRecord::Set(Installed.wstring() + L"\\"); }
    std::string Exe(const fs::path& Folder) const { return (Folder / "tarabar.exe").string(); }
    static std::string Roaming() { return FromEnvironment("APPDATA") + "\\Tarabar\\"; }
    static std::string Local() { return FromEnvironment("LOCALAPPDATA") + "\\Tarabar\\"; }

    InstalledFolderRecord Record;
    testing_support::TempFolder Folder;
    const fs::path Installed = Folder / "Program Files" / "Tarabar";
    const fs::path Copy = Folder / "copy";
};

// A folder that no package recorded keeps everything beside the executable, even where a
// shipped table stands as in a Linux installed tree, and its paths keep the library's code
// page.
TEST_F(ProgramFilesTest, WindowsKeepsEverythingBesideTheExecutable) {
    fs::create_directories(Folder / "prefix/bin");
    fs::create_directories(Folder / "prefix/share/tarabar");
    testing_support::WriteAll(Folder / "prefix/share/tarabar/table.txt", "ba");
    const std::string Bin = (Folder / "prefix" / "bin").string() + "\\";
    const platform::TProgramFiles Files = platform::ProgramFilesOf(Bin + "tarabar.exe");
    EXPECT_FALSE(Files.Installed);
    EXPECT_EQ(Files.Table, Bin + "table.txt");
    EXPECT_EQ(Files.Settings, "");
    EXPECT_EQ(Files.Log, "");
    platform::MakeFileFolders(Files); // nothing to make

    const std::string Cyrillic = "C:\\\xD2\xE0\xF0\xE0\xE1\xE0\xF0\\"; // C:\Тарабар\ in 1251
    EXPECT_EQ(platform::ProgramFilesOf(Cyrillic + "tarabar.exe").Table, Cyrillic + "table.txt");
    EXPECT_EQ(platform::ProgramFilesOf("tarabar.exe").Table, "table.txt");
}

TEST_F(ProgramFilesTest, TheFolderThePackageRecordedIsInstalled) {
    Install();
    const std::string Path = Installed.string();
    std::string Upper = Path, Slashes = Path;
    for (char& C : Upper)
        C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    std::replace(Slashes.begin(), Slashes.end(), '\\', '/');
    wchar_t Short[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(Installed.wstring().c_str(), Short, MAX_PATH), 0u);
    const std::string ShortNames = fs::path(Short).string();
    ASSERT_EQ(ShortNames.find("Program Files"), std::string::npos) << ShortNames;
    for (const std::string& Spelling : {Path, Upper, Slashes, ShortNames}) {
        SCOPED_TRACE(Spelling);
        const platform::TProgramFiles Files = platform::ProgramFilesOf(Spelling + "\\tarabar.exe");
        EXPECT_TRUE(Files.Installed);
        EXPECT_EQ(Files.Table, Spelling + "\\table.txt");
        EXPECT_EQ(Files.Settings, Roaming() + "tarabar.ZQIni");
        EXPECT_EQ(Files.Log, Local() + "tarabar.Log");
    }
}

TEST_F(ProgramFilesTest, ACopyOfTheInstalledFolderStaysPortable) {
    Install();
    testing_support::WriteAll(Copy / "table.txt", "ba");
    const platform::TProgramFiles Files = platform::ProgramFilesOf(Exe(Copy));
    EXPECT_FALSE(Files.Installed);
    EXPECT_EQ(Files.Table, (Copy / "table.txt").string());
    EXPECT_EQ(Files.Settings, "");
    EXPECT_EQ(Files.Log, "");
    // Nor does a folder below the installed one count.
    fs::create_directories(Installed / "sub");
    EXPECT_FALSE(platform::ProgramFilesOf(Exe(Installed / "sub")).Installed);
}

// These two make the user's own folders: a user's real ones are never touched.
TEST_F(ProgramFilesTest, TheUsersOwnTableTakesOverFromTheShippedOne) {
    if (fs::exists(Roaming()))
        GTEST_SKIP() << Roaming() << " exists already: a real user's, left alone";
    Install();
    EXPECT_EQ(platform::ProgramFilesOf(Exe(Installed)).Table, (Installed / "table.txt").string());
    fs::create_directories(Roaming());
    testing_support::WriteAll(Roaming() + "table.txt", "xy");
    EXPECT_EQ(platform::ProgramFilesOf(Exe(Installed)).Table, Roaming() + "table.txt");
    EXPECT_EQ(platform::ProgramFilesOf(Exe(Copy)).Table, (Copy / "table.txt").string())
        << "a portable copy takes the table beside it";
    fs::remove_all(Roaming());
}

TEST_F(ProgramFilesTest, MakeFileFoldersMakesTheUsersFoldersWhenMissing) {
    if (fs::exists(Roaming()) || fs::exists(Local()))
        GTEST_SKIP() << "the user's Tarabar folders exist already: a real user's, left alone";
    Install();
    const platform::TProgramFiles Files = platform::ProgramFilesOf(Exe(Installed));
    platform::MakeFileFolders(Files);
    EXPECT_TRUE(fs::is_directory(Roaming()));
    EXPECT_TRUE(fs::is_directory(Local()));
    platform::MakeFileFolders(Files); // all there: nothing to do, nothing fails
    fs::remove_all(Roaming());
    fs::remove_all(Local());
}

#else

// The variables the layout reads, set for one test and given back afterwards.
class Environment {
public:
    Environment() {
        for (const char* Name : Names) {
            const char* Value = std::getenv(Name);
            FSaved.emplace_back(Name, Value ? std::optional<std::string>(Value) : std::nullopt);
        }
    }
    ~Environment() {
        for (const auto& [Name, Value] : FSaved)
            Set(Name, Value);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    static void Set(const std::string& Name, const std::optional<std::string>& Value) {
        if (Value)
            ::setenv(Name.c_str(), Value->c_str(), 1);
        else
            ::unsetenv(Name.c_str());
    }

    static constexpr const char* Names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"};

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

class ProgramFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Root / "prefix/bin");
        fs::create_directories(Root / "home");
        Environment::Set("HOME", (Root / "home").string());
        Environment::Set("XDG_CONFIG_HOME", std::nullopt);
        Environment::Set("XDG_STATE_HOME", std::nullopt);
    }
    void Ship() {
        fs::create_directories(Root / "prefix/share/tarabar");
        testing_support::WriteAll(Root / "prefix/share/tarabar/table.txt", "ba");
    }
    std::string Exe() const { return (Root / "prefix/bin/tarabar").string(); }
    std::string Shipped() const { return (Root / "prefix/share/tarabar/table.txt").string(); }
    std::string Home(const std::string& Below) const { return (Root / "home" / Below).string(); }

    Environment Saved;
    testing_support::TempFolder Folder;
    const fs::path Root = Folder.Path();
};

TEST_F(ProgramFilesTest, WithoutAShippedTableEverythingStaysBesideTheExecutable) {
    // Even a table of the user's own does not make a copied folder an installed one.
    fs::create_directories(Home(".config/tarabar"));
    testing_support::WriteAll(Home(".config/tarabar/table.txt"), "xy");
    const platform::TProgramFiles Files = platform::ProgramFilesOf(Exe());
    EXPECT_FALSE(Files.Installed);
    EXPECT_EQ(Files.Table, (Root / "prefix/bin/table.txt").string());
    EXPECT_EQ(Files.Settings, "");
    EXPECT_EQ(Files.Log, "");
    EXPECT_EQ(Files.Messages, (Root / "prefix/bin/locale").string());
}

TEST_F(ProgramFilesTest, InstalledFilesFollowTheUsersBaseFolders) {
    Ship();
    const std::string Config = (Root / "conf").string(), State = (Root / "state").string();
    struct Case {
        const char* Name;
        std::optional<std::string> ConfigHome, StateHome;
        std::string Settings, Log;
    };
    const Case Cases[] = {
        {"unset: below HOME", std::nullopt, std::nullopt, Home(".config/tarabar/tarabar.ZQIni"),
         Home(".local/state/tarabar/tarabar.Log")},
        {"absolute", Config, State, Config + "/tarabar/tarabar.ZQIni",
         State + "/tarabar/tarabar.Log"},
        {"empty: ignored", "", "", Home(".config/tarabar/tarabar.ZQIni"),
         Home(".local/state/tarabar/tarabar.Log")},
        {"relative: ignored", "conf", "state", Home(".config/tarabar/tarabar.ZQIni"),
         Home(".local/state/tarabar/tarabar.Log")},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Environment::Set("XDG_CONFIG_HOME", C.ConfigHome);
        Environment::Set("XDG_STATE_HOME", C.StateHome);
        const platform::TProgramFiles Files = platform::ProgramFilesOf(Exe());
        EXPECT_TRUE(Files.Installed);
        EXPECT_EQ(Files.Settings, C.Settings);
        EXPECT_EQ(Files.Log, C.Log);
        EXPECT_EQ(Files.Table, Shipped());
        EXPECT_EQ(Files.Messages, (Root / "prefix/share/locale").string());
    }
}

TEST_F(ProgramFilesTest, WithoutHomeTheUserDatabaseGivesTheHomeFolder) {
    TARABAR_SKIP_IN_WEBASSEMBLY("no user database");
    Ship();
    Environment::Set("HOME", std::nullopt);
    const passwd* User = ::getpwuid(::getuid());
    ASSERT_NE(User, nullptr);
    EXPECT_EQ(platform::ProgramFilesOf(Exe()).Settings,
              (fs::path(User->pw_dir) / ".config/tarabar/tarabar.ZQIni").string());
}

TEST_F(ProgramFilesTest, TheUsersOwnTableTakesOverFromTheShippedOne) {
    Ship();
    const fs::path Config = Root / "conf";
    Environment::Set("XDG_CONFIG_HOME", Config.string());
    fs::create_directories(Config / "tarabar");
    EXPECT_EQ(platform::ProgramFilesOf(Exe()).Table, Shipped());
    testing_support::WriteAll(Config / "tarabar/table.txt", "xy");
    EXPECT_EQ(platform::ProgramFilesOf(Exe()).Table, (Config / "tarabar/table.txt").string());
}

TEST_F(ProgramFilesTest, MakeFileFoldersMakesWhatIsMissingPrivate) {
    Ship();
    fs::create_directories(Home(".config"));
    fs::permissions(Home(".config"), fs::perms(0755));
    const platform::TProgramFiles Files = platform::ProgramFilesOf(Exe());
    const mode_t Umask = ::umask(022);
    platform::MakeFileFolders(Files);
    ::umask(Umask);
    const auto Mode = [](const std::string& Path) {
        return fs::status(Path).permissions() & fs::perms::all;
    };
    EXPECT_EQ(Mode(Home(".config")), fs::perms(0755)) << "an existing folder keeps its mode";
    for (const char* Made : {".config/tarabar", ".local", ".local/state", ".local/state/tarabar"})
        EXPECT_EQ(Mode(Home(Made)), fs::perms::owner_all) << Made;
    platform::MakeFileFolders(Files); // all there: nothing to do, nothing fails

    // Nothing to make for the portable layout.
    platform::MakeFileFolders(platform::ProgramFilesOf((Root / "elsewhere/tarabar").string()));
    EXPECT_FALSE(fs::exists(Root / "elsewhere"));
}

TEST_F(ProgramFilesTest, AFolderThatCannotBeMadeIsNamed) {
    Ship();
    testing_support::WriteAll(Home(".local"), "a file where a folder belongs");
    try {
        platform::MakeFileFolders(platform::ProgramFilesOf(Exe()));
        ADD_FAILURE() << "no error";
    } catch (const platform::IoError& E) {
        EXPECT_EQ(E.FileName(), Home(".local/state"));
        EXPECT_NE(std::string(E.what()).find(Home(".local/state")), std::string::npos) << E.what();
    }
}

#endif

} // namespace
