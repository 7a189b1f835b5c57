#include "platform/gui/win32/Win32Backend.h"

#include "platform/os/win/WinText.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

namespace platform::win32 {

namespace {

constexpr wchar_t GridClass[] = L"TarabarGrid";
constexpr int DesignRowHeight = 18; // pixels at 96 dpi, grid line not included

} // namespace

void TWinGrid::Register(HINSTANCE Instance) {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.style = CS_DBLCLKS;
    Class.lpfnWndProc = OwnWindowProc<TWinGrid>;
    Class.hInstance = Instance;
    Class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
    Class.lpszClassName = GridClass;
    RegisterClassExW(&Class);
}

TWinGrid::TWinGrid(TWinForm& Form, TValueListEditor& Owner) : TWinControl(Form, Owner) {
    if (CreateWindowExW(WS_EX_CLIENTEDGE, GridClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0,
                        0, 0, Form.Handle(), nullptr, GetModuleHandleW(nullptr), this) == nullptr) {
        FHandle = nullptr;
        throw std::runtime_error("the grid cannot be made: " +
                                 win::SystemErrorText(GetLastError()));
    }
}

TWinGrid::~TWinGrid() {
    // The editor goes while the grid that it reports to is whole, cut from it first.
    if (FEditor != nullptr) {
        RemoveWindowSubclass(FEditor, EditorProc, 2);
        DestroyWindow(FEditor);
        FEditor = nullptr;
    }
}

// ---- What it shows -----------------------------------------------------------------------

void TWinGrid::SetTitle(int ACol, const std::string& Title) {
    FTitles[Index(ACol)] = Title;
    InvalidateRect(FHandle, nullptr, FALSE);
}

void TWinGrid::SetColWidth(int ACol, int Width) {
    // Only the key column keeps its width: the value column fills what is left.
    if (ACol != 0)
        return;
    FKeyWidth = Width;
    PlaceEditor();
    InvalidateRect(FHandle, nullptr, FALSE);
}

int TWinGrid::ColWidth(int ACol) const {
    const int Key = Scaled(FKeyWidth, Form().Dpi());
    if (ACol == 0)
        return Key;
    // The value column reaches the right edge, its grid line included.
    RECT Client;
    GetClientRect(FHandle, &Client);
    return std::max(0, static_cast<int>(Client.right) - Key - 2);
}

void TWinGrid::AddRow(const std::string& Key, const std::string& Value) {
    FRows.push_back({Key, Value});
    InvalidateRect(FHandle, nullptr, FALSE);
}

void TWinGrid::ShowValue(int ARow, const std::string& Text) {
    FRows[static_cast<std::size_t>(ARow - 1)].Value = Text;
    InvalidateRect(FHandle, nullptr, FALSE);
    // The cell's name is its text.
    Notify(EVENT_OBJECT_VALUECHANGE, ARow);
    Notify(EVENT_OBJECT_NAMECHANGE, ARow);
}

void TWinGrid::SelectRow(int ARow) {
    FRow = ARow;
    PlaceEditor();
    InvalidateRect(FHandle, nullptr, FALSE);
    Notify(EVENT_OBJECT_SELECTION, ARow);
    if (Focused() && !EditorOpen())
        Notify(EVENT_OBJECT_FOCUS, ARow);
}

std::string TWinGrid::ShownText(int ACol, int ARow) const {
    if (ARow == 0)
        return FTitles[Index(ACol)];
    const TRow& Row = FRows[static_cast<std::size_t>(ARow - 1)];
    return ACol == 0 ? Row.Key : Row.Value;
}

void TWinGrid::Notify(DWORD Event, int ARow) const {
    if (FHandle != nullptr)
        NotifyWinEvent(Event, FHandle, OBJID_CLIENT, GridCellChild(1, ARow));
}

int TWinGrid::RowHeight() const {
    return Scaled(DesignRowHeight, Form().Dpi());
}

int TWinGrid::RowAt(int Y) const {
    const int Row = Y < 0 ? -1 : Y / (RowHeight() + 1);
    return Row <= static_cast<int>(FRows.size()) ? Row : -1;
}

int TWinGrid::ColAt(int X) const {
    // A cell's grid line belongs to it.
    if (X < 0)
        return -1;
    if (X <= ColWidth(0))
        return 0;
    return X <= ColWidth(0) + 1 + ColWidth(1) ? 1 : -1;
}

TRect TWinGrid::CellRect(int ACol, int ARow) const {
    // In the control's own coordinates, its border included, like its bounds.
    RECT Window;
    GetWindowRect(FHandle, &Window);
    POINT Client{0, 0};
    ClientToScreen(FHandle, &Client);
    const int Key = ColWidth(0);
    const int Left = ACol == 0 ? 0 : Key + 1;
    return {Client.x - Window.left + Left, Client.y - Window.top + ARow * (RowHeight() + 1),
            ACol == 0 ? Key : ColWidth(1), RowHeight()};
}

bool TWinGrid::InGrid(HWND Window) const {
    return Window != nullptr && (Window == FHandle || (FEditor != nullptr && Window == FEditor));
}

// ---- The editor --------------------------------------------------------------------------

void TWinGrid::OpenEditor(const std::string& Text) {
    if (FEditor == nullptr) {
        FEditor = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, FHandle,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        if (FEditor == nullptr)
            throw std::runtime_error("the grid's editor cannot be made: " +
                                     win::SystemErrorText(GetLastError()));
        SendMessageW(FEditor, WM_SETFONT, reinterpret_cast<WPARAM>(Form().Font()), FALSE);
        SetWindowSubclass(FEditor, EditorProc, 2, reinterpret_cast<DWORD_PTR>(this));
    }
    FSettingText = true;
    SetWindowTextW(FEditor, win::Wide(Text).c_str());
    FSettingText = false;
    PlaceEditor();
    const auto End = static_cast<WPARAM>(GetWindowTextLengthW(FEditor));
    SendMessageW(FEditor, EM_SETSEL, End, static_cast<LPARAM>(End));
    const bool HadFocus = InGrid(GetFocus());
    ShowWindow(FEditor, SW_SHOW);
    if (HadFocus)
        ::SetFocus(FEditor);
    InvalidateRect(FHandle, nullptr, FALSE);
}

std::string TWinGrid::EditorText() const {
    return EditorOpen() ? win::Narrow(WindowText(FEditor)) : std::string();
}

void TWinGrid::CloseEditor() {
    if (!EditorOpen())
        return;
    const bool HadFocus = GetFocus() == FEditor;
    // Hidden first: the grid, which passes its focus on to an open editor, keeps it then.
    ShowWindow(FEditor, SW_HIDE);
    if (HadFocus && GetFocus() != FHandle)
        ::SetFocus(FHandle);
    InvalidateRect(FHandle, nullptr, FALSE);
}

void TWinGrid::PlaceEditor() {
    if (FEditor == nullptr)
        return;
    const int Top = FRow * (RowHeight() + 1);
    const int Left = ColWidth(0) + 1;
    SetWindowPos(FEditor, nullptr, Left + 1, Top + 2, ColWidth(1) - 2, RowHeight() - 3,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinGrid::FontChanged() {
    if (FEditor != nullptr)
        SendMessageW(FEditor, WM_SETFONT, reinterpret_cast<WPARAM>(Form().Font()), TRUE);
    PlaceEditor();
    InvalidateRect(FHandle, nullptr, FALSE);
}

// ---- What the user does ------------------------------------------------------------------

void TWinGrid::OnButtonDown(TMouseButton Button, LPARAM At, bool Double) {
    CellPressed(Button, ColAt(GET_X_LPARAM(At)), RowAt(GET_Y_LPARAM(At)), Double);
}

bool TWinGrid::ReportKey(WPARAM Key) {
    TGridKey Grid;
    switch (Key) {
    case VK_RETURN: // the keypad's Enter too
        Grid = TGridKey::Return;
        break;
    case VK_ESCAPE:
        Grid = TGridKey::Escape;
        break;
    case VK_F2:
        Grid = TGridKey::F2;
        break;
    case VK_UP:
        Grid = TGridKey::Up;
        break;
    case VK_DOWN:
        Grid = TGridKey::Down;
        break;
    case VK_PRIOR:
        Grid = TGridKey::PageUp;
        break;
    case VK_NEXT:
        Grid = TGridKey::PageDown;
        break;
    default:
        return false;
    }
    return KeyDown(Grid, HeldKeys());
}

void TWinGrid::OnChar(wchar_t Character) {
    // While it is open, the editor takes the grid's keys.
    if (EditorOpen()) {
        SendMessageW(FEditor, WM_CHAR, Character, 0);
        return;
    }
    Typed(win::Narrow(std::wstring(1, Character)));
}

void TWinGrid::OnLeaveCheck() {
    // Posted when the focus went: by now it is where it went, unless it came back.
    HWND Focus = GetFocus();
    if (InGrid(Focus))
        return;
    FocusLeft(Focus != nullptr && GetAncestor(Focus, GA_ROOT) == Form().Handle());
}

// ---- Painting ----------------------------------------------------------------------------

void TWinGrid::OnPaint() {
    PAINTSTRUCT Paint;
    HDC Dc = BeginPaint(FHandle, &Paint);
    RECT Client;
    GetClientRect(FHandle, &Client);
    FillRect(Dc, &Client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ OldFont = SelectObject(Dc, Form().Font());
    SetBkMode(Dc, TRANSPARENT);
    const int Height = RowHeight();
    const int Widths[2] = {ColWidth(0), ColWidth(1)};
    const bool Editing = EditorOpen();
    const bool Focus = Focused() && !Editing;
    for (int Row = 0; Row <= static_cast<int>(FRows.size()); ++Row) {
        const int Top = Row * (Height + 1);
        if (Top >= Client.bottom)
            break;
        int Left = 0;
        for (int Col = 0; Col < 2; ++Col) {
            const RECT Cell{Left, Top, Left + Widths[Col], Top + Height};
            const bool Current = Row == FRow && Col == 1 && !Editing;
            const bool Fixed = Row == 0 || Col == 0;
            FillRect(Dc, &Cell,
                     GetSysColorBrush(Current ? COLOR_HIGHLIGHT
                                              : (Fixed ? COLOR_BTNFACE : COLOR_WINDOW)));
            SetTextColor(Dc, GetSysColor(Current ? COLOR_HIGHLIGHTTEXT
                                                 : (Fixed ? COLOR_BTNTEXT : COLOR_WINDOWTEXT)));
            const std::string& Text =
                Row == 0 ? FTitles[Index(Col)]
                         : (Col == 0 ? FRows[static_cast<std::size_t>(Row - 1)].Key
                                     : FRows[static_cast<std::size_t>(Row - 1)].Value);
            const std::wstring Wide = win::Wide(Text);
            RECT TextArea = Cell;
            TextArea.left += 2;
            DrawTextW(Dc, Wide.c_str(), static_cast<int>(Wide.size()), &TextArea,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            if (Current && Focus)
                DrawFocusRect(Dc, &Cell);
            // The grid lines right of and below each cell.
            const RECT Right{Cell.right, Top, Cell.right + 1, Top + Height + 1};
            const RECT Below{Left, Cell.bottom, Cell.right, Cell.bottom + 1};
            FillRect(Dc, &Right, GetSysColorBrush(COLOR_BTNSHADOW));
            FillRect(Dc, &Below, GetSysColorBrush(COLOR_BTNSHADOW));
            Left = Cell.right + 1;
        }
    }
    SelectObject(Dc, OldFont);
    EndPaint(FHandle, &Paint);
}

// ---- Messages ----------------------------------------------------------------------------

LRESULT TWinGrid::OnMessage(UINT Message, WPARAM W, LPARAM L) {
    switch (Message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnButtonDown(TMouseButton::mbLeft, L, Message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        OnButtonDown(TMouseButton::mbRight, L, Message == WM_RBUTTONDBLCLK);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        OnButtonDown(TMouseButton::mbMiddle, L, Message == WM_MBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        if (W & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))
            CellDragged(ColAt(GET_X_LPARAM(L)), RowAt(GET_Y_LPARAM(L)));
        return 0;
    case WM_KEYDOWN:
        if (ReportKey(W))
            return 0;
        break;
    case WM_CHAR:
        OnChar(static_cast<wchar_t>(W));
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(FHandle, nullptr, FALSE);
        if (EditorOpen())
            ::SetFocus(FEditor);
        else
            Notify(EVENT_OBJECT_FOCUS, FRow); // the current cell within the table
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(FHandle, nullptr, FALSE);
        if (!InGrid(reinterpret_cast<HWND>(W)))
            PostMessageW(FHandle, WM_LEAVE_CHECK, 0, 0);
        return 0;
    case WM_LEAVE_CHECK:
        OnLeaveCheck();
        return 0;
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(L) == FEditor && HIWORD(W) == EN_CHANGE && !FSettingText)
            EditorChanged();
        return 0;
    case WM_SETFONT:
        FontChanged();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(Form().Font());
    case WM_SIZE:
        PlaceEditor();
        InvalidateRect(FHandle, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        break;
    }
    return TWinControl::OnMessage(Message, W, L);
}

LRESULT CALLBACK TWinGrid::EditorProc(HWND Window, UINT Message, WPARAM W, LPARAM L, UINT_PTR,
                                      DWORD_PTR Data) {
    if (Message == WM_NCDESTROY) {
        RemoveWindowSubclass(Window, EditorProc, 2);
        return DefSubclassProc(Window, Message, W, L);
    }
    auto* Self = reinterpret_cast<TWinGrid*>(Data);
    LRESULT Result = 0;
    Guarded([&] { Result = Self->OnEditorMessage(Message, W, L); });
    return Result;
}

LRESULT TWinGrid::OnEditorMessage(UINT Message, WPARAM W, LPARAM L) {
    switch (Message) {
    case WM_KEYDOWN:
        if (ReportKey(W))
            return 0;
        break;
    case WM_CHAR:
        // Return, Escape, Tab and Ctrl+Return are the grid's and the form's, not text.
        if (W == L'\r' || W == L'\n' || W == 0x1B || W == L'\t')
            return 0;
        break;
    case WM_KILLFOCUS: {
        const LRESULT Result = DefSubclassProc(FEditor, Message, W, L);
        if (!InGrid(reinterpret_cast<HWND>(W)))
            PostMessageW(FHandle, WM_LEAVE_CHECK, 0, 0);
        return Result;
    }
    default:
        break;
    }
    return DefSubclassProc(FEditor, Message, W, L);
}

} // namespace platform::win32
