#include "platform/gui/UserInput.h"

#include "platform/gui/Forms.h"
#include "platform/gui/win32/Win32Backend.h"
#include "platform/os/win/WinText.h"

#include <oleacc.h>

#include <chrono>
#include <thread>

namespace platform::input {

namespace {

using win32::HandleOf;

// Handles what waits in the queue, until nothing more comes of it: the input sent, the
// characters it makes, what the handlers post.
void Settle() {
    for (int Quiet = 0; Quiet < 2;) {
        TApplication::Instance().ProcessMessages();
        if (GetQueueStatus(QS_ALLINPUT) != 0) {
            Quiet = 0;
            continue;
        }
        ++Quiet;
        Sleep(2);
    }
}

WORD VirtualKey(TKey Key) {
    switch (Key) {
    case TKey::Return:
    case TKey::Enter:
        return VK_RETURN;
    case TKey::Escape:
        return VK_ESCAPE;
    case TKey::Tab:
        return VK_TAB;
    case TKey::Backspace:
        return VK_BACK;
    case TKey::F2:
        return VK_F2;
    case TKey::F5:
        return VK_F5;
    case TKey::Up:
        return VK_UP;
    case TKey::Down:
        return VK_DOWN;
    case TKey::PageUp:
        return VK_PRIOR;
    case TKey::PageDown:
        return VK_NEXT;
    }
    return 0;
}

// Keys extended on the keyboard: the keypad's Enter, the cursor block.
bool Extended(TKey Key) {
    return Key == TKey::Enter || Key == TKey::Up || Key == TKey::Down || Key == TKey::PageUp ||
           Key == TKey::PageDown;
}

INPUT KeyInput(WORD Code, bool Up, bool IsExtended = false) {
    INPUT Input{};
    Input.type = INPUT_KEYBOARD;
    Input.ki.wVk = Code;
    Input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(Code, MAPVK_VK_TO_VSC));
    Input.ki.dwFlags = (Up ? KEYEVENTF_KEYUP : 0) | (IsExtended ? KEYEVENTF_EXTENDEDKEY : 0);
    return Input;
}

void Send(std::vector<INPUT> Inputs) {
    SendInput(static_cast<UINT>(Inputs.size()), Inputs.data(), sizeof(INPUT));
    Settle();
}

std::vector<INPUT> Modifiers(TShiftState Held, bool Up) {
    std::vector<INPUT> Inputs;
    if (Held & ssCtrl)
        Inputs.push_back(KeyInput(VK_CONTROL, Up));
    if (Held & ssShift)
        Inputs.push_back(KeyInput(VK_SHIFT, Up));
    if (Held & ssAlt)
        Inputs.push_back(KeyInput(VK_MENU, Up));
    return Inputs;
}

// One key with the modifiers down: the modifiers, the key's Presses, the key up, the
// modifiers up.
void Stroke(WORD Code, bool IsExtended, TShiftState Held, int Presses) {
    std::vector<INPUT> Inputs = Modifiers(Held, false);
    for (int I = 0; I < Presses; ++I)
        Inputs.push_back(KeyInput(Code, false, IsExtended));
    Inputs.push_back(KeyInput(Code, true, IsExtended));
    for (const INPUT& Up : Modifiers(Held, true))
        Inputs.push_back(Up);
    // Each press handled before the next arrives, as a user's are.
    for (const INPUT& Input : Inputs)
        Send({Input});
}

// The innermost visible window of Control at X, Y (the control's coordinates) and the
// point in that window's client coordinates.
HWND TargetOf(const TControl& Control, int X, int Y, POINT& At) {
    HWND Window = HandleOf(Control);
    RECT Outer;
    GetWindowRect(Window, &Outer);
    if (X < 0 && Y < 0) {
        X = (Outer.right - Outer.left - 1) / 2;
        Y = (Outer.bottom - Outer.top - 1) / 2;
    }
    POINT Screen{Outer.left + X, Outer.top + Y};
    for (;;) {
        POINT Inside = Screen;
        ScreenToClient(Window, &Inside);
        HWND Child =
            ChildWindowFromPointEx(Window, Inside, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (Child == nullptr || Child == Window)
            break;
        Window = Child;
    }
    At = Screen;
    ScreenToClient(Window, &At);
    return Window;
}

UINT ButtonMessage(TMouseButton Button, bool Up, bool Double = false) {
    switch (Button) {
    case TMouseButton::mbRight:
        return Up ? WM_RBUTTONUP : (Double ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN);
    case TMouseButton::mbMiddle:
        return Up ? WM_MBUTTONUP : (Double ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN);
    default:
        return Up ? WM_LBUTTONUP : (Double ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
    }
}

WPARAM ButtonFlag(TMouseButton Button) {
    switch (Button) {
    case TMouseButton::mbRight:
        return MK_RBUTTON;
    case TMouseButton::mbMiddle:
        return MK_MBUTTON;
    default:
        return MK_LBUTTON;
    }
}

// The mouse is delivered to the window under it, as the system does once it has found
// that window: the system's own double-click detection would join two clicks of a test
// that are meant apart.
void Mouse(TControl& Control, UINT Message, WPARAM Buttons, int X, int Y) {
    POINT At;
    HWND Window = TargetOf(Control, X, Y, At);
    PostMessageW(Window, Message, Buttons, MAKELPARAM(At.x, At.y));
    Settle();
}

IAccessible* AccessibleOf(const TControl& Control) {
    IAccessible* Object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(HandleOf(Control), static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&Object))))
        return nullptr;
    return Object;
}

