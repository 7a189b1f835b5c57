// The Win32 window's own side of the main window's tests: what the system's edit control
// shows of a press (the busy pointer while it fills, the caret and the view after it), and
// the memory a press really takes there.
// The system's headers first: their macros (MB_OK, IDOK, MessageBox) must not reach the
// window layer's names.
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include "app/UPressLimit.h"
#include "platform/gui/win32/Win32Backend.h"
#include "tests/app/MainWindowFixture.h"

#include <string>
#include <vector>

namespace {

using namespace window_tests;

HWND MemoOf(const TForm1& Form) {
    return platform::win32::HandleOf(*Form.Memo1);
}

PROCESS_MEMORY_COUNTERS_EX Memory() {
    PROCESS_MEMORY_COUNTERS_EX Counters{};
    Counters.cb = sizeof Counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&Counters),
                         sizeof Counters);
    return Counters;
}

TEST_F(MainWindowTest, PressRunsUnderTheBusyPointer) {
    ASSERT_NE(Start(), nullptr);
    // The words reach the text area in one WM_SETTEXT, and the pointer shows then.
    std::vector<bool> Busy;
    const auto Watch = [](HWND Window, UINT Message, WPARAM W, LPARAM L, UINT_PTR,
                          DWORD_PTR Data) -> LRESULT {
        if (Message == WM_SETTEXT)
            reinterpret_cast<std::vector<bool>*>(Data)->push_back(input::BusyPointer());
        return DefSubclassProc(Window, Message, W, L);
    };
    SetWindowSubclass(MemoOf(*Form), Watch, 7, reinterpret_cast<DWORD_PTR>(&Busy));
    Press();
    RemoveWindowSubclass(MemoOf(*Form), Watch, 7);
    ASSERT_FALSE(Busy.empty());
    for (const bool Shown : Busy)
        EXPECT_TRUE(Shown);
    EXPECT_FALSE(input::BusyPointer()) << "the pointer is back";
}

TEST_F(MainWindowTest, PressLeavesTheCaretAndTheViewAtTheStart) {
    ASSERT_NE(Start(), nullptr);
    UseParameters(8, 500);
    Press();
    HWND Memo = MemoOf(*Form);
    input::Click(*Form->Memo1);
    const auto End = static_cast<WPARAM>(GetWindowTextLengthW(Memo));
    SendMessageW(Memo, EM_SETSEL, End, static_cast<LPARAM>(End));
    SendMessageW(Memo, EM_SCROLLCARET, 0, 0);
    input::Type("typed");
    ASSERT_GT(SendMessageW(Memo, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    ASSERT_TRUE(SendMessageW(Memo, EM_GETMODIFY, 0, 0));
    Press();
    DWORD From = 1, To = 1;
    SendMessageW(Memo, EM_GETSEL, reinterpret_cast<WPARAM>(&From), reinterpret_cast<LPARAM>(&To));
    EXPECT_EQ(From, 0u);
    EXPECT_EQ(To, 0u);
    EXPECT_EQ(SendMessageW(Memo, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_FALSE(SendMessageW(Memo, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessageW(Memo, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(Words().size(), 500u);
}

// The scroll bar is the edit control's own: its range follows the lines and its thumb the
// view, whichever way the view moves.
TEST_F(MainWindowTest, ScrollBarFollowsTheTextAndTheView) {
    ASSERT_NE(Start(), nullptr);
    UseParameters(8, 500);
    Press();
    HWND Memo = MemoOf(*Form);
    ASSERT_TRUE(GetWindowLongPtrW(Memo, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO Bar{};
    Bar.cbSize = sizeof Bar;
    Bar.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(Memo, SB_VERT, &Bar));
    EXPECT_GE(Bar.nMax, 499) << "a line a word";
    EXPECT_GT(Bar.nPage, 0u);
    EXPECT_EQ(Bar.nPos, 0);
    SendMessageW(Memo, EM_LINESCROLL, 0, 100);
    ASSERT_TRUE(GetScrollInfo(Memo, SB_VERT, &Bar));
    EXPECT_EQ(Bar.nPos, SendMessageW(Memo, EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_EQ(Bar.nPos, 100);
    SendMessageW(Memo, EM_SCROLL, SB_PAGEUP, 0);
    ASSERT_TRUE(GetScrollInfo(Memo, SB_VERT, &Bar));
    EXPECT_EQ(Bar.nPos, SendMessageW(Memo, EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_LT(Bar.nPos, 100);
}

// The estimate that decides whether a press may run, against what the process really takes:
// what the words shown keep, and the peak of the working set during the press. The peak of
// a process cannot be reset: a press that stays below an earlier test's peak is not measured.
TEST_F(MainWindowTest, EstimatesAreWithinAFactorOfTwoOfTheRealGrowth) {
    ASSERT_NE(Start(), nullptr);
    struct {
        const char* Label;
        int Length, Count;
    } const Cases[] = {{"a hundred thousand words", 8, 100'000},
                       {"three words of a million letters", 1'000'000, 3}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        UseParameters(Case.Length, Case.Count);
        Form->Memo1->Clear();
        Application->ProcessMessages();
        const PROCESS_MEMORY_COUNTERS_EX Before = Memory();
        Press();
        Application->ProcessMessages();
        ASSERT_TRUE(Shown.empty());
        const PROCESS_MEMORY_COUNTERS_EX After = Memory();
        const platform::TTextAreaCost& Cost = platform::TMemo::Cost();
        const double Held = tarabar::HeldBytes(Form->Memo1->Size(), Cost);
        const double Kept =
            static_cast<double>(After.PagefileUsage) - static_cast<double>(Before.PagefileUsage);
        EXPECT_LE(Held, Kept * 2) << "kept " << Kept << " bytes";
        if (Case.Length < 100) { // long lines keep their glyphs too, which Held leaves out
            EXPECT_GE(Held, Kept / 2) << "kept " << Kept << " bytes";
        }
        if (After.PeakWorkingSetSize > Before.PeakWorkingSetSize) {
            const double Peak = static_cast<double>(After.PeakWorkingSetSize) -
                                static_cast<double>(Before.WorkingSetSize);
            const double Estimate = tarabar::PressBytes(Case.Length, Case.Count, Cost);
            EXPECT_GE(Estimate, Peak / 2) << "grew by " << Peak << " bytes";
            EXPECT_LE(Estimate, Peak * 2) << "grew by " << Peak << " bytes";
        }
    }
}

} // namespace
