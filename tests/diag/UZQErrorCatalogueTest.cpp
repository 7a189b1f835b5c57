#include "CatalogueEntries.h"
#include "tests/support/ErrorRecord.h"
#include "tests/support/LibraryFixture.h"

#include "diag/UZQUtils.h"
#include "objects/UZQLists.h"

#include <functional>

namespace zq {
namespace {

using testing_support::Edit;
using testing_support::ReadAll;
using testing_support::WriteAll;

class ErrorCatalogue : public testing_support::LibraryFixture {};

TEST_F(ErrorCatalogue, RegistrationFollowsTheFixedOrder) {
    RegisterGlobalErrors();
    const auto& Expected = testdata::RegisteredEntries();
    ASSERT_EQ(ErrorMessages.size(), Expected.size());
    for (std::size_t I = 0; I < Expected.size(); ++I) {
        EXPECT_EQ(ErrorMessages[I].Key, Expected[I].Key) << "entry " << I;
        EXPECT_EQ(ErrorMessages[I].Text, Expected[I].Text) << Expected[I].Key;
    }
    FreeErrorMessages();
    EXPECT_TRUE(ErrorMessages.empty());
}

TEST_F(ErrorCatalogue, FormatsTheWorkedExamples) {
    Start();
    StrToInt("abc");
    EXPECT_EQ(
        LastFormattedErrorText(),
        "Class:Global Content:StrToInt \"abc\" Message:(error) Convert from string to Integer");
    ReportError("lcLoad", "TZQIniFile", "InvalidParam", 1, 7);
    EXPECT_EQ(LastFormattedErrorText(),
              "Class:TZQIniFile Content:lcLoad Message:(error) Invalid param (7)");
}

TEST_F(ErrorCatalogue, SubstitutesParametersAndObjectPlaceholders) {
    Start();
    Catalogue().lcSetStringByKey("T_Two", "%p1 and %p1, %p2");
    Catalogue().lcSetStringByKey("T_Two_PC_1_3", ""); // empty counts as missing
    Catalogue().lcSetStringByKey("T_Two_PC_2_4", "four");
    Catalogue().lcSetStringByKey("T_Plain", "no placeholders");
    TZQList List;
    TZQStringMap Map;
    Map.AddString("a", "x");

    struct Case {
        const char* Name;
        std::function<void()> Report;
        const char* Expected;
    };
    const Case Cases[] = {
        {"both parameters", [] { ReportError("C", "T", "Two", 3, 4); },
         "Class:T Content:C Message:3 and 3, four"},
        {"no placeholders", [] { ReportError("C", "T", "Plain", 1, 2); },
         "Class:T Content:C Message:no placeholders"},
        {"missing message keeps the frame", [] { ReportError("Ctx", "NoGroup", "NoIdent", 1, 2); },
         "Class:NoGroup Content:Ctx Message:"},
        {"class name of the object",
         [&] { ReportError("LoadStr", "TZQObject", "InvalidTextObject", 0, 0, &List); },
         "Class:TZQObject Content:LoadStr Message:Can't read object from text. Class:TZQList"},
        {"map fills its types", [&] { Map.GetInteger(0); },
         "Class:TZQStringMap Content:lcCheckType Message:(error) Incompatable types (0). Type is "
         "String. Needed is Integer"},
    };
    for (const Case& C : Cases) {
        C.Report();
        EXPECT_EQ(LastFormattedErrorText(), C.Expected) << C.Name;
    }
}

TEST_F(ErrorCatalogue, BuildingATextLeavesTheReportItDescribes) {
    Start();
    TZQList List;
    ReportError("Ctx", "NoGroup", "NoIdent", 5, 6, &List);
    EXPECT_EQ(LastError, (TZQErrorRec{"Ctx", "NoGroup", "NoIdent", 5, 6, &List}));
    EXPECT_TRUE(ErrorRecordingOn);
    EXPECT_TRUE(ErrorFormattingOn);
}

TEST_F(ErrorCatalogue, NoTextBeforeTheSettingsFileAndTheLogExist) {
    TZQErrorRec Rec{"C", "Global", "StringConversion", 1, 0, nullptr};
    EXPECT_EQ(FormatErrorText(Rec), "");
    EXPECT_FALSE(HasLastError());
}

TEST_F(ErrorCatalogue, UserEditsSurviveAndMissingEntriesComeBack) {
    RunOnce();
    std::string File = ReadAll(IniPath);
    File = Edit(File, "Global_StringConversion=String@(error) Convert from string %p1",
                "Global_StringConversion=String@Cannot convert %p1 (%p2)");
    File = Edit(File, "TZQFile_DiscIsFull=String@(error) Disc is full",
                "TZQFile_DiscIsFull=Integer@5");
    File = Edit(File, "TZQFile_EndOfFile=String@(error) End of file", "TZQFile_EndOfFile=String@");
    File = Edit(File, "TZQFile_SeekFailed=String@(error) Seek to position %p1 failed\r\n", "");
    File += "Zz_Own=String@mine\r\n";
    WriteAll(IniPath, File);

    Start();
    EXPECT_EQ(Catalogue().lcGetStringByKey("TZQFile_DiscIsFull"), "(error) Disc is full");
    EXPECT_EQ(Catalogue().lcGetStringByKey("TZQFile_EndOfFile"), "(error) End of file");
    EXPECT_EQ(Catalogue().lcGetStringByKey("TZQFile_SeekFailed"),
              "(error) Seek to position %p1 failed");
    EXPECT_EQ(Catalogue().lcGetStringByKey("Zz_Own"), "mine");
    // The deleted entry is the last one missing, so its miss is the error left over.
    EXPECT_EQ(LastError.Context, "lcGetStringByKey \"TZQFile_SeekFailed\"(After program loading)");
    EXPECT_EQ(LastError.Ident, "KeyNotFound");

    StrToInt("abc");
    EXPECT_EQ(LastFormattedErrorText(),
              "Class:Global Content:StrToInt \"abc\" Message:Cannot convert to Integer (0)");
    FinalizeLibrary();
    const std::string Saved = ReadAll(IniPath);
    EXPECT_NE(Saved.find("\r\nGlobal_StringConversion=String@Cannot convert %p1 (%p2)\r\n"),
              std::string::npos);
    EXPECT_NE(Saved.find("\r\nZz_Own=String@mine\r\n"), std::string::npos);
    EXPECT_NE(Saved.find("\r\nTZQFile_SeekFailed=String@(error) Seek to position %p1 failed\r\n"),
              std::string::npos);
}

} // namespace
} // namespace zq
