// The Win32 window's own side of the main window's tests: what the system's edit control
// shows of a press (the busy pointer while it fills, the caret and the view after it), and
// the memory a press really takes there.
// The system's headers first: their macros (MB_OK, IDOK, MessageBox) must not reach the
// window layer's names.
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <psapi.h>

#include "app/UPressLimit.h"
#include "platform/gui/win32/Win32Backend.h"
#include "platform/os/win/WinText.h"
#include "tests/app/MainWindowFixture.h"

#include <algorithm>
#include <initializer_list>

#include <string>
#include <vector>

namespace {

using namespace window_tests;

HWND MemoOf(const TForm1& Form) {
    return platform::win32::HandleOf(*Form.Memo1);
}

// The pixels of the window's client area as the screen shows them now, a row after another.
std::vector<COLORREF> PixelsOf(HWND Window) {
    RECT Client;
    GetClientRect(Window, &Client);
    const int Width = Client.right, Height = Client.bottom;
    HDC Screen = GetDC(Window);
    HDC Memory = CreateCompatibleDC(Screen);
    HBITMAP Bitmap = CreateCompatibleBitmap(Screen, Width, Height);
    HGDIOBJ Old = SelectObject(Memory, Bitmap);
    BitBlt(Memory, 0, 0, Width, Height, Screen, 0, 0, SRCCOPY);
    std::vector<COLORREF> Pixels;
    Pixels.reserve(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Pixels.push_back(GetPixel(Memory, X, Y));
    SelectObject(Memory, Old);
    DeleteObject(Bitmap);
    DeleteDC(Memory);
    ReleaseDC(Window, Screen);
    return Pixels;
}

// What Active Accessibility gives a screen reader for a control's window (released by the
// caller); nullptr when nothing.
IAccessible* AccessibleOf(HWND Window) {
    IAccessible* Object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(Window, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&Object))))
        return nullptr;
    return Object;
}

VARIANT ChildId(LONG Id) {
    VARIANT Child;
    Child.vt = VT_I4;
    Child.lVal = Id;
    return Child;
}

// The child's name (UTF-8) and the call's result.
std::string NameOf(IAccessible& Object, LONG Id, HRESULT* Result = nullptr) {
    BSTR Name = nullptr;
    const HRESULT Got = Object.get_accName(ChildId(Id), &Name);
    if (Result != nullptr)
        *Result = Got;
    std::wstring Wide;
    if (Got == S_OK && Name != nullptr)
        Wide.assign(Name, SysStringLen(Name));
    SysFreeString(Name);
    return platform::win::Utf8FromWide(Wide);
}

LONG VariantChild(IAccessible& Object, HRESULT (STDMETHODCALLTYPE IAccessible::*Ask)(VARIANT*)) {
    VARIANT Answer;
    VariantInit(&Answer);
    const HRESULT Got = (Object.*Ask)(&Answer);
    const LONG Id = Got == S_OK && Answer.vt == VT_I4 ? Answer.lVal : -1;
    VariantClear(&Answer);
    return Id;
}

LONG RoleOf(IAccessible& Object, LONG Id) {
    VARIANT Role;
    VariantInit(&Role);
    const LONG Found =
        Object.get_accRole(ChildId(Id), &Role) == S_OK && Role.vt == VT_I4 ? Role.lVal : -1;
    VariantClear(&Role);
    return Found;
}

LONG StateOf(IAccessible& Object, LONG Id) {
    VARIANT State;
    VariantInit(&State);
    const LONG Found =
        Object.get_accState(ChildId(Id), &State) == S_OK && State.vt == VT_I4 ? State.lVal : 0;
    VariantClear(&State);
    return Found;
}

// The events of Active Accessibility that the program raised for its own windows.
struct TEvent {
    DWORD Event;
    HWND Window;
    LONG Object, Child;
};
std::vector<TEvent> GEvents;

void CALLBACK Heard(HWINEVENTHOOK, DWORD Event, HWND Window, LONG Object, LONG Child, DWORD,
                    DWORD) {
    GEvents.push_back({Event, Window, Object, Child});
}

PROCESS_MEMORY_COUNTERS_EX Memory() {
    PROCESS_MEMORY_COUNTERS_EX Counters{};
    Counters.cb = sizeof Counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&Counters),
                         sizeof Counters);
    return Counters;
}