// A text that Ask gives of the object, as UTF-8 with lines ending in "\n"; "" for none.
template <class TAsk> std::string TextOf(TAsk&& Ask) {
    BSTR Text = nullptr;
    std::wstring Wide;
    if (Ask(&Text) == S_OK && Text != nullptr)
        Wide.assign(Text, SysStringLen(Text));
    SysFreeString(Text);
    return win::Utf8FromWide(win32::LfLines(Wide));
}

} // namespace

void Key(TKey Key, TShiftState Held) {
    Stroke(VirtualKey(Key), Extended(Key), Held, 1);
}

void KeyHeld(TKey Key, TShiftState Held, int Repeats) {
    Stroke(VirtualKey(Key), Extended(Key), Held, 1 + Repeats);
}

void Type(const std::string& Text) {
    for (const char C : Text) {
        const SHORT Scan = VkKeyScanW(static_cast<wchar_t>(static_cast<unsigned char>(C)));
        TShiftState Held = 0;
        if (HIBYTE(Scan) & 1)
            Held |= ssShift;
        Stroke(LOBYTE(Scan), false, Held, 1);
    }
}

void MousePress(TControl& Control, TMouseButton Button, int X, int Y) {
    Mouse(Control, ButtonMessage(Button, false), ButtonFlag(Button), X, Y);
}

void MouseRelease(TControl& Control, TMouseButton Button, int X, int Y) {
    Mouse(Control, ButtonMessage(Button, true), 0, X, Y);
}

void Click(TControl& Control, TMouseButton Button, int X, int Y) {
    MousePress(Control, Button, X, Y);
    MouseRelease(Control, Button, X, Y);
}

void DoubleClick(TControl& Control, int X, int Y) {
    // What a window of a class with double-clicks gets: down, up, double-click, up.
    Click(Control, TMouseButton::mbLeft, X, Y);
    Mouse(Control, WM_LBUTTONDBLCLK, MK_LBUTTON, X, Y);
    Mouse(Control, WM_LBUTTONUP, 0, X, Y);
}

bool WaitUntil(const std::function<bool()>& Done, double Seconds) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
    while (!Done()) {
        if (std::chrono::steady_clock::now() > Deadline)
            return Done();
        TApplication::Instance().ProcessMessages();
        Sleep(5);
    }
    return true;
}

