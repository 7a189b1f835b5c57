// The real program in a folder of its own (the settings file and the log live beside the
// executable), without a screen, ended by signal as a session ends it.
#include "platform/os/CodePage1251.h"
#include "tests/diag/CatalogueEntries.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RussianLocale.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using testing_support::ReadAll;
using testing_support::WaitUntil;
using testing_support::WriteAll;

// The key lines of section Name in a written settings file, key -> "Type@value".
std::map<std::string, std::string> SectionOf(const std::string& File, const std::string& Name) {
    std::map<std::string, std::string> Keys;
    const std::string Header = "\r\n[" + Name + "]\r\n";
    std::size_t At = File.find(Header);
    if (At == std::string::npos)
        return Keys;
    At += Header.size();
    while (At < File.size()) {
        const std::size_t End = File.find("\r\n", At);
        const std::string Line = File.substr(At, End - At);
        if (Line.empty() || End == std::string::npos)
            break;
        const std::size_t Eq = Line.find('=');
        Keys[Line.substr(0, Eq)] = Line.substr(Eq + 1);
        At = End + 2;
    }
    return Keys;
}

std::string GeometrySection(int Left, int Top, int Width, int Height) {
    return "[Form_Form1]\r\nDesign=Boolean@True\r\nHeight=Integer@" + std::to_string(Height) +
           "\r\nLeft=Integer@" + std::to_string(Left) + "\r\nTop=Integer@" + std::to_string(Top) +
           "\r\nWidth=Integer@" + std::to_string(Width) + "\r\n";
}

// A display number that no X server serves while this lives: its lock file is ours, made
// the way an X server makes it (its pid, 10 digits and a line end), so that a server
// started meanwhile refuses the number. Numbers with a socket are passed over: a server
// whose lock lies elsewhere (another /tmp) may still hold one.
class TUnservedDisplay {
public:
    TUnservedDisplay() {
        for (int N = 59000; N < 59100 && FNumber < 0; ++N) {
            const std::string Lock = "/tmp/.X" + std::to_string(N) + "-lock";
            std::FILE* File = std::fopen(Lock.c_str(), "wx");
            if (File == nullptr)
                continue;
            std::fprintf(File, "%10d\n", static_cast<int>(::getpid()));
            std::fclose(File);
            const std::string Socket = "/tmp/.X11-unix/X" + std::to_string(N);
            if (fs::exists(Socket) ||
                ReadAll("/proc/net/unix").find(Socket + "\n") != std::string::npos) {
                std::remove(Lock.c_str());
                continue;
            }
            FNumber = N;
            FLock = Lock;
        }
    }
    ~TUnservedDisplay() {
        if (FNumber >= 0)
            std::remove(FLock.c_str());
    }
    TUnservedDisplay(const TUnservedDisplay&) = delete;
    TUnservedDisplay& operator=(const TUnservedDisplay&) = delete;

    int Number() const { return FNumber; } // -1 when none could be had

private:
    int FNumber = -1;
    std::string FLock;
};

struct TOutcome {
    int ExitCode = -1;
    int EndSignal = 0;
    std::string Stderr;
};

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        Exe = Dir / "tarabar";
        fs::copy_file(TARABAR_EXE, Exe);
        fs::copy_file(TARABAR_TABLE, Dir / "table.txt");
        Ini = Dir / "tarabar.ZQIni";
        Log = Dir / "tarabar.Log";
        Err = Dir / "stderr.txt";
    }

    // Starts the program headless; false (and a test failure) when it cannot be started.
    bool Start(platform::ChildProcess& Child, long long FileSizeLimit = 0) {
        // A log left by an earlier run would tell WaitForStart nothing.
        std::error_code Ignored;
        if (fs::is_regular_file(Log, Ignored))
            fs::remove(Log, Ignored);
        platform::ChildProcess::Options Opts;
        Opts.WorkDir = Dir.Path().string();
        Opts.Env = Env;
        Opts.Unset = Unset;
        Opts.StderrFile = Err.string();
        Opts.StdoutFile = (Dir / "stdout.txt").string();
        Opts.FileSizeLimit = FileSizeLimit;
        const bool Started = Child.Start(Exe.string(), {Exe.string()}, Opts);
        EXPECT_TRUE(Started);
        return Started;
    }

    // The program has started once this run's log exists: start-up makes it last, after
    // the ending signals are watched and the settings file is read. A signal from then on
    // is acted on once the window is up and its loop runs (or a box's), so it is sent at
    // once: no pause that a busy machine could outlast.
    void WaitForStart(platform::ChildProcess& Child) {
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(Log) || !Child.Running(); }, 15))
            << "no log file";
        EXPECT_TRUE(!Child.Running() || Child.Catches({SIGTERM, SIGINT, SIGHUP}))
            << "the log is there, but the ending signals are not watched";
    }

    // A fault box of the program: announced on standard error before it shows; a signal
    // sent before it shows closes it once it does.
    void WaitForFault(platform::ChildProcess& Child) {
        EXPECT_TRUE(WaitUntil(
            [&] { return ReadAll(Err).find("tarabar:") != std::string::npos || !Child.Running(); },
            15))
            << "no fault reported";
    }

    TOutcome Finish(platform::ChildProcess& Child) {
        if (!Child.WaitFor(15000)) {
            ADD_FAILURE() << "the program did not end";
            Child.SendSignal(SIGKILL);
            Child.WaitFor(5000);
        }
        return {Child.ExitCode(), Child.EndSignal(), ReadAll(Err)};
    }

    // One run that the session ends with Signal once the program is up.
    TOutcome Run(int Signal = SIGTERM) {
        platform::ChildProcess Child;
        if (!Start(Child))
            return {};
        WaitForStart(Child);
        Child.SendSignal(Signal);
        return Finish(Child);
    }

    testing_support::TempFolder Dir;
    fs::path Exe, Ini, Log, Err;
    std::vector<std::pair<std::string, std::string>> Env{{"QT_QPA_PLATFORM", "offscreen"}};
    std::vector<std::string> Unset;
};

