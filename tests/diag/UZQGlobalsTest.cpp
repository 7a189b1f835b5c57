#include "diag/UZQGlobals.h"
#include "tests/support/ErrorRecord.h"
#include "tests/support/LibraryState.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

class ErrorReporting : public testing_support::CleanLibraryTest {};

TEST_F(ErrorReporting, ReportReplacesTheWholeRecord) {
    auto* Obj = reinterpret_cast<TZQObject*>(0x1234);
    ReportError("First", "G1", "I1", 1, 2, Obj);
    ReportError("Second", "G2", "I2", 3, 4);
    EXPECT_EQ(LastError, (TZQErrorRec{"Second", "G2", "I2", 3, 4, nullptr}));
}

TEST_F(ErrorReporting, EmptyIdentIsStoredButIsNoError) {
    ReportError("Ctx", "Grp", "", 5, 6);
    EXPECT_EQ(LastError.Context, "Ctx");
    EXPECT_EQ(LastError.P1, 5);
    EXPECT_FALSE(HasLastError());
}

TEST_F(ErrorReporting, TakingWithClearIdentEmptiesOnlyTheIdent) {
    auto* Obj = reinterpret_cast<TZQObject*>(0x1234);
    ReportError("lcLoad", "TZQIniFile", "InvalidParam", 1, 7, Obj);
    TZQErrorRec First, Second;
    EXPECT_TRUE(GetLastErrorRec(First, true));
    EXPECT_EQ(First.Ident, "InvalidParam");
    EXPECT_FALSE(HasLastError());
    EXPECT_FALSE(GetLastErrorRec(Second, true));
    EXPECT_EQ(Second, (TZQErrorRec{"lcLoad", "TZQIniFile", "", 1, 7, Obj}));
}

TEST_F(ErrorReporting, TakingWithoutClearLeavesTheError) {
    ReportError("C", "G", "I");
    TZQErrorRec Rec;
    EXPECT_TRUE(GetLastErrorRec(Rec, false));
    EXPECT_TRUE(HasLastError());
}

TEST_F(ErrorReporting, RecordingOffChangesNothing) {
    ReportError("Kept", "G", "I", 1, 1);
    ErrorRecordingOn = false;
    ReportError("Dropped", "G2", "I2", 2, 2);
    EXPECT_EQ(LastError.Context, "Kept");
    EXPECT_EQ(LastError.Ident, "I");
}

TEST_F(ErrorReporting, FormatterRunsOnlyWhileFormattingIsOn) {
    static int Calls = 0;
    Calls = 0;
    SetFormatErrorTextHook([](TZQErrorRec& Rec) {
        ++Calls;
        return "text of " + Rec.Ident;
    });
    ReportError("C", "G", "Boom");
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(LastFormattedErrorText(), "text of Boom");
    ErrorFormattingOn = false;
    ReportError("C", "G", "Quiet");
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(LastError.Ident, "Quiet");
}

TEST_F(ErrorReporting, RegistrationKeysKeepOrderAndDuplicates) {
    RegisterError("Global", "StringConversion", "(error) Convert from string %p1");
    RegisterErrorParam("Global", "StringConversion", 1, 3, "to Int64");
    RegisterErrorParam("G", "I", -1, -20, "neg");
    RegisterError("Global", "StringConversion", "again");
    ASSERT_EQ(ErrorMessages.size(), 4u);
    EXPECT_EQ(ErrorMessages[0].Key, "Global_StringConversion");
    EXPECT_EQ(ErrorMessages[1].Key, "Global_StringConversion_PC_1_3");
    EXPECT_EQ(ErrorMessages[1].Text, "to Int64");
    EXPECT_EQ(ErrorMessages[2].Key, "G_I_PC_-1_-20");
    EXPECT_EQ(ErrorMessages[3].Key, "Global_StringConversion");
    EXPECT_EQ(ErrorMessages[3].Text, "again");
}

} // namespace
} // namespace zq
