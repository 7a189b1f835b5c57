// The Win32 backend: forms and controls on the system's own windows, filling Backend.h.
//
// One window procedure per kind of window, one short handler per message; a window's
// object is reached from its user data (the window classes of our own: the application's
// hidden window, the forms, the grid; see OwnWindowProc) or its subclass data (the
// system's controls). Texts reach the W functions in UTF-16, converted from code page
// 1251, so that Cyrillic shows right whatever the system's ANSI code page. The design's
// pixel sizes are at 96 dots per inch and scale with the window's DPI (the program's
// manifest declares per-monitor awareness). Every handler runs through the application's
// dispatcher, so that no exception crosses the system's code.
#pragma once

#include "platform/gui/Backend.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

// Messages of our own windows.
inline constexpr UINT WM_RUN_LATER = WM_APP + 1;   // lParam: a std::function<void()>*
inline constexpr UINT WM_LEAVE_CHECK = WM_APP + 2; // the grid: has the focus left it?
inline constexpr UINT WM_PRESS_LATER = WM_APP + 3; // the button: press it (its action)
inline constexpr UINT WM_WAKE = WM_APP + 4;        // the application: the loop looks again

// While a TBusyCursor lives, the program's windows show the busy pointer.
bool Busy();

// The text of Window (its caption, or an edit control's text).
std::wstring WindowText(HWND Window);
// Text with each CR LF as a lone LF (the system's line ends as the library's).
std::wstring LfLines(std::wstring_view Text);

// Whether the virtual key Key is down, as of the message being handled.
inline bool Held(int Key) {
    return (GetKeyState(Key) & 0x8000) != 0;
}

// The window of a form or a control.
HWND HandleOf(const TForm& Form);
HWND HandleOf(const TControl& Control);

// The DPI of Window (96 on systems that know no other).
int DpiOf(HWND Window);

// The modifiers held, as of the message being handled.
TShiftState HeldKeys();

// Runs Body as the dispatcher runs a handler: an exception it raises is shown by the
// error display, and a halt ends the loop; nothing passes on to the system.
template <class F> void Guarded(F&& Body) {
    try {
        TApplication::Instance().Dispatch(Body);
    } catch (...) {
        // A halt outside the loop: the loop ends as soon as it runs.
        TApplication::Instance().Terminate();
    }
}

// The window procedure of a window class of our own. The object T of a window is its
// creation parameter (CreateWindowExW's last argument): from WM_NCCREATE on, the window's
// user data holds it and T::FHandle the window, and each message reaches T::OnMessage
// through the dispatcher. The object lets its window go with ReleaseOwnWindow, which
// empties the user data before it destroys the window, and the window's last message
// empties it too: the messages of a window's destruction are the system's, and none
// reaches an object that is going or gone.
template <class T> LRESULT CALLBACK OwnWindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
    if (Message == WM_NCCREATE) {
        auto* Created = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(L)->lpCreateParams);
        Created->FHandle = Window;
        SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Created));
    }
    auto* Self = reinterpret_cast<T*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    if (Self == nullptr)
        return DefWindowProcW(Window, Message, W, L);
    if (Message == WM_NCDESTROY)
        SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
    LRESULT Result = 0;
    Guarded([&] { Result = Self->OnMessage(Message, W, L); });
    return Result;
}

// Cuts a window of OwnWindowProc's from its object, destroys it and forgets it.
void ReleaseOwnWindow(HWND& Window);

class TWinForm;

class TWinApplication final : public TApplicationBackend {
public:
    TWinApplication();
    ~TWinApplication() override;

    void SetTitle(const std::string& Title) override;
    void Run() override;
    void Quit() override;
    void ProcessMessages() override;
    std::unique_ptr<TFormBackend> MakeForm(TForm& Form) override;