TEST_F(ProgramRun, FirstRunWritesGeometryAndCatalogueAndTheLogBegins) {
    const TOutcome First = Run();
    EXPECT_EQ(First.ExitCode, 0) << First.Stderr;
    EXPECT_EQ(First.EndSignal, 0);
    const std::string File = ReadAll(Ini);
    EXPECT_EQ(File.rfind("; ZQIniFile\r\n; Version 1.01\r\n", 0), 0u);
    const auto Form = SectionOf(File, "Form_Form1");
    EXPECT_EQ(Form.size(), 5u);
    EXPECT_EQ(Form.count("Design") ? Form.at("Design") : "", "Boolean@True");
    EXPECT_EQ(Form.count("Width") ? Form.at("Width") : "", "Integer@337");
    EXPECT_EQ(Form.count("Height") ? Form.at("Height") : "", "Integer@468");
    for (const char* Key : {"Left", "Top"})
        EXPECT_EQ((Form.count(Key) ? Form.at(Key) : "").rfind("Integer@", 0), 0u) << Key;
    const std::string Catalogue = zq::testdata::CatalogueSection();
    ASSERT_GE(File.size(), Catalogue.size());
    EXPECT_EQ(File.substr(File.size() - Catalogue.size()), Catalogue);
    EXPECT_EQ(ReadAll(Log), "Log begin\r\n");

    // A second run finds everything in place and writes the same file again, but for the
    // one catalogue text that ends in a blank: the reader trims every line.
    const TOutcome Second = Run();
    EXPECT_EQ(Second.ExitCode, 0) << Second.Stderr;
    std::string Trimmed = File;
    const std::string Blank = "(%p1) \r\n";
    ASSERT_NE(Trimmed.find(Blank), std::string::npos);
    Trimmed.replace(Trimmed.find(Blank), Blank.size(), "(%p1)\r\n");
    EXPECT_EQ(ReadAll(Ini), Trimmed);
    EXPECT_EQ(ReadAll(Log), "Log begin\r\n");
}

// Each ending signal ends the program the normal way, and the window opened at the stored
// size (limited by the minimum size), which is what it stores again.
TEST_F(ProgramRun, WindowOpensAtTheStoredSizeWhicheverSignalEndsIt) {
    struct Case {
        const char* Name;
        int Signal;
        int Width, Height;
        int OpenedWidth, OpenedHeight;
    };
    const Case Cases[] = {
        {"SIGTERM", SIGTERM, 500, 600, 500, 600},
        {"SIGINT", SIGINT, 640, 480, 640, 480},
        {"SIGHUP below the minimum", SIGHUP, 100, 100, 337, 439},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        WriteAll(Ini, GeometrySection(10, 20, C.Width, C.Height));
        const TOutcome Out = Run(C.Signal);
        EXPECT_EQ(Out.ExitCode, 0) << Out.Stderr;
        EXPECT_EQ(Out.EndSignal, 0);
        const auto Form = SectionOf(ReadAll(Ini), "Form_Form1");
        EXPECT_EQ(Form.count("Width") ? Form.at("Width") : "",
                  "Integer@" + std::to_string(C.OpenedWidth));
        EXPECT_EQ(Form.count("Height") ? Form.at("Height") : "",
                  "Integer@" + std::to_string(C.OpenedHeight));
        // Centred when shown: the stored position is not where it opened.
        EXPECT_NE(Form.count("Left") ? Form.at("Left") : "", "Integer@10");
    }
}

TEST_F(ProgramRun, DesignFalseOpensAtTheDesignedSize) {
    WriteAll(Ini, "[Form_Form1]\r\nDesign=Boolean@False\r\nHeight=Integer@600\r\n"
                  "Left=Integer@10\r\nTop=Integer@20\r\nWidth=Integer@500\r\n");
    const TOutcome Out = Run();
    EXPECT_EQ(Out.ExitCode, 0) << Out.Stderr;
    const auto Form = SectionOf(ReadAll(Ini), "Form_Form1");
    EXPECT_EQ(Form.count("Design") ? Form.at("Design") : "", "Boolean@True");
    EXPECT_EQ(Form.count("Width") ? Form.at("Width") : "", "Integer@337");
    EXPECT_EQ(Form.count("Height") ? Form.at("Height") : "", "Integer@468");
}