bool WaitForActive(TForm& Form) {
    HWND Window = HandleOf(Form);
    const auto Active = [Window] {
        return GetActiveWindow() == Window && GetForegroundWindow() == Window;
    };
    if (!WaitUntil(Active))
        return false;
    // The window manager may still be handing the focus over (under Wine that resets the
    // keys held): active it is once it has stayed so a while.
    const auto Since = std::chrono::steady_clock::now();
    return WaitUntil([&] {
               return !Active() ||
                      std::chrono::steady_clock::now() - Since > std::chrono::milliseconds(150);
           }) &&
           Active();
}

void Later(std::function<void()> Step) {
    win32::TWinApplication::Instance().Post(std::move(Step));
}

bool TakeTheFocusAWhile(TForm& Form) {
    // Any window of the program that takes the focus: the application's own kind will do.
    HWND Other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(Other);
    SetActiveWindow(Other);
    SetFocus(Other);
    const bool Taken = WaitUntil([Other] { return GetFocus() == Other; });
    DestroyWindow(Other);
    HWND Window = HandleOf(Form);
    SetForegroundWindow(Window);
    SetActiveWindow(Window);
    const bool Back = WaitForActive(Form);
    Settle();
    return Taken && Back;
}

bool AnyWindowVisible() {
    bool Visible = false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND Window, LPARAM Found) -> BOOL {
            if (IsWindowVisible(Window))
                *reinterpret_cast<bool*>(Found) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&Visible));
    return Visible;
}

bool BusyPointer() {
    return GetCursor() == LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)); // the hourglass
}

TRect CentringArea() {
    RECT Area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &Area, 0);
    return {Area.left, Area.top, Area.right - Area.left, Area.bottom - Area.top};
}

TAccessibleView Describe(const TControl& Control) {
    TAccessibleView View;
    IAccessible* Object = AccessibleOf(Control);
    if (Object == nullptr)
        return View;
    VARIANT Self;
    Self.vt = VT_I4;
    Self.lVal = CHILDID_SELF;
    VARIANT Value;
    VariantInit(&Value);
    if (Object->get_accRole(Self, &Value) == S_OK && Value.vt == VT_I4) {
        if (Value.lVal == ROLE_SYSTEM_PUSHBUTTON)
            View.Role = TRole::PushButton;
        else if (Value.lVal == ROLE_SYSTEM_STATUSBAR)
            View.Role = TRole::StatusBar;
    }
    VariantClear(&Value);
    if (Object->get_accState(Self, &Value) == S_OK && Value.vt == VT_I4) {
        View.Focusable = (Value.lVal & STATE_SYSTEM_FOCUSABLE) != 0;
        View.Pressed = (Value.lVal & STATE_SYSTEM_PRESSED) != 0;
    }
    VariantClear(&Value);
    View.Name = TextOf([&](BSTR* Text) { return Object->get_accName(Self, Text); });
    long Children = 0;
    if (Object->get_accChildCount(&Children) == S_OK)
        View.ChildCount = static_cast<int>(Children);
    const std::string Action =
        TextOf([&](BSTR* Text) { return Object->get_accDefaultAction(Self, Text); });
    if (!Action.empty())
        View.Actions.push_back(Action);
    const std::string Keys =
        TextOf([&](BSTR* Text) { return Object->get_accKeyboardShortcut(Self, Text); });
    for (std::size_t Start = 0; Start < Keys.size();) {
        const std::size_t End = Keys.find(", ", Start);
        View.KeyBindings.push_back(Keys.substr(Start, End - Start));
        Start = End == std::string::npos ? Keys.size() : End + 2;
    }
    View.Text = TextOf([&](BSTR* Text) { return Object->get_accValue(Self, Text); });
    Object->Release();
    return View;
}

bool DoAction(TControl& Control) {
    IAccessible* Object = AccessibleOf(Control);
    if (Object == nullptr)
        return false;
    VARIANT Self;
    Self.vt = VT_I4;
    Self.lVal = CHILDID_SELF;
    const bool Done = Object->accDoDefaultAction(Self) == S_OK;
    Object->Release();
    return Done;
}

} // namespace platform::input
