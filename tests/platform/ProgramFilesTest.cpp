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

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The installed layout is the Linux package's: a Windows program keeps its files beside
// itself, even where a shipped table stands as in an installed tree, and its path keeps
// the library's code page.
TEST(ProgramFilesTest, WindowsKeepsEverythingBesideTheExecutable) {
    testing_support::TempFolder Folder;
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