// The fatal box "Ашипка" is closed by the signal as by its OK button; the window, never
// shown, stores its designed geometry over the stored one.
TEST_F(ProgramRun, BadTableStoresTheDesignedGeometry) {
    WriteAll(Dir / "table.txt", "ba ro abc\r\n");
    WriteAll(Ini, GeometrySection(10, 20, 500, 600));
    const TOutcome Out = Run();
    EXPECT_EQ(Out.ExitCode, 0) << Out.Stderr;
    EXPECT_EQ(Out.EndSignal, 0);
    const std::string File = ReadAll(Ini);
    EXPECT_NE(File.find("\r\n" + GeometrySection(366, 206, 337, 468)), std::string::npos)
        << File.substr(0, 1200);
    EXPECT_NE(File.find(zq::testdata::CatalogueSection()), std::string::npos);
    EXPECT_EQ(ReadAll(Log), "Log begin\r\n");
}

TEST_F(ProgramRun, SectionsOfOthersComeBackInTheirWrittenForms) {
    WriteAll(Ini, "; a comment of the user\r\n"
                  "[Other]\r\n"
                  "Caption=abc\r\n"
                  "Msg=String@a@b=c\r\n"
                  "Count=integer@-5\r\n"
                  "Big=Int64@12345678901\r\n"
                  "Flag=boolean@True\r\n"
                  "Ratio=Extended@ 1.50000000000000E+0000\r\n"
                  "Half=Double@ 5.00000000000000E-0001\r\n");
    const TOutcome Out = Run();
    EXPECT_EQ(Out.ExitCode, 0) << Out.Stderr;
    const std::string File = ReadAll(Ini);
    EXPECT_NE(File.find("\r\n[Other]\r\n"
                        "Big=Int64@12345678901\r\n"
                        "Caption=String@abc\r\n"
                        "Count=Integer@-5\r\n"
                        "Flag=Boolean@True\r\n"
                        "Half=Double@ 5.00000000000000E-0001\r\n"
                        "Msg=String@a@b=c\r\n"
                        "Ratio=Extended@ 1.50000000000000E+0000\r\n"
                        "\r\n[ZQErrors]\r\n"),
              std::string::npos)
        << File.substr(0, 1500);
}

// The settings file as an editor saves it, in UTF-8 with a byte-order mark: its geometry
// and its reworded message are in force (the message in the log's line for the bad line at
// its end), and it is written back in code page 1251 without the mark.
TEST_F(ProgramRun, SettingsSavedInUtf8WithTheMarkTakeEffect) {
    const std::string Message = "(ошибка) Строка %p2: %p1";
    const std::string Before = "\xEF\xBB\xBF" + GeometrySection(10, 20, 500, 600) +
                               "\r\n[ZQErrors]\r\nTZQIniFile_InvalidParam=String@" + Message +
                               "\r\n\r\n[Zzz]\r\n";
    const std::string BadLine = "строка без равенства";
    WriteAll(Ini, Before + BadLine + "\r\n");
    const std::string LineNo = std::to_string(std::count(Before.begin(), Before.end(), '\n') + 1);
    const TOutcome Out = Run();
    EXPECT_EQ(Out.ExitCode, 0) << Out.Stderr;

    EXPECT_EQ(ReadAll(Log),
              "Log begin\r\nSettings file \"" + Ini.string() + "\": loading stopped at line " +
                  LineNo + ": Class:TZQIniFile Content:lcLoad Message:" +
                  platform::Utf8ToCp1251("(ошибка) Строка " + LineNo + ": Value needed") + "\r\n");
    const std::string File = ReadAll(Ini);
    EXPECT_EQ(File.rfind("; ZQIniFile\r\n", 0), 0u);
    const auto Form = SectionOf(File, "Form_Form1");
    EXPECT_EQ(Form.count("Width") ? Form.at("Width") : "", "Integer@500");
    EXPECT_EQ(Form.count("Height") ? Form.at("Height") : "", "Integer@600");
    const auto Catalogue = SectionOf(File, "ZQErrors");
    EXPECT_EQ(Catalogue.count("TZQIniFile_InvalidParam") ? Catalogue.at("TZQIniFile_InvalidParam")
                                                         : "",
              "String@" + platform::Utf8ToCp1251(Message));
    EXPECT_NE(File.find("\r\n[Zzz]\r\n" + platform::Utf8ToCp1251(BadLine) + "\r\n"),
              std::string::npos);
    for (const std::string& Utf8 : {std::string("\xEF\xBB\xBF"), Message, BadLine})
        EXPECT_EQ(File.find(Utf8), std::string::npos) << Utf8;
}

