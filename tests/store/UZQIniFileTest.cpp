#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>
#ifndef _WIN32
#include <sys/resource.h> // RLIMIT_FSIZE
#endif

#include "StoreTestSupport.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/TextFiles.h"
#include "store/UZQIniFile.h"
#include "tests/diag/CatalogueEntries.h"
#include "tests/support/Capabilities.h"
#include "tests/support/ProcessIds.h"
#include "tests/support/TestFiles.h"

namespace zq::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string HeaderText = "; ZQIniFile\r\n"
                               "; Version 1.01\r\n"
                               "; Written anew by the program at every exit.\r\n"
                               "; Edit it only while the program is not running.\r\n"
                               "\r\n"
                               "; Format:\r\n"
                               ";   <ParamName>=[TypeIdent]@<Value>\r\n"
                               "; if there is no TypeIdent then TypeIdent set to 'String'\r\n"
                               "; TypeIdents:\r\n"
                               ";   String\r\n"
                               ";   Integer\r\n"
                               ";   Int64\r\n"
                               ";   Currency\r\n"
                               ";   Single\r\n"
                               ";   Extended\r\n"
                               ";   Boolean\r\n"
                               "; !!! Don't change saved types by programm, else program may "
                               "crash! Just change values.\r\n"
                               "\r\n";

class IniFile : public StoreFixture {
protected:
    testing_support::TempFolder Dir;
    std::string Path = (Dir / "prog.ZQIni").string();

    void Write(const std::string& Text) { testing_support::WriteAll(Path, Text); }
    std::string Read() const { return testing_support::ReadAll(Path); }
    // The file's content loaded into a settings file (owned by the caller).
    std::unique_ptr<TZQIniFile> LoadText(const std::string& Text) {
        Write(Text);
        return std::make_unique<TZQIniFile>(Path);
    }
    std::vector<std::string> FilesInDir() const {
        std::vector<std::string> Names;
        for (const auto& Entry : fs::directory_iterator(Dir.Path()))
            Names.push_back(Entry.path().filename().string());
        return Names;
    }
};

TEST_F(IniFile, NoFileStartsEmptyAndIsWrittenAtTheEnd) {
    auto Ini = std::make_unique<TZQIniFile>(Path);
    EXPECT_EQ(Ini->FileName(), Path);
    EXPECT_EQ(Ini->Version(), "1.01");
    EXPECT_FALSE(HasLastError());
    EXPECT_FALSE(fs::exists(Path));
    TZQStringMap* Form = Ini->GetSection("Form_Form1");
    Form->lcSetIntegerByKey("Width", 640);
    Form->lcSetIntegerByKey("Top", 20);
    Form->lcSetIntegerByKey("Left", 10);
    Form->lcSetIntegerByKey("Height", 480);
    Form->lcSetBooleanByKey("Design", true);
    Ini->GetSection("ZQErrors")
        ->lcSetStringByKey("Global_ClassExists", "(error) Class already exists");
    Ini->GetSection("Empty");
    Ini.reset();
    EXPECT_EQ(Read(), HeaderText + "\r\n[Empty]\r\n"
                                   "\r\n[Form_Form1]\r\n"
                                   "Design=Boolean@True\r\n"
                                   "Height=Integer@480\r\n"
                                   "Left=Integer@10\r\n"
                                   "Top=Integer@20\r\n"
                                   "Width=Integer@640\r\n"
                                   "\r\n[ZQErrors]\r\n"
                                   "Global_ClassExists=String@(error) Class already exists\r\n");
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"prog.ZQIni"}) << "no file left beside it";
}

TEST_F(IniFile, EmptyNameMeansTheExecutablesPath) {
    std::string Name;
    {
        TZQIniFile Ini;
        Name = Ini.FileName();
        // The extension replaced; a Linux executable has none, so it is appended.
        EXPECT_EQ(Name, fs::path(platform::ExecutablePath()).replace_extension(".ZQIni").string());
    }
    EXPECT_TRUE(fs::exists(Name));
    fs::remove(Name);
}

TEST_F(IniFile, CommentsAndEmptyLinesLoadNothing) {
    auto Ini = LoadText("; comment\r\n\r\n   \r\n\t; indented comment\n");
    EXPECT_FALSE(HasLastError());
    Ini.reset();
    EXPECT_EQ(Read(), HeaderText);
}

struct LineCase {
    std::string Line;
    std::string Ident; // TypeIdent of the stored key "K" in section "S"; "" when none
    std::string Value; // its GetValueAsString
};