    static TWinApplication& Instance();
    // The hidden window of the application: the owner of a message box while no form is
    // active, and where the end of the session is heard.
    HWND Handle() const { return FHandle; }
    // Step runs from the message loop, once it next handles messages.
    void Post(std::function<void()> Step);
    // What the loop does with each message: the active form's keys, Tab between its
    // controls, then the message's own window.
    void Deliver(MSG& Message);
    // The forms alive, for the loop.
    void Add(TWinForm* Form);
    void Remove(TWinForm* Form);

private:
    template <class T> friend LRESULT CALLBACK OwnWindowProc(HWND, UINT, WPARAM, LPARAM);

    LRESULT OnMessage(UINT Message, WPARAM W, LPARAM L);
    TWinForm* FormOf(HWND Window) const;

    HWND FHandle = nullptr;
    std::vector<TWinForm*> FForms;
    bool FQuit = false;
    bool FComStarted = false; // CoInitializeEx succeeded: CoUninitialize is ours to call
};

class TWinForm final : public TFormBackend {
public:
    explicit TWinForm(TForm& Form);
    ~TWinForm() override;

    void Built() override;
    std::string Caption() const override;
    void SetCaption(const std::string& Caption) override;
    TRect Outer() const override;
    void Move(int Left, int Top) override;
    void Resize(int Width, int Height) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void Show(bool Centre) override;
    bool Visible() const override { return IsWindowVisible(FHandle) != FALSE; }
    void Close() override;
    void AddKey(const TKeyChord& Key, std::size_t Index) override;
    void SetTabOrder(const std::vector<TControl*>& Order) override;
    std::unique_ptr<TValueListEditorBackend> MakeValueListEditor(TValueListEditor& Owner) override;
    std::unique_ptr<TMemoBackend> MakeMemo(TMemo& Owner) override;
    std::unique_ptr<TStaticTextBackend> MakeStaticText(TStaticText& Owner) override;
    std::unique_ptr<TStatusBarBackend> MakeStatusBar(TStatusBar& Owner) override;

    HWND Handle() const { return FHandle; }
    HFONT Font() const { return FFont; }
    int Dpi() const { return FDpi; }
    // The keys of the form (TranslateAccelerator) for a message to one of its windows;
    // true when the message was one of them.
    bool TranslateKey(MSG& Message);
    // Tab and Shift+Tab for a message to one of its windows, reported to the form; true
    // when the form took it.
    bool TranslateTab(const MSG& Message);

    static void Register(HINSTANCE Instance);

private:
    template <class T> friend LRESULT CALLBACK OwnWindowProc(HWND, UINT, WPARAM, LPARAM);

    LRESULT OnMessage(UINT Message, WPARAM W, LPARAM L);
    // False when the system's own handling is to follow.
    bool OnActivate(WPARAM W);
    void OnClose();
    void OnCommand(WPARAM W);
    void OnDpiChanged(int NewDpi, const RECT& Suggested);
    void OnGetMinMaxInfo(MINMAXINFO& Info) const;
    void OnSize();
    // FFont at FDpi; the font it replaces is the caller's to delete.
    void MakeFont();
    SIZE MinimumSize() const;

    HWND FHandle = nullptr;
    HFONT FFont = nullptr;
    HACCEL FKeys = nullptr;
    int FDpi = 96;
    std::vector<ACCEL> FAccelerators; // the form's keys; each command is its key's index
    HWND FSavedFocus = nullptr;       // the focus while another window is active
    bool FKeyRepeat = false;          // the key being translated is the keyboard's repeat
    bool FBuilt = false;              // the controls are there to place
};

class TWinGrid;

// How assistive technology sees a control (Accessibility.cpp): the system's own description
// of its window with the design's name, or more.
enum class TAccessibleKind {
    Plain,      // the system's description, named by the design
    PushButton, // the create button: a push button's role, state, action and keys
    StatusBar,  // the status bar's role
    Table,      // the grid: a table of column headers and cells, its value cells selectable
};

// The child of the grid's table that stands for the cell ACol, ARow (row 0: the titles):
// the cells from the top left, a row after another, from 1 (0 is the table itself).
inline LONG GridCellChild(int ACol, int ARow) {
    return ARow * 2 + ACol + 1;
}