// The settings file cannot be written at exit (here: the disc fills up): the user is told
// which file and why, the previous file stays whole and no stray file is left beside it.
TEST_F(ProgramRun, SettingsNotWritableIsShownAndThePreviousFileStays) {
    ASSERT_EQ(Run().ExitCode, 0);
    const std::string Previous = ReadAll(Ini);
    ASSERT_GT(Previous.size(), 2048u);

    platform::ChildProcess Child;
    ASSERT_TRUE(Start(Child, 2048));
    WaitForStart(Child);
    Child.SendSignal(SIGTERM); // closes the window
    WaitForFault(Child);
    Child.SendSignal(SIGTERM); // closes the box as its OK button would
    const TOutcome Out = Finish(Child);
    EXPECT_EQ(Out.ExitCode, 1);
    EXPECT_EQ(Out.EndSignal, 0);
    EXPECT_NE(Out.Stderr.find(Ini.string()), std::string::npos) << Out.Stderr;
    EXPECT_EQ(ReadAll(Ini), Previous);
    std::vector<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Dir.Path()))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names, (std::vector<std::string>{"stderr.txt", "stdout.txt", "table.txt", "tarabar",
                                               "tarabar.Log", "tarabar.ZQIni"}));
}

// The log cannot be created: the user is told which file, no window opens, the library
// still shuts down (the settings file is written) and the program ends without a core.
TEST_F(ProgramRun, LogNotCreatableIsShownAndTheProgramEnds) {
    fs::create_directory(Log);
    platform::ChildProcess Child;
    ASSERT_TRUE(Start(Child));
    WaitForFault(Child);
    Child.SendSignal(SIGTERM);
    const TOutcome Out = Finish(Child);
    EXPECT_EQ(Out.ExitCode, 1);
    EXPECT_EQ(Out.EndSignal, 0);
    EXPECT_NE(Out.Stderr.find(Log.string()), std::string::npos) << Out.Stderr;
    const std::string File = ReadAll(Ini);
    EXPECT_NE(File.find(zq::testdata::CatalogueSection()), std::string::npos);
    EXPECT_EQ(File.find("[Form_Form1]"), std::string::npos);
}

// Without a display the program says so in its own words and ends at once with status 3,
// before library start-up: the settings file stays as it was and no log is made.
TEST_F(ProgramRun, WithoutADisplayItSaysSoAndEndsWithThree) {
    const TUnservedDisplay Unserved;
    ASSERT_GE(Unserved.Number(), 0) << "no display number could be reserved in /tmp";
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Env;
        const char* Why;
    };
    const Case Cases[] = {
        {"none named", {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"an X display nobody serves",
         {{"DISPLAY", ":" + std::to_string(Unserved.Number())}},
         "none of them opened"},
    };
    const std::string Settings = GeometrySection(10, 20, 500, 600);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        WriteAll(Ini, Settings);
        Env = C.Env;
        Unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"};
        platform::ChildProcess Child;
        ASSERT_TRUE(Start(Child));
        const TOutcome Out = Finish(Child);
        EXPECT_EQ(Out.ExitCode, 3) << Out.Stderr;
        EXPECT_EQ(Out.EndSignal, 0);
        for (const char* Said :
             {"tarabar: there is no display to open the window on: ", C.Why, "tarabar-words"})
            EXPECT_NE(Out.Stderr.find(Said), std::string::npos) << Out.Stderr;
        EXPECT_EQ(Out.Stderr.find("Reinstalling"), std::string::npos);
        EXPECT_EQ(ReadAll(Ini), Settings);
        EXPECT_FALSE(fs::exists(Log));
    }
}

// Two windows of one settings file at once: each writes the whole file at its end, so the
// one closed last wins and the other's geometry is gone (the README says so).
TEST_F(ProgramRun, TwoWindowsAtOnceTheOneClosedLastWins) {
    WriteAll(Ini, GeometrySection(10, 20, 500, 600));
    platform::ChildProcess First, Second;
    ASSERT_TRUE(Start(First));
    WaitForStart(First);
    WriteAll(Ini, GeometrySection(10, 20, 640, 480));
    fs::remove(Log);
    ASSERT_TRUE(Start(Second));
    WaitForStart(Second);
    First.SendSignal(SIGTERM);
    EXPECT_EQ(Finish(First).ExitCode, 0);
    EXPECT_EQ(SectionOf(ReadAll(Ini), "Form_Form1").at("Width"), "Integer@500");
    Second.SendSignal(SIGTERM);
    EXPECT_EQ(Finish(Second).ExitCode, 0);
    const auto Form = SectionOf(ReadAll(Ini), "Form_Form1");
    EXPECT_EQ(Form.count("Width") ? Form.at("Width") : "", "Integer@640");
    EXPECT_EQ(Form.count("Height") ? Form.at("Height") : "", "Integer@480");
}

// The names in the program's folder.
std::vector<std::string> NamesIn(const fs::path& Folder) {
    std::vector<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Folder))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

