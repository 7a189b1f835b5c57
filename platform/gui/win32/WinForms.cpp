#include "platform/gui/win32/Win32Backend.h"

#include "platform/os/win/WinText.h"

#include <algorithm>
#include <stdexcept>

namespace platform::win32 {

namespace {

constexpr wchar_t FormClass[] = L"TarabarForm";
constexpr WORD FirstKeyId = 1000; // the commands of the form's keys

// The face to ask for a design's font by. "MS Sans Serif" is a bitmap font in the system's
// code page with a few fixed sizes: on a Western Windows it has no Cyrillic, and at 150 %
// no matching size. Its TrueType form, shipped with every Windows since 2000, has the same
// design and every size, Cyrillic included.
std::string ScalableFace(const std::string& Face) {
    return Face == "MS Sans Serif" ? "Microsoft Sans Serif" : Face;
}

} // namespace

HWND HandleOf(const TForm& Form) {
    return static_cast<TWinForm&>(BackendOf(Form)).Handle();
}

void TWinForm::Register(HINSTANCE Instance) {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = OwnWindowProc<TWinForm>;
    Class.hInstance = Instance;
    // The program's icon is its first icon resource; the system's when it has none.
    Class.hIcon = static_cast<HICON>(
        LoadImageW(Instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    Class.hIconSm = static_cast<HICON>(LoadImageW(Instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON),
                                                  GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    Class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpszClassName = FormClass;
    RegisterClassExW(&Class);
}

TWinForm::TWinForm(TForm& Form) : TFormBackend(Form) {
    const TFormDesign& Design = Form.Design();
    // Made at the designed outer bounds, hidden; Built() scales them to the window's DPI.
    if (CreateWindowExW(WS_EX_CONTROLPARENT, FormClass, win::WideFromUtf8(Design.Caption).c_str(),
                        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, Design.Left, Design.Top,
                        Design.Width, Design.Height, nullptr, nullptr, GetModuleHandleW(nullptr),
                        this) == nullptr)
        throw std::runtime_error("the window " + Design.Name +
                                 " cannot be made: " + win::SystemErrorText(GetLastError()));
    FDpi = DpiOf(FHandle);
    MakeFont();
    TWinApplication::Instance().Add(this);
}

TWinForm::~TWinForm() {
    FBuilt = false; // nothing left to place
    TWinApplication::Instance().Remove(this);
    if (FKeys != nullptr)
        DestroyAcceleratorTable(FKeys);
    // The controls are gone already (the neutral form deletes them first).
    ReleaseOwnWindow(FHandle);
    if (FFont != nullptr)
        DeleteObject(FFont);
}

void TWinForm::MakeFont() {
    const TFormDesign& Design = this->Design();
    LOGFONTW Font{};
    Font.lfHeight = -Scaled(Design.FontHeight, FDpi);
    Font.lfWeight = FW_NORMAL;
    // The texts are code page 1251: the face must carry Cyrillic on a Windows of any code
    // page, which the default set (the system's own) does not promise.
    Font.lfCharSet = RUSSIAN_CHARSET;
    const std::wstring Name = win::WideFromUtf8(ScalableFace(Design.FontName));
    Name.copy(Font.lfFaceName, LF_FACESIZE - 1);
    FFont = CreateFontIndirectW(&Font);
}

void TWinForm::Built() {
    const TFormDesign& Design = this->Design();
    if (FDpi != 96)
        SetWindowPos(FHandle, nullptr, 0, 0, Scaled(Design.Width, FDpi),
                     Scaled(Design.Height, FDpi), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!FAccelerators.empty())
        FKeys =
            CreateAcceleratorTableW(FAccelerators.data(), static_cast<int>(FAccelerators.size()));
    FBuilt = true;
    OnSize();
}

std::string TWinForm::Caption() const {
    return win::Narrow(WindowText(FHandle));
}

void TWinForm::SetCaption(const std::string& Caption) {
    SetWindowTextW(FHandle, win::Wide(Caption).c_str());
}

TRect TWinForm::Outer() const {
    RECT R;
    WINDOWPLACEMENT Placement{};
    Placement.length = sizeof Placement;
    if (IsIconic(FHandle) && GetWindowPlacement(FHandle, &Placement)) {
        // A minimised window counts with the place it comes back to, which the system
        // gives relative to the work area.
        MONITORINFO Monitor{};
        Monitor.cbSize = sizeof Monitor;
        GetMonitorInfoW(MonitorFromWindow(FHandle, MONITOR_DEFAULTTOPRIMARY), &Monitor);
        R = Placement.rcNormalPosition;
        OffsetRect(&R, Monitor.rcWork.left - Monitor.rcMonitor.left,
                   Monitor.rcWork.top - Monitor.rcMonitor.top);
    } else {
        GetWindowRect(FHandle, &R);
    }
    return {R.left, R.top, R.right - R.left, R.bottom - R.top};
}

SIZE TWinForm::MinimumSize() const {
    const TFormDesign& Design = this->Design();
    return {Scaled(Design.MinWidth, FDpi), Scaled(Design.MinHeight, FDpi)};
}

void TWinForm::Move(int Left, int Top) {
    SetWindowPos(FHandle, nullptr, Left, Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinForm::Resize(int Width, int Height) {
    const SIZE Minimum = MinimumSize();
    SetWindowPos(FHandle, nullptr, 0, 0, std::max<int>(Width, Minimum.cx),
                 std::max<int>(Height, Minimum.cy), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int TWinForm::ClientWidth() const {
    RECT R;
    GetClientRect(FHandle, &R);
    return R.right;
}

int TWinForm::ClientHeight() const {
    RECT R;
    GetClientRect(FHandle, &R);
    return R.bottom;
}

void TWinForm::Show(bool Centre) {
    if (Centre) {
        MONITORINFO Monitor{};
        Monitor.cbSize = sizeof Monitor;
        GetMonitorInfoW(MonitorFromWindow(FHandle, MONITOR_DEFAULTTOPRIMARY), &Monitor);
        const RECT& Area = Monitor.rcWork;
        const TRect Now = Outer();
        Move(Area.left + (Area.right - Area.left - Now.Width) / 2,
             Area.top + (Area.bottom - Area.top - Now.Height) / 2);
    }
    ShowWindow(FHandle, SW_SHOWNORMAL);
    SetForegroundWindow(FHandle);
    UpdateWindow(FHandle);
}

void TWinForm::Close() {
    SendMessageW(FHandle, WM_CLOSE, 0, 0);
}

void TWinForm::AddKey(const TKeyChord& Key, std::size_t Index) {
    ACCEL Accel{};
    Accel.fVirt = FVIRTKEY;
    if (Key.Held & ssCtrl)
        Accel.fVirt |= FCONTROL;
    if (Key.Held & ssShift)
        Accel.fVirt |= FSHIFT;
    if (Key.Held & ssAlt)
        Accel.fVirt |= FALT;
    switch (Key.Kind) {
    case TKeyChord::TKind::Function:
        Accel.key = static_cast<WORD>(VK_F1 + Key.Number - 1);
        break;
    case TKeyChord::TKind::Return: // the keypad's Enter is the same key to the system
        Accel.key = VK_RETURN;
        break;
    case TKeyChord::TKind::Character: // the key codes of letters and digits are their ASCII
        Accel.key = static_cast<WORD>(Key.Character);
        break;
    }
    Accel.cmd = static_cast<WORD>(FirstKeyId + Index);
    FAccelerators.push_back(Accel);
}

void TWinForm::SetTabOrder(const std::vector<TControl*>& Order) {
    HWND After = HWND_TOP;
    for (TControl* Control : Order) {
        HWND Handle = HandleOf(*Control);
        SetWindowLongPtrW(Handle, GWL_STYLE, GetWindowLongPtrW(Handle, GWL_STYLE) | WS_TABSTOP);
        SetWindowPos(Handle, After, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        After = Handle;
    }
}

bool TWinForm::TranslateKey(MSG& Message) {
    if (FKeys == nullptr || GetActiveWindow() != FHandle || !IsWindowEnabled(FHandle))
        return false;
    FKeyRepeat = (Message.message == WM_KEYDOWN || Message.message == WM_SYSKEYDOWN) &&
                 (Message.lParam & (1 << 30)) != 0;
    return TranslateAcceleratorW(FHandle, FKeys, &Message) != 0;
}

bool TWinForm::TranslateTab(const MSG& Message) {
    if (Message.message != WM_KEYDOWN || Message.wParam != VK_TAB || Held(VK_CONTROL) ||
        Held(VK_MENU))
        return false;
    bool Taken = false;
    Guarded([&] { Taken = TabPressed(Held(VK_SHIFT)); });
    return Taken;
}

std::unique_ptr<TValueListEditorBackend> TWinForm::MakeValueListEditor(TValueListEditor& Owner) {
    return std::make_unique<TWinGrid>(*this, Owner);
}
std::unique_ptr<TMemoBackend> TWinForm::MakeMemo(TMemo&) {
    return std::make_unique<TWinMemo>(*this);
}
std::unique_ptr<TStaticTextBackend> TWinForm::MakeStaticText(TStaticText& Owner) {
    return std::make_unique<TWinStaticText>(*this, Owner);
}
std::unique_ptr<TStatusBarBackend> TWinForm::MakeStatusBar(TStatusBar&) {
    return std::make_unique<TWinStatusBar>(*this);
}

LRESULT TWinForm::OnMessage(UINT Message, WPARAM W, LPARAM L) {
    switch (Message) {
    case WM_ACTIVATE:
        if (OnActivate(W))
            return 0;
        break;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_COMMAND:
        OnCommand(W);
        return 0;
    case WM_DPICHANGED:
        OnDpiChanged(HIWORD(W), *reinterpret_cast<const RECT*>(L));
        return 0;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(L));
        return 0;
    case WM_SIZE:
        OnSize();
        return 0;
    case WM_SETCURSOR:
        // Over the window and every control in it (they ask their parent first).
        if (Busy()) {
            SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514))); // the hourglass
            return TRUE;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(FHandle, Message, W, L);
}

bool TWinForm::OnActivate(WPARAM W) {
    if (LOWORD(W) == WA_INACTIVE) {
        // The control that had the focus gets it back when the form is active again.
        HWND Focus = GetFocus();
        if (Focus != nullptr && IsChild(FHandle, Focus))
            FSavedFocus = Focus;
        return false;
    }
    HWND Focus = FSavedFocus;
    FSavedFocus = nullptr;
    // A part that went meanwhile (the grid's closed editor) hands over to the control.
    while (Focus != nullptr && Focus != FHandle && (!IsWindow(Focus) || !IsWindowVisible(Focus)))
        Focus = IsWindow(Focus) ? GetParent(Focus) : nullptr;
    if (Focus == nullptr || Focus == FHandle || IsIconic(FHandle))
        return false;
    ::SetFocus(Focus);
    return true;
}

void TWinForm::OnClose() {
    // The window stays until the form is destroyed, which reads its geometry then.
    ShowWindow(FHandle, SW_HIDE);
    Closed();
}

void TWinForm::OnCommand(WPARAM W) {
    if (HIWORD(W) != 1 || LOWORD(W) < FirstKeyId)
        return;
    KeyPressed(LOWORD(W) - FirstKeyId, FKeyRepeat);
}

void TWinForm::OnDpiChanged(int NewDpi, const RECT& Suggested) {
    FDpi = NewDpi;
    // The children hold the old font until they have the new one.
    HFONT Old = FFont;
    MakeFont();
    EnumChildWindows(
        FHandle,
        [](HWND Child, LPARAM Font) -> BOOL {
            SendMessageW(Child, WM_SETFONT, static_cast<WPARAM>(Font), TRUE);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(FFont));
    if (Old != nullptr)
        DeleteObject(Old);
    SetWindowPos(FHandle, nullptr, Suggested.left, Suggested.top, Suggested.right - Suggested.left,
                 Suggested.bottom - Suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    OnSize();
}

void TWinForm::OnGetMinMaxInfo(MINMAXINFO& Info) const {
    const SIZE Minimum = MinimumSize();
    if (Minimum.cx > 0)
        Info.ptMinTrackSize.x = Minimum.cx;
    if (Minimum.cy > 0)
        Info.ptMinTrackSize.y = Minimum.cy;
}

void TWinForm::OnSize() {
    if (FBuilt)
        PlaceControls(ClientWidth(), ClientHeight(), FDpi);
}

} // namespace platform::win32
