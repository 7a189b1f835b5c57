#include "tests/support/RussianLocale.h"

#include "tests/support/ChildProcess.h"

#include <filesystem>
#include <locale.h>
#include <unistd.h>

namespace testing_support {

namespace {

namespace fs = std::filesystem;

constexpr const char* Name = "ru_RU.UTF-8";

// The folder made for LOCPATH, empty when the system has the locale, nothing on failure.
std::optional<std::string> MadeFolder() {
    if (const locale_t Installed = ::newlocale(LC_ALL_MASK, Name, locale_t{})) {
        ::freelocale(Installed);
        return std::string();
    }
    const fs::path Folder =
        fs::temp_directory_path() / ("tarabar-locale-" + std::to_string(::getpid()));
    fs::create_directories(Folder);
    platform::ChildProcess Make;
    platform::ChildProcess::Options Opts;
    Opts.StdoutFile = Opts.StderrFile = (Folder / "localedef.txt").string();
    // localedef ends with 1 after mere warnings about the locale's sources.
    if (!Make.Start("/usr/bin/localedef",
                    {"localedef", "-i", "ru_RU", "-f", "UTF-8", (Folder / Name).string()}, Opts) ||
        !Make.WaitFor(60000) || Make.ExitCode() < 0 || Make.ExitCode() > 1 ||
        !fs::exists(Folder / Name / "LC_MESSAGES"))
        return std::nullopt;
    // Gone when the test program ends.
    static const struct TRemove {
        fs::path Path;
        ~TRemove() {
            std::error_code Ignored;
            fs::remove_all(Path, Ignored);
        }
    } Remove{Folder};
    return Folder.string();
}

} // namespace

std::optional<std::vector<std::pair<std::string, std::string>>> RussianEnvironment() {
    static const std::optional<std::string> Folder = MadeFolder();
    if (!Folder)
        return std::nullopt;
    std::vector<std::pair<std::string, std::string>> Env{{"LANG", Name}};
    if (!Folder->empty())
        Env.emplace_back("LOCPATH", *Folder);
    return Env;
}

} // namespace testing_support