// --help and --version answer on standard output and end with 0, a bad command line gets
// the usage on standard error and 2; none of them opens the window (there is no display
// here, which would end it with 3) or makes a file.
TEST_F(ProgramRun, CommandLineIsAnsweredWithoutTheWindowOrAFile) {
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        int Status;
        const char* Out; // the start of standard output
        const char* Err; // a part of standard error
    };
    const Case Cases[] = {
        {"help", {"--help"}, 0, "Usage: tarabar [--help] [--version]\n\nOpens the window", ""},
        {"help, short", {"-h"}, 0, "Usage: tarabar", ""},
        {"version", {"--version"}, 0, "tarabar " TARABAR_VERSION "\n", ""},
        {"version after another option", {"--bogus", "--version"}, 0, "tarabar ", ""},
        {"unknown option", {"--bogus"}, 2, "", "tarabar: unknown option '--bogus'\nUsage: tarabar"},
        {"argument", {"words"}, 2, "", "tarabar: unexpected argument 'words'\nUsage: tarabar"},
    };
    Unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LC_ALL", "LC_MESSAGES"};
    Env = {};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        platform::ChildProcess Child;
        platform::ChildProcess::Options Opts;
        Opts.WorkDir = Dir.Path().string();
        Opts.Unset = Unset;
        Opts.StdoutFile = (Dir / "stdout.txt").string();
        Opts.StderrFile = Err.string();
        std::vector<std::string> Argv{Exe.string()};
        Argv.insert(Argv.end(), C.Args.begin(), C.Args.end());
        ASSERT_TRUE(Child.Start(Exe.string(), Argv, Opts));
        const TOutcome Out = Finish(Child);
        EXPECT_EQ(Out.ExitCode, C.Status) << Out.Stderr;
        const std::string Said = ReadAll(Dir / "stdout.txt");
        EXPECT_EQ(Said.substr(0, std::string(C.Out).size()), C.Out) << Said;
        if (*C.Out == '\0') {
            EXPECT_EQ(Said, "");
        }
        EXPECT_NE(Out.Stderr.find(C.Err), std::string::npos) << Out.Stderr;
        EXPECT_EQ(NamesIn(Dir.Path()),
                  (std::vector<std::string>{"stderr.txt", "stdout.txt", "table.txt", "tarabar"}));
    }
    // An answer that cannot be written is a failure.
    platform::ChildProcess Child;
    platform::ChildProcess::Options Opts;
    Opts.StdoutFile = "/dev/full";
    Opts.StderrFile = Err.string();
    ASSERT_TRUE(Child.Start(Exe.string(), {Exe.string(), "--help"}, Opts));
    EXPECT_EQ(Finish(Child).ExitCode, 1);
}

