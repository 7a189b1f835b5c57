// The syllable table under faults of the machine: a file that may not be read, a folder
// in its place, and a table of 100 MB. Each gives its outcome; none crashes.
#include <gtest/gtest.h>

#include <string>

#include "generator/UWordGenerator.h"
#include "tests/faults/FaultSupport.h"
#include "tests/support/Capabilities.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using tarabar::TTableResult;
using tarabar::TWordGenerator;

class TableFaults : public ::testing::Test {
protected:
    testing_support::TempFolder Folder;
    const faults::fs::path Table = Folder / "table.txt";
};

TEST_F(TableFaults, UnreadableFileFailsToLoad) {
    TARABAR_SKIP_IN_WEBASSEMBLY(testing_support::NoChildProcess);
#ifdef _WIN32
    GTEST_SKIP() << "switching to an unprivileged user is POSIX only; on Windows "
                    "TableFaults.HeldWithoutSharingFailsToLoad makes a table unreadable";
#else
    std::string Why;
    if (!faults::CanRunUnprivileged(Why))
        GTEST_SKIP() << Why;
    testing_support::WriteAll(Table, "ab cd\r\n");
    faults::fs::permissions(Table, faults::fs::perms::none);
    const int Result = faults::RunInChild({.Unprivileged = true}, [&] {
        if (std::FILE* F = std::fopen(Table.c_str(), "rb")) {
            std::fclose(F);
            return 10; // readable after all: no fault was made
        }
        TWordGenerator G;
        const TTableResult R = G.LoadSyllableTable(Table.string());
        return 20 + static_cast<int>(R) + (G.SyllableLines().empty() ? 0 : 5);
    });
    EXPECT_EQ(Result, 20 + static_cast<int>(TTableResult::TableLoadFailed));
#endif
}

#ifdef _WIN32
// Another program holds the table open and shares it with nobody.
TEST_F(TableFaults, HeldWithoutSharingFailsToLoad) {
    testing_support::WriteAll(Table, "ab cd\r\n");
    const HANDLE Other = ::CreateFileW(Table.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(Other, INVALID_HANDLE_VALUE);
    TWordGenerator G;
    EXPECT_EQ(G.LoadSyllableTable(Table.string()), TTableResult::TableLoadFailed);
    EXPECT_TRUE(G.SyllableLines().empty());
    ::CloseHandle(Other);
    EXPECT_EQ(G.LoadSyllableTable(Table.string()), TTableResult::Success);
}
#endif

TEST_F(TableFaults, FolderInPlaceOfTheFileFailsToLoad) {
    faults::fs::create_directory(Table);
    TWordGenerator G;
    EXPECT_EQ(G.LoadSyllableTable(Table.string()), TTableResult::TableLoadFailed);
    EXPECT_TRUE(G.SyllableLines().empty());
}

// 100 MB of syllables, as many lines or as one, with or without one bad field at the end.
struct BigCase {
    const char* Name;
    bool OneLine;
    bool BadLastField;
    TTableResult Expected;
};

std::string BigTable(bool OneLine, bool BadLastField) {
    constexpr std::size_t Size = 100u << 20;
    const std::string Line = OneLine ? "ba bo bu bi be " : "ba bo bu bi be by\r\n";
    std::string Text;
    Text.reserve(Size + Line.size());
    while (Text.size() < Size)
        Text += Line;
    if (OneLine)
        Text += "ba";
    if (BadLastField)
        Text += OneLine ? "x" : "bad\r\n";
    return Text;
}

TEST_F(TableFaults, HundredMegabyteTableGivesItsOutcome) {
    const BigCase Cases[] = {
        {"many lines", false, false, TTableResult::Success},
        {"many lines, the last field of 3 bytes", false, true, TTableResult::TableCheckFailed},
        {"one line", true, false, TTableResult::Success},
        {"one line, the last field of 3 bytes", true, true, TTableResult::TableCheckFailed},
    };
    for (const BigCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        testing_support::WriteAll(Table, BigTable(C.OneLine, C.BadLastField));
        TWordGenerator G;
        ASSERT_EQ(G.LoadSyllableTable(Table.string()), C.Expected);
        if (C.Expected == TTableResult::Success) {
            EXPECT_EQ(G.SyllableLines().size(), C.OneLine ? 1u : (100u << 20) / 19 + 1);
            std::string Words;
            G.GenerateWords(8, 3, Words);
            EXPECT_EQ(Words.size(), 3u * 9);
        } else {
            EXPECT_TRUE(G.SyllableLines().empty());
        }
    }
}

} // namespace
