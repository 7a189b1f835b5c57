#include "platform/gui/win32/Win32Backend.h"

#include "platform/os/CodePage1251.h"
#include "platform/os/win/WinText.h"

#include <commctrl.h>
#include <windowsx.h>

#include <stdexcept>

namespace platform::win32 {

namespace {

// A child window of Form made for a control, with the form's font.
HWND MakeChild(TWinForm& Form, const wchar_t* Class, const wchar_t* Text, DWORD Style,
               DWORD ExStyle = 0) {
    HWND Child = CreateWindowExW(ExStyle, Class, Text, WS_CHILD | WS_VISIBLE | Style, 0, 0, 0, 0,
                                 Form.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (Child == nullptr)
        throw std::runtime_error(win::Narrow(Class) +
                                 " cannot be made: " + win::SystemErrorText(GetLastError()));
    SendMessageW(Child, WM_SETFONT, reinterpret_cast<WPARAM>(Form.Font()), FALSE);
    return Child;
}

// While it lives, the edit controls made get a device context of their own: the system's
// edit class carries CS_OWNDC, which counts only when a window is made, and gets its own
// style back afterwards. The class is reached through a message-only edit window; without
// one nothing changes.
class TOwnDeviceContext {
public:
    TOwnDeviceContext()
        : FProbe(CreateWindowExW(0, L"EDIT", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr)) {
        if (FProbe == nullptr)
            return;
        FStyle = static_cast<LONG_PTR>(GetClassLongPtrW(FProbe, GCL_STYLE));
        SetClassLongPtrW(FProbe, GCL_STYLE, FStyle | CS_OWNDC);
    }
    ~TOwnDeviceContext() {
        if (FProbe == nullptr)
            return;
        SetClassLongPtrW(FProbe, GCL_STYLE, FStyle);
        DestroyWindow(FProbe);
    }
    TOwnDeviceContext(const TOwnDeviceContext&) = delete;
    TOwnDeviceContext& operator=(const TOwnDeviceContext&) = delete;

private:
    HWND FProbe;
    LONG_PTR FStyle = 0;
};

// The text area's edit control, with a device context of its own: the control asks for one
// for every line it lays out, and under Wine one from the system's cache costs about as
// much as laying out the line (a third of a big press, bench_window_windows). The other
// edit controls (the grid's editor) keep the system's class style.
HWND MakeEdit(TWinForm& Form, DWORD Style, DWORD ExStyle) {
    const TOwnDeviceContext Own;
    HWND Edit = MakeChild(Form, L"EDIT", L"", Style, ExStyle);
    // An edit control holds 32K characters unless told otherwise; 0 lifts the limit to
    // what memory allows.
    SendMessageW(Edit, EM_SETLIMITTEXT, 0, 0);
    return Edit;
}

void ChangeStyle(HWND Window, int Which, LONG_PTR Add, LONG_PTR Remove) {
    const LONG_PTR Style = GetWindowLongPtrW(Window, Which);
    SetWindowLongPtrW(Window, Which, (Style & ~Remove) | Add);
    SetWindowPos(Window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

} // namespace

HWND HandleOf(const TControl& Control) {
    // Every control of this backend is a window; the kinds share nothing else.
    TControlBackend& Backend = BackendOf(Control);
    if (auto* Grid = dynamic_cast<TWinGrid*>(&Backend))
        return Grid->Handle();
    if (auto* Memo = dynamic_cast<TWinMemo*>(&Backend))
        return Memo->Handle();
    if (auto* Text = dynamic_cast<TWinStaticText*>(&Backend))
        return Text->Handle();
    if (auto* Bar = dynamic_cast<TWinStatusBar*>(&Backend))
        return Bar->Handle();
    return nullptr;
}

// ---- Every control -----------------------------------------------------------------------

template <class TSide> TRect TWinControl<TSide>::BoundsRect() const {
    RECT R;
    GetWindowRect(FHandle, &R);
    MapWindowPoints(nullptr, FForm.Handle(), reinterpret_cast<POINT*>(&R), 2);
    return {R.left, R.top, R.right - R.left, R.bottom - R.top};
}

template <class TSide> void TWinControl<TSide>::SetBoundsRect(const TRect& B) {
    SetWindowPos(FHandle, nullptr, B.Left, B.Top, B.Width, B.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

template <class TSide> bool TWinControl<TSide>::SetFlat() {
    ChangeStyle(FHandle, GWL_EXSTYLE, 0, WS_EX_CLIENTEDGE);
    ChangeStyle(FHandle, GWL_STYLE, WS_BORDER, 0);
    return true;
}

template <class TSide> void TWinControl<TSide>::SetFocusable(bool Focusable) {
    FFocusable = Focusable;
    if (!Focusable)
        ChangeStyle(FHandle, GWL_STYLE, 0, WS_TABSTOP);
}

template <class TSide> bool TWinControl<TSide>::Focused() const {
    HWND Focus = GetFocus();
    return Focus != nullptr && (Focus == FHandle || IsChild(FHandle, Focus));
}

template <class TSide> void TWinControl<TSide>::SetFocus() {
    ::SetFocus(FHandle);
}

template <class TSide> void TWinControl<TSide>::Subclass() {
    SetWindowSubclass(FHandle, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
    FSubclassed = true;
}

template <class TSide> void TWinControl<TSide>::Replace(HWND Window) {
    // The old window's last messages are its own, not the new one's.
    const bool Subclassed = FSubclassed;
    Release();
    FHandle = Window;
    if (Subclassed)
        Subclass();
}

template <class TSide> void TWinControl<TSide>::Release() {
    if (FHandle == nullptr)
        return;
    if (FSubclassed) {
        RemoveWindowSubclass(FHandle, SubclassProc, 1);
        FSubclassed = false;
        DestroyWindow(FHandle);
        FHandle = nullptr;
    } else {
        ReleaseOwnWindow(FHandle);
    }
}

template <class TSide>
LRESULT CALLBACK TWinControl<TSide>::SubclassProc(HWND Window, UINT Message, WPARAM W, LPARAM L,
                                                  UINT_PTR, DWORD_PTR Data) {
    auto* Self = reinterpret_cast<TWinControl*>(Data);
    if (Message == WM_NCDESTROY) {
        RemoveWindowSubclass(Window, SubclassProc, 1);
        return DefSubclassProc(Window, Message, W, L);
    }
    LRESULT Result = 0;
    Guarded([&] { Result = Self->OnMessage(Message, W, L); });
    return Result;
}

template <class TSide> LRESULT TWinControl<TSide>::OnMessage(UINT Message, WPARAM W, LPARAM L) {
    // A control without a name and a role of its own is as the system describes it.
    if (Message == WM_GETOBJECT &&
        (!FAccessibleName.empty() || AccessibleKind() != TAccessibleKind::Plain))
        if (const LRESULT Answer = AnswerGetObject(W, L, FAccessible, *this))
            return Answer;
    return Default(Message, W, L);
}

template <class TSide> LRESULT TWinControl<TSide>::Default(UINT Message, WPARAM W, LPARAM L) {
    return FSubclassed ? DefSubclassProc(FHandle, Message, W, L)
                       : DefWindowProcW(FHandle, Message, W, L);
}

template class TWinControl<TValueListEditorBackend>;
template class TWinControl<TMemoBackend>;
template class TWinControl<TStaticTextBackend>;
template class TWinControl<TStatusBarBackend>;

// ---- The text area -----------------------------------------------------------------------

TWinMemo::TWinMemo(TWinForm& Form) : TWinControl(Form) {
    // No wrapping: the control's wrapping of a line takes time with the square of its length
    // (a word of 100,000 letters a minute under Wine), its view follows the caret instead.
    FHandle = MakeEdit(Form,
                       WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN |
                           ES_NOHIDESEL,
                       WS_EX_CLIENTEDGE);
    Subclass();
}

void TWinMemo::SetVerticalScrollBar(bool Shown) {
    // An edit control keeps the scroll bars it was made with: one added later shows but
    // never follows the text. The control is made anew with the style it has, the bar
    // changed, and what it holds.
    const auto Style = static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_STYLE));
    if (((Style & WS_VSCROLL) != 0) == Shown)
        return;
    const auto ExStyle = static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_EXSTYLE));
    const TRect Bounds = BoundsRect();
    const std::wstring Text = WindowText(FHandle);
    const bool HadFocus = GetFocus() == FHandle;
    HWND Before = GetWindow(FHandle, GW_HWNDPREV);
    constexpr DWORD Bar = WS_VSCROLL;
    Replace(MakeEdit(Form(), Shown ? Style | Bar : Style & ~Bar, ExStyle));
    SetWindowPos(FHandle, Before != nullptr ? Before : HWND_TOP, Bounds.Left, Bounds.Top,
                 Bounds.Width, Bounds.Height, SWP_NOACTIVATE);
    SetWindowTextW(FHandle, Text.c_str());
    if (HadFocus)
        ::SetFocus(FHandle);
}

std::string TWinMemo::Text() const {
    return win::Narrow(LfLines(WindowText(FHandle)));
}

void TWinMemo::SetText(const std::string& Text) {
    // The control breaks lines at CR LF: converted line by line into one buffer of the
    // final size, and handed over once (which also puts the caret and the view at the
    // start, and leaves nothing to undo).
    std::size_t Breaks = 0;
    for (std::size_t I = 0; I < Text.size(); ++I)
        if (Text[I] == '\n' && (I == 0 || Text[I - 1] != '\r'))
            ++Breaks;
    std::wstring Lines(Text.size() + Breaks, L'\0');
    auto* Out = reinterpret_cast<char16_t*>(Lines.data());
    std::size_t Start = 0;
    for (std::size_t I = 0; I <= Text.size(); ++I) {
        if (I < Text.size() && Text[I] != '\n')
            continue;
        const std::string_view Piece(Text.data() + Start, I - Start);
        Cp1251ToUtf16(Piece, Out);
        Out += Piece.size();
        if (I < Text.size()) {
            if (I == 0 || Text[I - 1] != '\r')
                *Out++ = u'\r';
            *Out++ = u'\n';
        }
        Start = I + 1;
    }
    SetWindowTextW(FHandle, Lines.c_str());
}

TTextSize TWinMemo::Size() const {
    // The lines as shown, wrapped ones included; each but the last ends in CR LF, two
    // characters that are no letters (a wrapped line has none, so letters come out low).
    const auto Length = static_cast<std::uint64_t>(GetWindowTextLengthW(FHandle));
    const auto Lines = static_cast<std::uint64_t>(SendMessageW(FHandle, EM_GETLINECOUNT, 0, 0));
    const std::uint64_t Breaks = Lines > 0 ? 2 * (Lines - 1) : 0;
    return {Length > Breaks ? Length - Breaks : 0, Lines};
}

void TWinMemo::Clear() {
    SetWindowTextW(FHandle, L"");
}

} // namespace platform::win32

namespace platform {

const TTextAreaCost& MemoCost() {
    // Measured under Wine as the growth of the memory of a process whose text area took
    // 100,000 words of 2 and of 8 letters, 10,000 of 100, 1,000 of 1,000 and 3 of 1,000,000:
    // the control keeps each character in one UTF-16 unit, each line break as CR LF, and a
    // record for each line; a line laid out for the screen keeps its glyphs (the first
    // screenfuls); the text is handed over in one UTF-16 buffer, which the system copies.
    // Windows itself takes less, so there the estimate errs on the safe side. The control
    // counts its positions in int.
    static const TTextAreaCost Figures{
        .HeldPerLetter = 2,
        .HeldPerLine = 70,
        .FillPerCharacter = 4,
        .LayoutPerLetter = 18,
        .LaidOutLines = 64,
        .MaxCharacters = 0x7FFFFFFE,
        .LineBreakCharacters = 2,
    };
    return Figures;
}

} // namespace platform

namespace platform::win32 {

// ---- The static text ---------------------------------------------------------------------

TWinStaticText::TWinStaticText(TWinForm& Form, TStaticText& Owner) : TWinControl(Form, Owner) {
    // Notify: the control gets the mouse; it never takes the focus.
    FHandle = MakeChild(Form, L"STATIC", L"", SS_NOTIFY | SS_LEFT | SS_NOPREFIX);
    Subclass();
}

std::string TWinStaticText::Caption() const {
    return win::Narrow(WindowText(FHandle));
}

void TWinStaticText::SetCaption(const std::string& Caption) {
    SetWindowTextW(FHandle, win::Wide(Caption).c_str());
    InvalidateRect(FHandle, nullptr, FALSE);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, FHandle, OBJID_CLIENT, CHILDID_SELF);
}

void TWinStaticText::ShowBorder(TStaticBorderStyle Style) {
    FStyle = Style;
    // The handler may run long (a press): show the new border before it starts.
    InvalidateRect(FHandle, nullptr, FALSE);
    UpdateWindow(FHandle);
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, FHandle, OBJID_CLIENT, CHILDID_SELF);
}

void TWinStaticText::SetBevel(bool Flat) {
    FBevel = Flat;
    InvalidateRect(FHandle, nullptr, FALSE);
}

LRESULT TWinStaticText::OnMessage(UINT Message, WPARAM W, LPARAM L) {
    switch (Message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        OnButton(Message, W, L);
        return 0;
    case WM_SIZE:
        // It draws its own edges, which a change of size moves: the system would keep the
        // old ones and paint only what the window gained (the class has no CS_HREDRAW).
        InvalidateRect(FHandle, nullptr, FALSE);
        break;
    case WM_PRESS_LATER:
        Control().Press();
        return 0;
    default:
        break;
    }
    return TWinControl::OnMessage(Message, W, L);
}

void TWinStaticText::OnPaint() {
    PAINTSTRUCT Paint;
    HDC Dc = BeginPaint(FHandle, &Paint);
    RECT R;
    GetClientRect(FHandle, &R);
    FillRect(Dc, &R, GetSysColorBrush(COLOR_BTNFACE));
    if (FBevel) {
        FrameRect(Dc, &R, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&R, -1, -1);
    }
    switch (FStyle) {
    case TStaticBorderStyle::sbsNone:
        break;
    case TStaticBorderStyle::sbsSingle:
        FrameRect(Dc, &R, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&R, -1, -1);
        break;
    case TStaticBorderStyle::sbsSunken:
        DrawEdge(Dc, &R, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        break;
    }
    const std::wstring Text = WindowText(FHandle);
    HGDIOBJ OldFont = SelectObject(Dc, Form().Font());
    SetBkMode(Dc, TRANSPARENT);
    SetTextColor(Dc, GetSysColor(COLOR_BTNTEXT));
    R.left += 1;
    DrawTextW(Dc, Text.c_str(), static_cast<int>(Text.size()), &R,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(Dc, OldFont);
    EndPaint(FHandle, &Paint);
}

void TWinStaticText::OnButton(UINT Message, WPARAM W, LPARAM L) {
    TMouseButton Button = TMouseButton::mbLeft;
    WPARAM Flag = MK_LBUTTON;
    if (Message == WM_RBUTTONDOWN || Message == WM_RBUTTONDBLCLK || Message == WM_RBUTTONUP) {
        Button = TMouseButton::mbRight;
        Flag = MK_RBUTTON;
    } else if (Message == WM_MBUTTONDOWN || Message == WM_MBUTTONDBLCLK ||
               Message == WM_MBUTTONUP) {
        Button = TMouseButton::mbMiddle;
        Flag = MK_MBUTTON;
    }
    const bool Down = Message != WM_LBUTTONUP && Message != WM_RBUTTONUP && Message != WM_MBUTTONUP;
    // The button that changes counts among the held ones, as for the other toolkit.
    const WPARAM Buttons = W | Flag;
    TShiftState Shift = 0;
    if (W & MK_SHIFT)
        Shift |= ssShift;
    if (W & MK_CONTROL)
        Shift |= ssCtrl;
    if (Held(VK_MENU))
        Shift |= ssAlt;
    if (Buttons & MK_LBUTTON)
        Shift |= ssLeft;
    if (Buttons & MK_RBUTTON)
        Shift |= ssRight;
    if (Buttons & MK_MBUTTON)
        Shift |= ssMiddle;
    const int X = GET_X_LPARAM(L), Y = GET_Y_LPARAM(L);
    if (Down) {
        // The button comes up here even when the mouse left the control meanwhile.
        SetCapture(FHandle);
        MouseDown(Button, Shift, X, Y);
        return;
    }
    if ((W & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 && GetCapture() == FHandle)
        ReleaseCapture();
    RECT R;
    GetClientRect(FHandle, &R);
    MouseUp(Button, Shift, X, Y, PtInRect(&R, POINT{X, Y}) != FALSE);
}

// ---- The status bar ----------------------------------------------------------------------

TWinStatusBar::TWinStatusBar(TWinForm& Form) : TWinControl(Form) {
    // Placed by the form along its bottom edge, at the design's height.
    FHandle = MakeChild(Form, STATUSCLASSNAMEW, L"",
                        SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER);
    Subclass();
}

void TWinStatusBar::AddPanel(int Width) {
    FWidths.push_back(Width);
    ApplyPanels();
}

void TWinStatusBar::ApplyPanels() {
    std::vector<int> Edges;
    int Right = 0;
    for (int Width : FWidths)
        Edges.push_back(Right += Scaled(Width, Form().Dpi()));
    SendMessageW(FHandle, SB_SETPARTS, Edges.size(), reinterpret_cast<LPARAM>(Edges.data()));
}

LRESULT TWinStatusBar::OnMessage(UINT Message, WPARAM W, LPARAM L) {
    const LRESULT Result = TWinControl::OnMessage(Message, W, L);
    if (Message == WM_SETFONT) // the form's font changes with its DPI
        ApplyPanels();
    // Placed by the form (not by itself along its parent), it would keep its size grip
    // where it was and paint only what it gained: all of it is painted anew.
    if (Message == WM_SIZE)
        InvalidateRect(FHandle, nullptr, TRUE);
    return Result;
}

std::string TWinStatusBar::PanelText(int Index) const {
    const auto Part = static_cast<WPARAM>(Index);
    const auto Length = LOWORD(SendMessageW(FHandle, SB_GETTEXTLENGTHW, Part, 0));
    std::wstring Text(Length + 1u, L'\0');
    SendMessageW(FHandle, SB_GETTEXTW, Part, reinterpret_cast<LPARAM>(Text.data()));
    Text.resize(Length);
    return win::Narrow(Text);
}

} // namespace platform::win32