// What assistive technology reads of a control, for as long as the control lives.
class TAccessibleSource {
public:
    virtual HWND AccessibleWindow() const = 0;
    virtual TAccessibleKind AccessibleKind() const { return TAccessibleKind::Plain; }
    virtual const std::string& AccessibleName() const = 0;
    // The create button's neutral control, the grid: for what they show of themselves.
    virtual TStaticText* AccessibleButton() const { return nullptr; }
    virtual const TWinGrid* AccessibleGrid() const { return nullptr; }

protected:
    ~TAccessibleSource() = default;
};

// The one road from the objects that answer assistive technology to their control. When
// the control goes (CutAccessible), every object still held out there is cut off
// (CoDisconnectObject) and answers CO_E_OBJNOTCONNECTED from then on.
struct TAccessibleLink {
    const TAccessibleSource* Source = nullptr; // nullptr once the control is gone
    std::vector<IUnknown*> Objects;            // the live objects that answer for it
};

// The control goes: the objects that answer for it are cut off (Accessibility.cpp).
void CutAccessible(TAccessibleLink& Link);

// What every control on a system window does alike. TSide is the neutral kind's backend.
template <class TSide> class TWinControl : public TSide, public TAccessibleSource {
public:
    template <class... TOwner>
    explicit TWinControl(TWinForm& Form, TOwner&... Owner) : TSide(Owner...), FForm(Form) {}
    ~TWinControl() override {
        if (FAccessible)
            CutAccessible(*FAccessible);
        Release();
    }

    TRect BoundsRect() const override;
    void SetBoundsRect(const TRect& Bounds) override;
    void SetAccessibleName(const std::string& Name) override { FAccessibleName = Name; }
    bool SetFlat() override;
    void SetFocusable(bool Focusable) override;
    bool CanFocus() const override { return FFocusable; }
    bool Focused() const override;
    void SetFocus() override;

    HWND Handle() const { return FHandle; }
    TWinForm& Form() const { return FForm; }
    HWND AccessibleWindow() const override { return FHandle; }
    const std::string& AccessibleName() const override { return FAccessibleName; }

protected:
    // Subclasses a system control: its messages reach OnMessage first.
    void Subclass();
    // Window takes the place of the control's window, which goes.
    void Replace(HWND Window);
    // Cuts the control's window from this object (its subclass or its user data) and
    // destroys it.
    void Release();
    virtual LRESULT OnMessage(UINT Message, WPARAM W, LPARAM L);
    LRESULT Default(UINT Message, WPARAM W, LPARAM L);

    HWND FHandle = nullptr;

private:
    static LRESULT CALLBACK SubclassProc(HWND Window, UINT Message, WPARAM W, LPARAM L, UINT_PTR Id,
                                         DWORD_PTR Data);

    TWinForm& FForm;
    std::string FAccessibleName;
    std::shared_ptr<TAccessibleLink> FAccessible; // made at the first question
    bool FFocusable = true;
    bool FSubclassed = false; // a system control, not a window class of our own
};

// A grid of our own window class: the title row, the rows of keys and values, the current
// value cell, and an edit control over it while it is edited. It shows what the neutral
// grid gives it and reports the mouse, the keys and the focus.
class TWinGrid final : public TWinControl<TValueListEditorBackend> {
public:
    TWinGrid(TWinForm& Form, TValueListEditor& Owner);
    ~TWinGrid() override;

    void SetTitle(int ACol, const std::string& Title) override;
    void SetColWidth(int ACol, int Width) override;
    int ColWidth(int ACol) const override;
    void AddRow(const std::string& Key, const std::string& Value) override;
    void ShowValue(int ARow, const std::string& Text) override;
    void SelectRow(int ARow) override;
    void OpenEditor(const std::string& Text) override;
    std::string EditorText() const override;
    void CloseEditor() override;
    TRect CellRect(int ACol, int ARow) const override;

    void FontChanged();