TEST_F(IniFile, KeyLinesAreReadByTheirTypeIdent) {
    const LineCase Cases[] = {
        {"K=Integer@100", "Integer", "100"},
        {"K=integer@ -7", "Integer", "-7"},
        {"K=abc", "String", "abc"},
        {"K=", "String", ""},
        {"K= x", "String", " x"},
        {"K=String@a@b=c", "String", "a@b=c"},
        {"K=Boolean@true", "Boolean", "False"},
        {"K=boolean@True", "Boolean", "True"},
        {"K=Extended@ 1.50000000000000E+0000", "Extended", " 1.50000000000000E+0000"},
        {"K=Double@ 1.50000000000000E+0000", "Double", " 1.50000000000000E+0000"},
        {"K=Double@-1e400", "Double", "-1.79769313486232E+0308"},
        {"K=Single@0.1", "Single", " 1.00000001490116E-0001"},
        {"K=Int64@-9000000000", "Int64", "-9000000000"},
        {"K=Currency@1.23456", "Currency", " 1.23460000000000E+0000"},
        {"K=Nothing@[VOID]", "", ""},
        {"K=Object@\x01\x01\x09", "", ""},
        {"K=it's", "String", "it's"},
        {"K=abc  ' comment", "String", "abc"},
        {"K=abc ' comment", "String", "abc"},
        {"K=abc\t'comment", "String", "abc"},
        {"K=a\t'tab ' blank", "String", "a\t'tab"},
        {"  K=padded  \t", "String", "padded"},
        {"K=a\xC0\xFF\r", "String", "a\xC0\xFF"},
        // Lines whose parts end near or beyond their first 32 bytes, which a faster reader
        // takes at once when the file goes on behind them.
        {"K=String@" + std::string(40, 'v'), "String", std::string(40, 'v')},
        {"K=Integer@12   \t ", "Integer", "12"},
        {"K=String@a  ' comment far beyond the first thirty-two bytes", "String", "a"},
        {"K=String@" + std::string(40, 'v') + "  ' comment", "String", std::string(40, 'v')},
        {"K=String@it's" + std::string(40, 'v'), "String", "it's" + std::string(40, 'v')},
        {"K=String@\xE0\xFF@=\x01z", "String", "\xE0\xFF@=\x01z"},
    };
    for (const LineCase& C : Cases) {
        // As the last line, and with more of the file behind it.
        for (const std::string& After : {""s, "; " + std::string(60, '-') + "\r\n"}) {
            SCOPED_TRACE(C.Line + (After.empty() ? " (last)" : " (followed)"));
            LastError = {};
            auto Ini = LoadText("[S] ' the section\r\n"s + C.Line + "\r\n" + After);
            EXPECT_FALSE(HasLastError()) << LastError.Context;
            TZQStringMap* S = Ini->GetSection("S");
            std::int32_t I = 0;
            if (C.Ident.empty()) {
                EXPECT_EQ(S->Count(), 0);
                continue;
            }
            ASSERT_TRUE(S->Find("K", I));
            EXPECT_EQ(S->GetTypeIdent(I), C.Ident);
            EXPECT_EQ(S->GetValueAsString(I), C.Value);
        }
    }
}

TEST_F(IniFile, BadLinesStopTheLoadWithCodeAndLineNumber) {
    struct Case {
        std::string Line;
        std::int32_t Code;
    } Cases[] = {
        {"[abc", 1},
        {"abc", 1},
        {"Msg=a@b", 2},
        {"K=Foo@1", 2},
        {"a b=1", 3},
        {"=1", 3},
        {"1a=1", 3},
        {"Top=Integer@abc", 4},
        {"T=Integer@", 4},
        {"T=Int64@1.5", 4},
        {"T=Integer@99999999999", 4},
        {"F=Extended@1,5", 5},
        {"F=Single@x", 5},
        {"F=Double@", 5},
        {"C=Currency@1e", 6},
        {"[1abc]", 7},
        {"[a b]", 7},
        {"[\xC0]", 7},
        {"[x ' c]", 1},
        // TypeIdents that end near or beyond the line's first 32 bytes
        {"K=" + std::string(29, 'v') + "@x", 2},
        {"K=" + std::string(30, 'v') + "@x", 2},
        {"K=" + std::string(40, 'v') + "@x", 2},
        {"K_" + std::string(40, 'k') + "=Integer@x", 4},
        {"K=Integer@1" + std::string(40, '0') + "x", 4},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Line);
        LastError = {};
        // The bad line is line 12: a header, ten filler lines before it.
        std::string Text = "[S]\r\nBefore=Integer@1\r\n";
        for (int I = 0; I < 8; ++I)
            Text += "; filler\r\n";
        Text += "\r\n"s + C.Line + "\r\nAfter=Integer@2\r\n";
        auto Ini = LoadText(Text);
        EXPECT_EQ(LastError,
                  (TZQErrorRec{"lcLoad", "TZQIniFile", "InvalidParam", C.Code, 12, nullptr}));
        TZQStringMap* S = Ini->GetSection("S");
        EXPECT_EQ(S->lcGetIntegerByKey("Before"), 1);
        std::int32_t I = 0;
        EXPECT_FALSE(S->Find("After", I)) << "lines after the bad one are not read";
    }
}

