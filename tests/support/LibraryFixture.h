// A started library in a folder of its own: the settings file and the log are
// <folder>/prog.ZQIni and <folder>/prog.Log. The library is reset around every test.
#pragma once

#include "diag/UZQErrorCatalogue.h"
#include "diag/UZQGlobals.h"
#include "diag/UZQLibrary.h"
#include "store/UZQIniFile.h"
#include "store/UZQStringMap.h"
#include "tests/support/LibraryState.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// Replaces the first occurrence of From; fails the test when there is none.
inline std::string Edit(std::string Text, const std::string& From, const std::string& To) {
    const std::size_t At = Text.find(From);
    EXPECT_NE(At, std::string::npos) << "not found: " << From;
    if (At != std::string::npos)
        Text.replace(At, From.size(), To);
    return Text;
}

class LibraryFixture : public CleanLibraryTest {
protected:
    // A shutdown that raises fails the test that started the library.
    void TearDown() override {
        zq::FinalizeLibrary();
        CleanLibraryTest::TearDown();
    }

    void Start() { zq::InitializeLibrary({IniPath, LogPath}); }
    // One whole run: start-up, then shutdown, which writes the settings file.
    void RunOnce() {
        Start();
        zq::FinalizeLibrary();
        ResetLibraryState();
    }
    zq::TZQStringMap& Catalogue() {
        return *zq::GlobalIniFile->GetSection(zq::ErrorCatalogueSection);
    }

    TempFolder Dir;
    std::string Exe = (Dir / "prog").string();
    std::string IniPath = Exe + ".ZQIni";
    std::string LogPath = Exe + ".Log";
};

} // namespace testing_support
