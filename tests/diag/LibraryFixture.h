// A started library in a folder of its own: the settings file and the log are
// <folder>/prog.ZQIni and <folder>/prog.Log. Global state is reset around every test.
#pragma once

#include "diag/UZQErrorCatalogue.h"
#include "diag/UZQGlobals.h"
#include "diag/UZQLibrary.h"
#include "store/UZQIniFile.h"
#include "store/UZQStringMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace zq::testing_support {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline void WriteAll(const fs::path& Path, const std::string& Text) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out << Text;
}

// Replaces the first occurrence of From; fails the test when there is none.
inline std::string Edit(std::string Text, const std::string& From, const std::string& To) {
    const std::size_t At = Text.find(From);
    EXPECT_NE(At, std::string::npos) << "not found: " << From;
    if (At != std::string::npos)
        Text.replace(At, From.size(), To);
    return Text;
}

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        std::random_device Rd;
        Dir = fs::temp_directory_path() /
              ("tarabar-lib-" + std::to_string(Rd()) + "-" + std::to_string(Rd()));
        fs::create_directories(Dir);
        Exe = (Dir / "prog").string();
        IniPath = Exe + ".ZQIni";
        LogPath = Exe + ".Log";
    }
    void TearDown() override {
        FinalizeLibrary();
        ResetGlobals();
        std::error_code Ec;
        fs::remove_all(Dir, Ec);
    }
    static void ResetGlobals() {
        LastError = TZQErrorRec{};
        ErrorMessages.clear();
        ErrorRecordingOn = true;
        ErrorFormattingOn = true;
        SetFormatErrorTextHook(nullptr);
    }

    void Start() { InitializeLibrary({IniPath, LogPath}); }
    // One whole run: start-up, then shutdown, which writes the settings file.
    void RunOnce() {
        Start();
        FinalizeLibrary();
        ResetGlobals();
    }
    TZQStringMap& Catalogue() { return *GlobalIniFile->GetSection(ErrorCatalogueSection); }

    fs::path Dir;
    std::string Exe;
    std::string IniPath;
    std::string LogPath;
};

} // namespace zq::testing_support