TEST_F(IniFile, RepeatedKeysAndSectionsMerge) {
    auto Ini = LoadText("[A]\nk=1\nj=x\n[B]\nk=2\n[A]\nk=3\n");
    EXPECT_FALSE(HasLastError());
    EXPECT_EQ(Ini->GetSection("A")->lcGetStringByKey("k"), "3");
    EXPECT_EQ(Ini->GetSection("A")->lcGetStringByKey("j"), "x");
    EXPECT_EQ(Ini->GetSection("B")->lcGetStringByKey("k"), "2");
}

// Keys in any order load as one add after another would: each in its place, a key given
// twice with its later value, across repeated headers and a second load too.
TEST_F(IniFile, KeysInAnyOrderLoadAsOneAddAfterAnother) {
    auto Ini = LoadText("[S]\r\nb=1\r\na=2\r\nc=3\r\na=4\r\nb=5\r\n[T]\r\nz=1\r\n"
                        "[S]\r\nd=6\r\naa=7\r\nc=8\r\n");
    EXPECT_FALSE(HasLastError());
    const auto Texts = [](TZQStringMap* Map) {
        std::vector<std::string> Result;
        for (std::int32_t I = 0; I < Map->Count(); ++I)
            Result.push_back(Map->GetKey(I) + "=" + Map->GetValueAsString(I));
        return Result;
    };
    EXPECT_EQ(Texts(Ini->GetSection("S")),
              (std::vector<std::string>{"a=4", "aa=7", "b=5", "c=8", "d=6"}));
    EXPECT_EQ(Texts(Ini->GetSection("T")), std::vector<std::string>{"z=1"});
    // A second load adds to what the sections hold: the file's values come later.
    Ini->GetSection("S")->lcSetStringByKey("a", "in memory");
    Ini->GetSection("S")->lcSetStringByKey("ab", "in memory only");
    Ini->Load();
    EXPECT_EQ(Texts(Ini->GetSection("S")),
              (std::vector<std::string>{"a=4", "aa=7", "ab=in memory only", "b=5", "c=8", "d=6"}));

    // Thousands of keys in random order, many given more than once, against the same adds
    // made one after another.
    std::mt19937 Random(27);
    std::string Text = "[S]\r\n";
    TZQStringMap Expected;
    for (int I = 0; I < 5000; ++I) {
        const std::string Key = "Key" + std::to_string(Random() % 3000);
        Text += Key + "=Integer@" + std::to_string(I) + "\r\n";
        Expected.AddInteger(Key, I);
    }
    Ini = LoadText(Text);
    EXPECT_EQ(Texts(Ini->GetSection("S")), Texts(&Expected));
}

// The keys read before a bad line are stored, in whatever order they came.
TEST_F(IniFile, KeysBeforeABadLineAreStoredInAnyOrder) {
    auto Ini = LoadText("[S]\r\nb=1\r\na=2\r\nno equals sign\r\nc=3\r\n");
    EXPECT_EQ(LastError, (TZQErrorRec{"lcLoad", "TZQIniFile", "InvalidParam", 1, 4, nullptr}));
    TZQStringMap* S = Ini->GetSection("S");
    ASSERT_EQ(S->Count(), 2);
    EXPECT_EQ(S->GetKey(0), "a");
    EXPECT_EQ(S->GetKey(1), "b");
}