    // What it shows, for assistive technology: the text of a cell (row 0: the titles), the
    // rows, the selected one, whether the editor is open.
    std::string ShownText(int ACol, int ARow) const;
    int ShownRows() const { return static_cast<int>(FRows.size()); }
    int SelectedRow() const { return FRow; }
    bool EditorOpen() const {
        return FEditor != nullptr && (GetWindowLongPtrW(FEditor, GWL_STYLE) & WS_VISIBLE) != 0;
    }
    TAccessibleKind AccessibleKind() const override { return TAccessibleKind::Table; }
    const TWinGrid* AccessibleGrid() const override { return this; }

    static void Register(HINSTANCE Instance);

private:
    template <class T> friend LRESULT CALLBACK OwnWindowProc(HWND, UINT, WPARAM, LPARAM);

    struct TRow {
        std::string Key, Value;
    };

    static std::size_t Index(int ACol) { return ACol == 0 ? 0 : 1; }
    static LRESULT CALLBACK EditorProc(HWND Window, UINT Message, WPARAM W, LPARAM L, UINT_PTR Id,
                                       DWORD_PTR Data);
    LRESULT OnMessage(UINT Message, WPARAM W, LPARAM L) override;
    LRESULT OnEditorMessage(UINT Message, WPARAM W, LPARAM L);

    void OnPaint();
    void OnButtonDown(TMouseButton Button, LPARAM At, bool Double);
    void OnChar(wchar_t Character);
    void OnLeaveCheck();
    // A virtual key as the neutral grid knows it, reported; true when the grid took it.
    bool ReportKey(WPARAM Key);
    // Tells assistive technology what became of the value cell of ARow.
    void Notify(DWORD Event, int ARow) const;

    int RowHeight() const;
    // The cell under a point of the client area; -1 where there is none.
    int RowAt(int Y) const;
    int ColAt(int X) const;
    void PlaceEditor();
    bool InGrid(HWND Window) const;

    std::string FTitles[2];
    int FKeyWidth = 64; // at 96 dpi
    std::vector<TRow> FRows;
    int FRow = 1;
    HWND FEditor = nullptr;
    bool FSettingText = false; // the editor's text changes, but not by typing
};

class TWinMemo final : public TWinControl<TMemoBackend> {
public:
    explicit TWinMemo(TWinForm& Form);

    void SetVerticalScrollBar(bool Shown) override;
    std::string Text() const override;
    void SetText(const std::string& Text) override;
    void Clear() override;
    TTextSize Size() const override;
};

class TWinStaticText final : public TWinControl<TStaticTextBackend> {
public:
    TWinStaticText(TWinForm& Form, TStaticText& Owner);

    std::string Caption() const override;
    void SetCaption(const std::string& Caption) override;
    void ShowBorder(TStaticBorderStyle Style) override;
    void SetBevel(bool Flat) override;

    TStaticText& Control() const { return Owner(); }
    TAccessibleKind AccessibleKind() const override { return TAccessibleKind::PushButton; }
    TStaticText* AccessibleButton() const override { return &Owner(); }

private:
    LRESULT OnMessage(UINT Message, WPARAM W, LPARAM L) override;
    void OnPaint();
    void OnButton(UINT Message, WPARAM W, LPARAM L);

    TStaticBorderStyle FStyle = TStaticBorderStyle::sbsNone;
    bool FBevel = false;
};

class TWinStatusBar final : public TWinControl<TStatusBarBackend> {
public:
    explicit TWinStatusBar(TWinForm& Form);

    bool SetFlat() override { return false; } // it has no border to make flat
    TAccessibleKind AccessibleKind() const override { return TAccessibleKind::StatusBar; }
    void AddPanel(int Width) override;
    std::string PanelText(int Index) const override;

private:
    LRESULT OnMessage(UINT Message, WPARAM W, LPARAM L) override;
    // The panels at the window's DPI.
    void ApplyPanels();

    std::vector<int> FWidths;
};

// What assistive technology asks of a control's window (WM_GETOBJECT): an object that
// answers for it through Link (made when Link is still empty); 0 for what we do not answer.
LRESULT AnswerGetObject(WPARAM W, LPARAM L, std::shared_ptr<TAccessibleLink>& Link,
                        const TAccessibleSource& Source);

} // namespace platform::win32