// A screen reader reads the grid as on Linux: a table of column headers and cells, the value
// cell of the current row selected and focused, and an event when a value changes.
TEST_F(MainWindowTest, ScreenReaderReadsTheGridAsATableOfCells) {
    ASSERT_NE(Start(), nullptr);
    HWND GridWindow = platform::win32::HandleOf(*Grid());
    IAccessible* Table = AccessibleOf(GridWindow);
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(RoleOf(*Table, CHILDID_SELF), ROLE_SYSTEM_TABLE);
    EXPECT_EQ(NameOf(*Table, CHILDID_SELF), "Параметры");
    long Count = 0;
    ASSERT_EQ(Table->get_accChildCount(&Count), S_OK);
    ASSERT_EQ(Count, 6);
    const char* const Names[] = {
        "Параметр", "Значение", "Из скольки буков делать", "8", "По сколько вариантов предлагать",
        "20"};
    for (LONG Id = 1; Id <= 6; ++Id) {
        SCOPED_TRACE(Id);
        EXPECT_EQ(NameOf(*Table, Id), Names[Id - 1]);
        EXPECT_EQ(RoleOf(*Table, Id), Id <= 2 ? ROLE_SYSTEM_COLUMNHEADER : ROLE_SYSTEM_CELL);
    }
    EXPECT_EQ(VariantChild(*Table, &IAccessible::get_accSelection), 4);
    EXPECT_EQ(VariantChild(*Table, &IAccessible::get_accFocus), 4);
    EXPECT_EQ(StateOf(*Table, 4) & (STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED),
              STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED);
    EXPECT_EQ(StateOf(*Table, 6) & STATE_SYSTEM_SELECTED, 0);
    long Left = 0, Top = 0, Width = 0, Height = 0;
    ASSERT_EQ(Table->accLocation(&Left, &Top, &Width, &Height, ChildId(6)), S_OK);
    VARIANT Hit;
    VariantInit(&Hit);
    ASSERT_EQ(Table->accHitTest(Left + Width / 2, Top + Height / 2, &Hit), S_OK);
    EXPECT_EQ(Hit.vt == VT_I4 ? Hit.lVal : -1, 6);

    GEvents.clear();
    HWINEVENTHOOK Hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr,
                                         Heard, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(Hook, nullptr);
    Key(TKey::Down);
    EXPECT_EQ(VariantChild(*Table, &IAccessible::get_accSelection), 6);
    EXPECT_EQ(VariantChild(*Table, &IAccessible::get_accFocus), 6);
    Type("5");
    Key(TKey::Return);
    input::WaitUntil([] { return !GEvents.empty(); }, 1);
    UnhookWinEvent(Hook);
    BSTR Value = nullptr;
    ASSERT_EQ(Table->get_accValue(ChildId(6), &Value), S_OK);
    EXPECT_STREQ(Value, L"5");
    SysFreeString(Value);
    const auto Raised = [&](DWORD Event) {
        return std::any_of(GEvents.begin(), GEvents.end(), [&](const TEvent& E) {
            return E.Event == Event && E.Window == GridWindow && E.Object == OBJID_CLIENT &&
                   E.Child == 6;
        });
    };
    EXPECT_TRUE(Raised(EVENT_OBJECT_SELECTION));
    EXPECT_TRUE(Raised(EVENT_OBJECT_FOCUS));
    EXPECT_TRUE(Raised(EVENT_OBJECT_VALUECHANGE));
    Table->Release();
}

// An object that a screen reader still holds once its control has gone reads nothing of
// it: it answers that it is no longer connected.
TEST_F(MainWindowTest, ScreenReadersObjectsOfGoneControlsAreDisconnected) {
    ASSERT_NE(Start(), nullptr);
    std::vector<IAccessible*> Held;
    for (platform::TControl* Control : std::initializer_list<platform::TControl*>{
             Grid(), Form->Memo1, Form->StaticText1, Form->StatusBar1}) {
        Held.push_back(AccessibleOf(platform::win32::HandleOf(*Control)));
        ASSERT_NE(Held.back(), nullptr);
        EXPECT_FALSE(NameOf(*Held.back(), CHILDID_SELF).empty());
    }
    Application->DestroyForms();
    Form = nullptr;
    for (IAccessible* Object : Held) {
        HRESULT Result = S_OK;
        NameOf(*Object, CHILDID_SELF, &Result);
        EXPECT_EQ(Result, CO_E_OBJNOTCONNECTED);
        long Count = 0;
        EXPECT_EQ(Object->get_accChildCount(&Count), CO_E_OBJNOTCONNECTED);
        EXPECT_EQ(Object->accDoDefaultAction(ChildId(CHILDID_SELF)), CO_E_OBJNOTCONNECTED);
        Object->Release();
    }
}

// Widened step by step, as a dragged frame widens it, the window shows what a fresh paint
// of it shows: no edge of the create button or grip of the status bar stays behind.
TEST_F(MainWindowTest, WideningLeavesNoOldPixels) {
    ASSERT_NE(Start(), nullptr);
    HWND Window = platform::win32::HandleOf(*Form);
    const int Designed = Form->Width();
    for (int Width = Designed; Width <= Designed + 120; Width += 7) {
        Form->SetWidth(Width);
        UpdateWindow(Window);
        Application->ProcessMessages();
    }
    const std::vector<COLORREF> Widened = PixelsOf(Window);
    RedrawWindow(Window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Application->ProcessMessages();
    const std::vector<COLORREF> Fresh = PixelsOf(Window);
    ASSERT_EQ(Widened.size(), Fresh.size());
    RECT Client;
    GetClientRect(Window, &Client);
    std::size_t Differ = 0, First = Fresh.size();
    for (std::size_t I = 0; I < Fresh.size(); ++I)
        if (Widened[I] != Fresh[I] && Differ++ == 0)
            First = I;
    EXPECT_EQ(Differ, 0u) << "first at x " << First % static_cast<std::size_t>(Client.right)
                          << ", y " << First / static_cast<std::size_t>(Client.right);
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