TEST_F(IniFile, WhichSectionsComeIntoBeing) {
    auto Ini = LoadText("[HeaderOnly]\n[Skipped]\nx=Nothing@1\n[BadType]\ny=Foo@1\n");
    EXPECT_EQ(LastError.P1, 2);
    Ini.reset();
    EXPECT_EQ(Read(), HeaderText + "\r\n[BadType]\r\n"
                                   "\r\n[Skipped]\r\n"
                                   "\r\n; The lines below were not read: the first of them is "
                                   "invalid. Kept as they were.\r\n"
                                   "[BadType]\r\n"
                                   "y=Foo@1\r\n");
}

TEST_F(IniFile, SectionsByExactName) {
    TZQIniFile Ini(Path);
    TZQStringMap* A = Ini.GetSection("Form_Form1");
    EXPECT_EQ(Ini.GetSection("Form_Form1"), A);
    EXPECT_NE(Ini.GetSection("form_Form1"), A);
    EXPECT_NE(A, nullptr);
}

TEST_F(IniFile, GetSectionIsOneStepForConcurrentCallers) {
    TARABAR_SKIP_IN_WEBASSEMBLY(testing_support::NoSecondThread);
    TZQIniFile Ini(Path);
    std::vector<std::thread> Threads;
    std::vector<std::vector<TZQStringMap*>> Seen(8);
    for (int T = 0; T < 8; ++T)
        Threads.emplace_back([&, T] {
            for (int N = 0; N < 200; ++N)
                Seen[T].push_back(Ini.GetSection(std::string("S").append(std::to_string(N % 50))));
        });
    for (auto& Thread : Threads)
        Thread.join();
    for (int T = 1; T < 8; ++T)
        EXPECT_EQ(Seen[T], Seen[0]);
}

TEST_F(IniFile, WhatTheWriterWritesTheReaderReads) {
    {
        TZQIniFile Ini(Path);
        TZQStringMap* S = Ini.GetSection("All");
        S->AddString("s", "a@b=c it's \"q\" \t x");
        S->AddInteger("i", -2147483647 - 1);
        S->AddInt64("j", 9000000000000000000);
        S->AddExtended("e", 1.5L);
        S->AddSingle("f", 0.1f);
        S->AddCurrency("c", Currency{-125000});
        S->AddBoolean("b", true);
        S->AddDouble("d", 0.25);
        Ini.GetSection("")->AddInteger("loose", 1);
    }
    const std::string First = Read();
    EXPECT_NE(First.find("\r\n[]\r\nloose=Integer@1\r\n"), std::string::npos);
    {
        TZQIniFile Ini(Path);
        EXPECT_FALSE(HasLastError()) << LastError.Context << " " << LastError.P2;
        TZQStringMap* S = Ini.GetSection("All");
        EXPECT_EQ(S->Count(), 8);
        std::int32_t I = 0;
        ASSERT_TRUE(S->Find("d", I));
        EXPECT_EQ(S->GetDouble(I), 0.25);
        EXPECT_EQ(S->lcGetStringByKey("s"), "a@b=c it's \"q\" \t x");
        EXPECT_EQ(Ini.GetSection("")->lcGetIntegerByKey("loose"), 1);
    }
    EXPECT_EQ(Read(), First);
}

TEST_F(IniFile, ValueWithoutTextFormIsLeftOutWithOneReport) {
    std::vector<std::string> Log;
    TZQStringMap* S = nullptr;
    {
        TZQIniFile Ini(Path);
        S = Ini.GetSection("S");
        S->AddInteger("a", 1);
        S->AddObject("b", new TPlain(Log));
        S->AddInteger("c", 3);
        Ini.Save();
        EXPECT_EQ(LastError,
                  (TZQErrorRec{"lcSave", "TZQStringMap", "ValueCanNotRepresentAsString", 1, 0, S}));
        LastError = {};
    }
    EXPECT_EQ(Log, std::vector<std::string>{"plain"});
    EXPECT_EQ(Read(), HeaderText + "\r\n[S]\r\na=Integer@1\r\nc=Integer@3\r\n");
}