// The program's own messages follow LC_ALL, LC_MESSAGES and LANG: Russian in a Russian
// locale, English in any other; the window's own texts (the refused table's) stay as they
// are in both.
TEST_F(ProgramRun, OwnMessagesAreInTheUsersLanguage) {
    const auto Russian = testing_support::RussianEnvironment();
    if (!Russian)
        GTEST_SKIP() << "no ru_RU.UTF-8 locale can be had (make test installs locales)";
    fs::copy(TARABAR_LOCALE, Dir / "locale", fs::copy_options::recursive);
    using TEnv = std::vector<std::pair<std::string, std::string>>;
    TEnv Ru = *Russian;
    TEnv RuButAll = Ru;
    RuButAll.emplace_back("LC_ALL", "C.UTF-8");
    TEnv RuMessages{{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}};
    for (const auto& [Key, Value] : Ru)
        if (Key == "LOCPATH")
            RuMessages.emplace_back(Key, Value);
    struct Case {
        const char* Name;
        TEnv Language;
        const char* Usage;
        const char* NoDisplay;
        const char* CannotStart; // the framing and the system's reason
        const char* Reason;
    };
    const Case Cases[] = {
        {"C.UTF-8",
         {{"LANG", "C.UTF-8"}},
         "tarabar: unknown option '-x'\nUsage: tarabar",
         "tarabar: there is no display to open the window on: neither DISPLAY nor "
         "WAYLAND_DISPLAY is set.\ntarabar: tarabar-words writes",
         "tarabar: The program cannot start: Cannot create file \"",
         "\": Is a directory"},
        {"ru_RU.UTF-8", Ru, "tarabar: неизвестный параметр '-x'\nИспользование: tarabar",
         "tarabar: нет дисплея, на котором открыть окно: не заданы ни DISPLAY, ни "
         "WAYLAND_DISPLAY.\ntarabar: те же слова пишет",
         "tarabar: Программа не может начать работу: Не удаётся создать файл \"",
         "\": Это каталог"},
        {"LC_ALL over a Russian LANG", RuButAll, "tarabar: unknown option '-x'", "neither DISPLAY",
         "The program cannot start", "Is a directory"},
        {"LC_MESSAGES over LANG", RuMessages, "tarabar: неизвестный параметр", "нет дисплея",
         "Программа не может начать работу", "Это каталог"},
    };
    const std::vector<std::string> Languages{"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE",
                                             "LOCPATH"};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const auto RunWith = [&](TEnv Extra, const std::vector<std::string>& Args,
                                 bool Fault) -> TOutcome {
            Env = Extra;
            Unset = Languages;
            platform::ChildProcess Child;
            platform::ChildProcess::Options Opts;
            Opts.WorkDir = Dir.Path().string();
            Opts.Env = Env;
            Opts.Unset = Unset;
            Opts.StderrFile = Err.string();
            Opts.StdoutFile = (Dir / "stdout.txt").string();
            std::vector<std::string> Argv{Exe.string()};
            Argv.insert(Argv.end(), Args.begin(), Args.end());
            if (!Child.Start(Exe.string(), Argv, Opts))
                return {};
            if (Fault) {
                WaitForFault(Child);
                Child.SendSignal(SIGTERM); // closes the box as its OK button would
            }
            return Finish(Child);
        };
        TEnv Offscreen = C.Language;
        Offscreen.emplace_back("QT_QPA_PLATFORM", "offscreen");

        TOutcome Out = RunWith(C.Language, {"-x"}, false);
        EXPECT_EQ(Out.ExitCode, 2);
        EXPECT_NE(Out.Stderr.find(C.Usage), std::string::npos) << Out.Stderr;

        {
            Env = C.Language;
            Unset = Languages;
            Unset.insert(Unset.end(), {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
            platform::ChildProcess Child;
            ASSERT_TRUE(Start(Child));
            Out = Finish(Child);
            EXPECT_EQ(Out.ExitCode, 3);
            EXPECT_NE(Out.Stderr.find(C.NoDisplay), std::string::npos) << Out.Stderr;
        }

        fs::remove(Log);
        fs::create_directory(Log);
        Out = RunWith(Offscreen, {}, true);
        fs::remove(Log);
        EXPECT_EQ(Out.ExitCode, 1);
        for (const char* Said : {C.CannotStart, C.Reason})
            EXPECT_NE(Out.Stderr.find(Said), std::string::npos) << Out.Stderr;

        // The refused table's text is the window's own: Russian in every language.
        WriteAll(Dir / "table.txt", "ba ro abc\r\n");
        Out = RunWith(Offscreen, {}, true);
        fs::copy_file(TARABAR_TABLE, Dir / "table.txt", fs::copy_options::overwrite_existing);
        EXPECT_EQ(Out.ExitCode, 0);
        EXPECT_NE(Out.Stderr.find("Неправильный файл 'table.txt'."), std::string::npos)
            << Out.Stderr;
    }
}

// ---- Under a real X server with a window manager, where the window has a frame ----------

// The full path of Name in PATH; "" when it is not installed.
std::string FindInPath(const std::string& Name) {
    const char* Path = std::getenv("PATH");
    std::stringstream Dirs(Path != nullptr ? Path : "/usr/bin:/bin");
    for (std::string Folder; std::getline(Dirs, Folder, ':');) {
        const fs::path Candidate = fs::path(Folder) / Name;
        std::error_code Ec;
        if (!Folder.empty() && fs::is_regular_file(Candidate, Ec))
            return Candidate.string();
    }
    return {};
}

class ProgramUnderX11 : public ProgramRun {
protected:
    void SetUp() override {
        for (const char* Name : {"Xvfb", "openbox", "xprop", "xwininfo", "wmctrl"}) {
            Tools[Name] = FindInPath(Name);
            if (Tools[Name].empty())
                GTEST_SKIP() << Name << " is not installed (make deps installs it)";
        }
        ProgramRun::SetUp();
        ASSERT_TRUE(StartServer()) << "no private X server came up";
        Env = {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", Display}};
        platform::ChildProcess::Options Opts;
        Opts.Env = Env;
        Opts.StdoutFile = Opts.StderrFile = (Dir / "openbox.txt").string();
        ASSERT_TRUE(Wm.Start(Tools["openbox"], {"openbox", "--sm-disable"}, Opts));
        ASSERT_TRUE(WaitUntil(
            [&] {
                return Query("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                       std::string::npos;
            },
            15))
            << "openbox did not come up on " << Display << ":\n"
            << ReadAll(Dir / "openbox.txt") << ReadAll(Dir / "query-err.txt") << "Xvfb "
            << (Server.Running() ? "runs" : "ended") << ":\n"
            << ReadAll(Dir / "xvfb.txt");
    }
    void TearDown() override {
        for (platform::ChildProcess* Child : {&Wm, &Server}) {
            Child->SendSignal(SIGTERM);
            if (!Child->WaitFor(5000))
                Child->SendSignal(SIGKILL);
            Child->WaitFor(5000);
        }
    }

    // A display of our own: the server takes a free number itself and writes it (to our
    // file, as its standard output) once it takes clients. Without -noreset it would start
    // afresh whenever its last client leaves, dropping a client that is still connecting:
    // a query that ends while openbox connects would take openbox with it.
    bool StartServer() {
        const fs::path Number = Dir / "display.txt";
        platform::ChildProcess::Options Opts;
        Opts.StdoutFile = Number.string();
        Opts.StderrFile = (Dir / "xvfb.txt").string();
        if (!Server.Start(Tools["Xvfb"],
                          {"Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24",
                           "-nolisten", "tcp"},
                          Opts))
            return false;
        if (!WaitUntil(
                [&] {
                    return ReadAll(Number).find('\n') != std::string::npos || !Server.Running();
                },
                30) ||
            !Server.Running()) {
            ADD_FAILURE() << "Xvfb:\n" << ReadAll(Dir / "xvfb.txt");
            return false;
        }
        Display = ":" + ReadAll(Number).substr(0, ReadAll(Number).find('\n'));
        return true;
    }

    // What an X tool prints about our display.
    std::string Query(const std::string& Tool, const std::vector<std::string>& Args) {
        platform::ChildProcess Child;
        platform::ChildProcess::Options Opts;
        Opts.Env = {{"DISPLAY", Display}};
        Opts.StdoutFile = (Dir / "query.txt").string();
        Opts.StderrFile = (Dir / "query-err.txt").string();
        std::vector<std::string> Argv{Tool};
        Argv.insert(Argv.end(), Args.begin(), Args.end());
        if (!Child.Start(Tools[Tool], Argv, Opts) || !Child.WaitFor(5000))
            return {};
        return ReadAll(Opts.StdoutFile);
    }

    // The numbers after Label in Text ("Width: 335", "= 1, 1, 20, 5").
    static std::vector<int> NumbersAfter(const std::string& Text, const std::string& Label) {
        std::vector<int> Numbers;
        std::size_t At = Text.find(Label);
        if (At == std::string::npos)
            return Numbers;
        std::stringstream In(Text.substr(At + Label.size(), Text.find('\n', At) - At));
        for (std::string Part; std::getline(In, Part, ',');)
            Numbers.push_back(std::atoi(Part.c_str()));
        return Numbers;
    }

    // The id of the window that the window manager manages ("0x..."), "" while there is none.
    std::string ManagedWindow() {
        const std::string Clients = Query("xprop", {"-root", "_NET_CLIENT_LIST"});
        const std::size_t Id = Clients.find("0x");
        if (Id == std::string::npos)
            return {};
        return Clients.substr(Id, Clients.find_first_of(",\n", Id) - Id);
    }

    // The managed window's outer frame as the X server has it: left, top, width, height.
    std::vector<int> OuterFrame() {
        const std::string Window = ManagedWindow();
        if (Window.empty())
            return {};
        const std::string Info = Query("xwininfo", {"-id", Window});
        const auto Extents =
            NumbersAfter(Query("xprop", {"-id", Window, "_NET_FRAME_EXTENTS"}), "= ");
        const auto X = NumbersAfter(Info, "Absolute upper-left X:");
        const auto Y = NumbersAfter(Info, "Absolute upper-left Y:");
        const auto W = NumbersAfter(Info, "Width:");
        const auto H = NumbersAfter(Info, "Height:");
        if (Extents.size() != 4 || X.size() != 1 || Y.size() != 1 || W.size() != 1 || H.size() != 1)
            return {};
        return {X[0] - Extents[0], Y[0] - Extents[2], W[0] + Extents[0] + Extents[1],
                H[0] + Extents[2] + Extents[3]};
    }

    std::map<std::string, std::string> Tools;
    std::string Display;
    platform::ChildProcess Server, Wm;
};

// Start after start, the window's outer frame on the screen is the stored size, centred;
// closing it stores that frame again, so nothing grows by the window manager's frame.
TEST_F(ProgramUnderX11, OuterFrameRoundTripsFromStartToStart) {
    struct Case {
        int Width, Height; // stored before the run; the first run has no settings file
    };
    const Case Runs[] = {{337, 468}, {500, 600}, {500, 600}, {500, 600}};
    for (std::size_t Run = 0; Run < std::size(Runs); ++Run) {
        const Case& C = Runs[Run];
        if (Run > 0)
            WriteAll(Ini, GeometrySection(0, 0, C.Width, C.Height));
        platform::ChildProcess Child;
        ASSERT_TRUE(Start(Child));
        const std::vector<int> Centred{(1024 - C.Width) / 2, (768 - C.Height) / 2, C.Width,
                                       C.Height};
        std::vector<int> Seen;
        EXPECT_TRUE(WaitUntil(
            [&] {
                Seen = OuterFrame();
                return Seen == Centred || !Child.Running();
            },
            15))
            << "run " << Run << ": outer frame "
            << (Seen.size() == 4
                    ? std::to_string(Seen[2]) + "x" + std::to_string(Seen[3]) + " at " +
                          std::to_string(Seen[0]) + "," + std::to_string(Seen[1])
                    : std::string("not seen"));
        // Closed as its title bar's button closes it: the window manager's request comes
        // after everything the window manager did to the window, so the program has taken
        // in the frame it closes with. A signal could overtake what is still on its way.
        Query("wmctrl", {"-i", "-c", ManagedWindow()});
        const TOutcome Out = Finish(Child);
        EXPECT_EQ(Out.ExitCode, 0) << "run " << Run << ": " << Out.Stderr;
        EXPECT_NE(
            ReadAll(Ini).find(GeometrySection(Centred[0], Centred[1], Centred[2], Centred[3])),
            std::string::npos)
            << "run " << Run << ":\n"
            << ReadAll(Ini).substr(0, 900);
    }
}

// ---- Under a Wayland compositor (Weston, headless), beside an X server -------------------

// A Wayland session where an X server is at hand too (as Xwayland is): the window is a
// Wayland client of its own, named after its desktop entry. A Wayland client cannot learn
// or set its position, so the stored one is kept as it was; the size comes back as under X11.
class ProgramUnderWayland : public ProgramUnderX11 {
protected:
    void SetUp() override {
        const std::string Weston = FindInPath("weston");
        if (Weston.empty())
            GTEST_SKIP() << "weston is not installed (make deps installs it)";
        ProgramUnderX11::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Runtime = Dir / "runtime";
        fs::create_directory(Runtime);
        fs::permissions(Runtime, fs::perms::owner_all);
        Socket = "tarabar-test-" + std::to_string(::getpid());
        platform::ChildProcess::Options Opts;
        Opts.Env = {{"XDG_RUNTIME_DIR", Runtime.string()}};
        Opts.Unset = {"WAYLAND_DISPLAY", "DISPLAY"};
        Opts.StdoutFile = Opts.StderrFile = (Dir / "weston.txt").string();
        ASSERT_TRUE(Compositor.Start(Weston,
                                     {"weston", "--backend=headless-backend.so", "--no-config",
                                      "--idle-time=0", "--socket=" + Socket},
                                     Opts));
        ASSERT_TRUE(
            WaitUntil([&] { return fs::exists(Runtime / Socket) || !Compositor.Running(); }, 15) &&
            Compositor.Running())
            << "weston did not come up:\n"
            << ReadAll(Dir / "weston.txt");
        Env = {{"DISPLAY", Display},
               {"WAYLAND_DISPLAY", Socket},
               {"XDG_RUNTIME_DIR", Runtime.string()},
               {"WAYLAND_DEBUG", "1"}}; // the client's requests on standard error
        Unset = {"QT_QPA_PLATFORM"};
    }
    void TearDown() override {
        if (Compositor.Running()) {
            Compositor.SendSignal(SIGTERM);
            if (!Compositor.WaitFor(5000))
                Compositor.SendSignal(SIGKILL);
            Compositor.WaitFor(5000);
        }
        ProgramUnderX11::TearDown();
    }

    fs::path Runtime;
    std::string Socket;
    platform::ChildProcess Compositor;
};

TEST_F(ProgramUnderWayland, WindowIsAWaylandClientThatKeepsTheStoredPosition) {
    struct Case {
        const char* Name;
        std::string Stored; // "" : no settings file
        std::string Saved;
    };
    const Case Cases[] = {
        {"first run", "", GeometrySection(366, 206, 337, 468)},
        {"stored", GeometrySection(10, 20, 500, 600), GeometrySection(10, 20, 500, 600)},
        {"stored again", GeometrySection(10, 20, 500, 600), GeometrySection(10, 20, 500, 600)},
        {"below the minimum", GeometrySection(-40, 3000, 100, 100),
         GeometrySection(-40, 3000, 337, 439)},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        fs::remove(Ini);
        if (!C.Stored.empty())
            WriteAll(Ini, C.Stored);
        platform::ChildProcess Child;
        ASSERT_TRUE(Start(Child));
        // Shown once it has answered the compositor's first configure, titled and named.
        // A Wayland client from then on, it makes no window on the X server after.
        const char* Title = ".set_title(\"Тарабар [ Версия ";
        const char* AppId = ".set_app_id(\"example.tarabar.Tarabar\")";
        EXPECT_TRUE(WaitUntil(
            [&] {
                const std::string Said = ReadAll(Err);
                return (Said.find(".ack_configure(") != std::string::npos &&
                        Said.find(Title) != std::string::npos &&
                        Said.find(AppId) != std::string::npos) ||
                       !Child.Running();
            },
            15));
        const std::string Said = ReadAll(Err);
        EXPECT_NE(Said.find(Title), std::string::npos);
        EXPECT_NE(Said.find(AppId), std::string::npos);
        EXPECT_EQ(Query("xprop", {"-root", "_NET_CLIENT_LIST"}).find("0x"), std::string::npos)
            << "a window on the X server";
        Child.SendSignal(SIGTERM);
        const TOutcome Out = Finish(Child);
        EXPECT_EQ(Out.ExitCode, 0);
        EXPECT_NE(ReadAll(Ini).find("\r\n" + C.Saved), std::string::npos)
            << ReadAll(Ini).substr(0, 900);
    }
}

} // namespace