TEST_F(IniFile, LinesAfterABadLineSurviveTheSave) {
    // Their bytes stay; each line ends with CR LF as every written line does, also one
    // that ended with a lone LF and the last one, which had no line break.
    const std::string Tail = "Bad line without equals\r\nKept=Integer@2\n[Other]\r\n"
                             "y=lone\rCR\r\n\nx=1 'c";
    const std::string TailWritten = "Bad line without equals\r\nKept=Integer@2\r\n[Other]\r\n"
                                    "y=lone\rCR\r\n\r\nx=1 'c\r\n";
    auto Ini = LoadText("[A]\r\nFirst=Integer@1\r\n" + Tail);
    EXPECT_EQ(LastError, (TZQErrorRec{"lcLoad", "TZQIniFile", "InvalidParam", 1, 3, nullptr}));
    Ini->GetSection("A")->lcSetIntegerByKey("First", 10);
    Ini.reset();
    const std::string Written = Read();
    const std::string Expected =
        HeaderText +
        "\r\n[A]\r\nFirst=Integer@10\r\n"
        "\r\n; The lines below were not read: the first of them is invalid. "
        "Kept as they were.\r\n[A]\r\n" +
        TailWritten;
    EXPECT_EQ(Written, Expected);

    // Still bad: the next run gives the same file back.
    LastError = {};
    Ini = std::make_unique<TZQIniFile>(Path);
    const auto BadAt = Written.find("Bad line");
    EXPECT_EQ(LastError.P2, std::count(Written.begin(), Written.begin() + BadAt, '\n') + 1);
    Ini.reset();
    EXPECT_EQ(Read(), Written);

    // Mended by the user: everything is read.
    std::string Mended = Written;
    Mended.replace(Mended.find("Bad line"), 8, "Fixed=ok");
    LastError = {};
    Ini = LoadText(Mended);
    EXPECT_FALSE(HasLastError());
    EXPECT_EQ(Ini->GetSection("A")->lcGetIntegerByKey("First"), 10);
    EXPECT_EQ(Ini->GetSection("A")->lcGetIntegerByKey("Kept"), 2);
    EXPECT_EQ(Ini->GetSection("Other")->lcGetStringByKey("x"), "1");
    EXPECT_EQ(Ini->GetSection("Other")->lcGetStringByKey("y"), "lone\rCR");
}

// What an editor saved in UTF-8 is read in code page 1251, with the byte-order mark or
// without it, and written back in 1251; 1251 files and ASCII ones are read byte for byte,
// also after a mark when what follows it is no UTF-8.
TEST_F(IniFile, FilesSavedInUtf8AreReadAndWrittenBackIn1251) {
    using platform::Utf8ToCp1251;
    const std::string Mark = "\xEF\xBB\xBF";
    struct Case {
        const char* Name;
        std::string File;
        std::string Value; // of S.K, in 1251
    };
    const Case Cases[] = {
        {"mark, Cyrillic", Mark + "[S]\r\nK=String@Ошибка: ё №\r\n", Utf8ToCp1251("Ошибка: ё №")},
        {"no mark, Cyrillic", "[S]\nK=Привет\n", Utf8ToCp1251("Привет")},
        {"mark, no 1251 form", Mark + "[S]\r\nK=é ✓ 😀\r\n", "? ? ?"},
        {"mark, ASCII", Mark + "[S]\r\nK=abc\r\n", "abc"},
        // A mark put before 1251 text by mistake: the text is no UTF-8, and its bytes stay.
        {"mark, then 1251", Mark + Utf8ToCp1251("[S]\r\nK=Привет ё\r\n"), Utf8ToCp1251("Привет ё")},
        {"1251", Utf8ToCp1251("[S]\r\nK=Привет\r\n"), Utf8ToCp1251("Привет")},
        // "В«" is C2 AB, the UTF-8 form of "«", but "я" is no UTF-8.
        {"1251, UTF-8 in one place", Utf8ToCp1251("[S]\r\nK=В« я\r\n"), Utf8ToCp1251("В« я")},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        LastError = {};
        auto Ini = LoadText(C.File);
        EXPECT_FALSE(HasLastError()) << LastError.Context << " " << LastError.P1;
        EXPECT_EQ(Ini->GetSection("S")->lcGetStringByKey("K"), C.Value);
        Ini.reset();
        EXPECT_EQ(Read(), HeaderText + "\r\n[S]\r\nK=String@" + C.Value + "\r\n");
    }
}

// The mark is not part of the first line: lines count as without it, and lines kept
// unread after a bad one are written back in 1251 too.
TEST_F(IniFile, TheMarkIsNoPartOfTheFirstLine) {
    const std::string Unread = "ключ без равенства\r\nK2=2\r\n";
    auto Ini = LoadText("\xEF\xBB\xBF[S]\r\nK=1\r\n" + Unread);
    EXPECT_EQ(LastError, (TZQErrorRec{"lcLoad", "TZQIniFile", "InvalidParam", 1, 3, nullptr}));
    LastError = {};
    EXPECT_EQ(Ini->LoadError().P2, 3) << "kept after LastError moved on";
    EXPECT_EQ(Ini->LoadError().P1, 1);
    Ini.reset();
    EXPECT_EQ(Read(), HeaderText +
                          "\r\n[S]\r\nK=String@1\r\n"
                          "\r\n; The lines below were not read: the first of them is invalid. "
                          "Kept as they were.\r\n[S]\r\n" +
                          platform::Utf8ToCp1251(Unread));
}

// 1251 text that happens to be well-formed UTF-8 ("В«" is C2 AB, the UTF-8 form of "«")
// is written with header line 4 in 1251 Cyrillic, so it does not read back as UTF-8.
TEST_F(IniFile, WhatTheWriterWritesNeverReadsBackAsUtf8) {
    const std::string ByChance = platform::Utf8ToCp1251("В«");
    {
        TZQIniFile Ini(Path);
        Ini.GetSection("S")->AddString("K", ByChance);
    }
    std::string Header = HeaderText;
    const std::string Line4 = "; Edit it only while the program is not running.";
    Header.replace(Header.find(Line4), Line4.size(),
                   platform::Utf8ToCp1251(
                       "; Кодовая страница 1251. Правьте, только пока программа не запущена."));
    const std::string Written = Read();
    EXPECT_EQ(Written, Header + "\r\n[S]\r\nK=String@" + ByChance + "\r\n");
    {
        TZQIniFile Ini(Path);
        EXPECT_EQ(Ini.GetSection("S")->lcGetStringByKey("K"), ByChance);
    }
    EXPECT_EQ(Read(), Written);
}

TEST_F(IniFile, BrokenFilesNeverBreakTheLoader) {
    std::mt19937 Random(7);
    struct Case {
        std::string Name;
        std::string Text;
    };
    std::vector<Case> Cases;
    std::string Binary(4096, '\0');
    for (auto& C : Binary)
        C = static_cast<char>(Random());
    Cases.push_back({"random bytes", Binary});
    Cases.push_back({"NUL bytes", "[S]\r\nK\0ey=1\r\nV=a\0b\r\n"s});
    Cases.push_back({"10 MB line", "[S]\r\nK=" + std::string(10 << 20, 'x') + "\r\n"});
    Cases.push_back({"10 MB without line break", std::string(10 << 20, '[')});
    Cases.push_back({"CR only", "[S]\rK=1\rJ=2\r"});
    Cases.push_back({"only separators", std::string(1000, '\n') + std::string(1000, '=')});
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        LastError = {};
        auto Ini = LoadText(C.Text);
        Ini.reset(); // and the save at exit keeps what was not read
        const std::string Written = Read();
        EXPECT_EQ(Written.compare(0, HeaderText.size(), HeaderText), 0);
    }
    LastError = {};
    auto Ini = LoadText(Cases[2].Text);
    EXPECT_FALSE(HasLastError());
    EXPECT_EQ(Ini->GetSection("S")->lcGetStringByKey("K").size(), std::size_t{10} << 20);
    Ini.reset();
    LastError = {};
    Ini = LoadText(Cases[1].Text);
    EXPECT_EQ(LastError,
              (TZQErrorRec{"lcLoad", "TZQIniFile", "InvalidParam", 3, 2, nullptr})); // "K\0ey"
}

TEST_F(IniFile, FailedSaveLeavesThePreviousFileWhole) {
    TARABAR_SKIP_IN_WEBASSEMBLY(testing_support::NoFileSizeLimit);
    const std::string Previous = HeaderText + "\r\n[S]\r\nk=String@previous\r\n";
    Write(Previous);
#ifdef _WIN32
    GTEST_SKIP() << "a full disc is made with a POSIX resource limit (RLIMIT_FSIZE)";
#else
    auto* Ini = new TZQIniFile(Path);
    Ini->GetSection("S")->lcSetStringByKey("k", std::string(1 << 20, 'n'));
    // A disc that takes no more than 64 KiB per file, as a full one would.
    rlimit Old{};
    ::getrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Small = Old;
    Small.rlim_cur = 64 << 10;
    ::setrlimit(RLIMIT_FSIZE, &Small);
    try {
        Ini->Save();
        ADD_FAILURE() << "the save went through";
    } catch (const platform::IoError& E) {
        // The file the user knows, not the new copy that could not be written.
        EXPECT_EQ(E.FileName(), Path);
        EXPECT_EQ(std::string(E.what()).find(".tmp"), std::string::npos) << E.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &Old);
    EXPECT_EQ(Read(), Previous);
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"prog.ZQIni"});
    delete Ini; // now the save succeeds
    EXPECT_NE(Read().find(std::string(1 << 20, 'n')), std::string::npos);
#endif
}

// A file that may be read but not written (read-only, on a read-only mount) is read at the
// start all the same; only its save is refused.
TEST_F(IniFile, AFileThatCannotBeWrittenIsReadAllTheSame) {
    Write("[Form_Form1]\r\nWidth=Integer@400\r\n");
    const auto ReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(Path, ReadOnly);
    auto Ini = std::make_unique<TZQIniFile>(Path);
    EXPECT_EQ(Ini->GetSection("Form_Form1")->lcGetIntegerByKey("Width"), 400);
    EXPECT_FALSE(HasLastError());
    fs::permissions(Path, ReadOnly | fs::perms::owner_write);
}

// The new copies that saves killed midway left beside the file go at the next start: only
// those of this very file, of processes that no longer run, and only regular files.
TEST_F(IniFile, StartRemovesTheCopiesThatEndedSavesLeft) {
    const std::string Ended = std::to_string(testing_support::EndedProcessId());
    const std::string Running = std::to_string(testing_support::ThisProcessId());
    const std::vector<std::string> Gone = {"prog.ZQIni.tmp" + Ended + "_1",
                                           "prog.ZQIni.tmp" + Ended + "_27"};
    std::vector<std::string> Kept = {
        "prog.ZQIni",
        "prog.ZQIni.tmp" + Running + "_1", // a save going on now
        "prog.ZQIni.tmp" + Ended,          // not the pattern
        "prog.ZQIni.tmp" + Ended + "_1x",
        "prog.ZQIni.tmp" + Ended + "_",
        "prog.ZQIni.tmpx" + Ended + "_1",
        "prog.ZQIni.tmp" + Ended + "_1.bak",
        "other.ZQIni.tmp" + Ended + "_1", // another file's
        "prog.ZQIni.tmp" + Ended + "_3",  // a folder
    };
    Write("[S]\r\nK=1\r\n");
    for (std::size_t I = 0; I < Gone.size(); ++I)
        testing_support::WriteAll(Dir / Gone[I], "half a save");
    for (std::size_t I = 1; I + 1 < Kept.size(); ++I)
        testing_support::WriteAll(Dir / Kept[I], "not a copy of a save that ended");
    fs::create_directory(Dir / Kept.back());
    {
        TZQIniFile Ini(Path);
        EXPECT_EQ(Ini.GetSection("S")->lcGetStringByKey("K"), "1");
        std::vector<std::string> Left = FilesInDir();
        std::sort(Left.begin(), Left.end());
        std::sort(Kept.begin(), Kept.end());
        EXPECT_EQ(Left, Kept);
    }
    EXPECT_EQ(testing_support::ReadAll(Dir / ("prog.ZQIni.tmp" + Running + "_1")),
              "not a copy of a save that ended");
}

// A settings file that is a symbolic link (as dotfile managers make them) stays a link:
// the save replaces the file it leads to, in that file's folder, through a chain of links
// and a relative one too.
TEST_F(IniFile, SymbolicLinkStaysAndTheFileItLeadsToIsReplaced) {
    const fs::path Kept = Dir / "dotfiles" / "tarabar.ZQIni";
    fs::create_directories(Kept.parent_path());
    testing_support::WriteAll(Kept, "[S]\r\nK=1\r\n");
    const fs::path Middle = Dir / "middle.ZQIni";
    std::error_code Error;
    fs::create_symlink(fs::path("dotfiles") / "tarabar.ZQIni", Middle, Error);
    if (Error)
        GTEST_SKIP() << "no symbolic links here: " << Error.message();
    fs::create_symlink(Middle, Path);
#ifndef _WIN32
    fs::permissions(Kept, fs::perms::owner_read | fs::perms::owner_write);
#endif
    for (int Run = 2; Run <= 3; ++Run) {
        SCOPED_TRACE("run " + std::to_string(Run));
        {
            TZQIniFile Ini(Path);
            TZQStringMap* S = Ini.GetSection("S");
            EXPECT_EQ(S->lcGetStringByKey("K"), std::to_string(Run - 1));
            S->lcSetStringByKey("K", std::to_string(Run));
        }
        EXPECT_TRUE(fs::is_symlink(Path));
        EXPECT_TRUE(fs::is_symlink(Middle));
        EXPECT_EQ(fs::read_symlink(Middle), fs::path("dotfiles") / "tarabar.ZQIni");
        EXPECT_NE(testing_support::ReadAll(Kept).find("K=String@" + std::to_string(Run)),
                  std::string::npos);
        EXPECT_EQ(std::distance(fs::directory_iterator(Kept.parent_path()), {}), 1)
            << "a copy left beside the file";
#ifndef _WIN32
        EXPECT_EQ(fs::status(Kept).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
#endif
    }
    std::vector<std::string> Names = FilesInDir();
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names, (std::vector<std::string>{"dotfiles", "middle.ZQIni", "prog.ZQIni"}));
}

TEST_F(IniFile, InputOutputErrorsPropagate) {
    const std::string Missing = (Dir / "no" / "such" / "dir.ZQIni").string();
    auto* Ini = new TZQIniFile(Missing);
    EXPECT_FALSE(HasLastError());
    EXPECT_THROW(delete Ini, platform::IoError);

    fs::create_directory(Path); // the file name is a folder: cannot be read as a file
    EXPECT_THROW(
        {
            TZQIniFile Reading(Path);
            Reading.Load();
        },
        platform::IoError);
}

// An object whose text form cannot be made: the save fails with an error that is no
// input/output one.
class TUnwritable : public TZQObject {
public:
    void SaveToText(TZQStream&) override { throw std::runtime_error("no text form"); }
};

// While another exception unwinds the stack, a save that fails, with any error, gives way
// to it and leaves the file as it was.
TEST_F(IniFile, DestroyedDuringUnwindingKeepsTheFirstException) {
    TARABAR_SKIP_IN_WEBASSEMBLY(testing_support::NoFileSizeLimit);
    const std::string Previous = HeaderText + "\r\n[S]\r\nk=String@previous\r\n";
    struct Case {
        const char* Name;
        std::function<void(TZQIniFile&)> Break; // makes the coming save fail
    };
#ifdef _WIN32
    // Windows has no file size limit to set: the read-only attribute refuses the save.
    const auto Mend = [&] { fs::permissions(Path, fs::perms::owner_all); };
    const Case Cases[] = {
        {"input/output error: the file read-only",
         [&](TZQIniFile&) { fs::permissions(Path, fs::perms::owner_read); }},
#else
    rlimit Old{};
    ::getrlimit(RLIMIT_FSIZE, &Old);
    const auto Mend = [&] { ::setrlimit(RLIMIT_FSIZE, &Old); };
    const Case Cases[] = {
        {"input/output error: a file may grow to 64 KiB only",
         [&](TZQIniFile& Ini) {
             Ini.GetSection("S")->lcSetStringByKey("k", std::string(1 << 20, 'n'));
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit Small = Old;
             Small.rlim_cur = 64 << 10;
             ::setrlimit(RLIMIT_FSIZE, &Small);
         }},
#endif
        {"another error: a value whose text form throws",
         [](TZQIniFile& Ini) { Ini.GetSection("S")->AddObject("o", new TUnwritable); }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Write(Previous);
        try {
            TZQIniFile Ini(Path);
            C.Break(Ini);
            throw std::logic_error("first");
        } catch (const std::logic_error& E) {
            EXPECT_STREQ(E.what(), "first");
        }
        Mend();
        EXPECT_EQ(Read(), Previous);
        EXPECT_EQ(FilesInDir(), std::vector<std::string>{"prog.ZQIni"});
    }
}

TEST_F(IniFile, RegisterIniFileErrors) {
    TZQIniFile::RegisterIniFileErrors();
    EXPECT_EQ(ErrorMessages, testdata::EntriesOf("TZQIniFile"));
}

// The library global, as start-up creates it and shutdown destroys it.
class GlobalIniFileFixture : public IniFile {
protected:
    void SetUp() override {
        IniFile::SetUp();
        GlobalIniFile = new TZQIniFile(Path);
    }
    void TearDown() override {
        delete std::exchange(GlobalIniFile, nullptr);
        IniFile::TearDown();
    }
};

TEST_F(GlobalIniFileFixture, ShutdownWritesWhatTheProgramStored) {
    GlobalIniFile->GetSection("Form_Form1")->lcSetIntegerByKey("Top", 100);
    delete std::exchange(GlobalIniFile, nullptr);
    GlobalIniFile = new TZQIniFile(Path);
    EXPECT_EQ(GlobalIniFile->GetSection("Form_Form1")->lcGetIntegerByKey("Top"), 100);
}

} // namespace
} // namespace zq::test
