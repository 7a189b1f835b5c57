#include "platform/gui/win32/Win32Backend.h"

#include "platform/gui/MessageBox.h"
#include "platform/os/win/WinText.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {

constexpr wchar_t ApplicationClass[] = L"TarabarApplication";

win32::TWinApplication* GApplication = nullptr;

} // namespace

std::unique_ptr<TApplicationBackend> StartToolkit(int&, char**, TNoDisplayHandler) {
    // A Windows desktop always has a display.
    return std::make_unique<win32::TWinApplication>();
}

int SystemMessageBox(const std::string& Text, const std::string& Caption, unsigned Type) {
    // Owned by the active form; before any form is active, by the application's hidden
    // window, as the box of a refused table is.
    HWND Owner = GetActiveWindow();
    if (Owner == nullptr && GApplication != nullptr)
        Owner = GApplication->Handle();
    const UINT Icon = (Type & 0xF0) == mbIconError ? MB_ICONERROR : 0;
    MessageBoxW(Owner, win::Wide(Text).c_str(), win::Wide(Caption).c_str(),
                MB_OK | Icon | MB_SETFOREGROUND);
    return idOk;
}

namespace win32 {

int DpiOf(HWND Window) {
    // GetDpiForWindow is Windows 10's; older systems have one DPI for the whole screen.
    using TGetDpiForWindow = UINT(WINAPI*)(HWND);
    static const auto GetDpi = reinterpret_cast<TGetDpiForWindow>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (GetDpi != nullptr && Window != nullptr)
        if (const UINT Dpi = GetDpi(Window); Dpi != 0)
            return static_cast<int>(Dpi);
    HDC Screen = GetDC(nullptr);
    const int Dpi = GetDeviceCaps(Screen, LOGPIXELSY);
    ReleaseDC(nullptr, Screen);
    return Dpi > 0 ? Dpi : 96;
}

std::wstring WindowText(HWND Window) {
    std::wstring Text(static_cast<std::size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
    Text.resize(static_cast<std::size_t>(
        GetWindowTextW(Window, Text.data(), static_cast<int>(Text.size()))));
    return Text;
}

TShiftState HeldKeys() {
    TShiftState Shift = 0;
    if (Held(VK_SHIFT))
        Shift |= ssShift;
    if (Held(VK_CONTROL))
        Shift |= ssCtrl;
    if (Held(VK_MENU))
        Shift |= ssAlt;
    return Shift;
}

void ReleaseOwnWindow(HWND& Window) {
    if (Window == nullptr)
        return;
    SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
    DestroyWindow(Window);
    Window = nullptr;
}

std::wstring LfLines(std::wstring_view Text) {
    std::wstring Lines;
    Lines.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I)
        if (!(Text[I] == L'\r' && I + 1 < Text.size() && Text[I + 1] == L'\n'))
            Lines += Text[I];
    return Lines;
}

TWinApplication::TWinApplication() {
    // Assistive technology reaches the controls through COM objects of this thread. A
    // thread that has COM in another model already keeps it (and its own uninitialising).
    FComStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    const INITCOMMONCONTROLSEX Controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&Controls);
    HINSTANCE Instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = OwnWindowProc<TWinApplication>;
    Class.hInstance = Instance;
    Class.lpszClassName = ApplicationClass;
    RegisterClassExW(&Class); // a second application object of the process finds it made
    TWinForm::Register(Instance);
    TWinGrid::Register(Instance);
    if (CreateWindowExW(0, ApplicationClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Instance,
                        this) == nullptr) {
        FHandle = nullptr;
        const DWORD Error = GetLastError();
        if (FComStarted)
            CoUninitialize();
        throw std::runtime_error("the application's window cannot be made: " +
                                 win::SystemErrorText(Error));
    }
    GApplication = this;
}

TWinApplication::~TWinApplication() {
    GApplication = nullptr;
    // Steps posted and never run go with the window's messages, which the system drops
    // unread once the window is gone.
    MSG Message;
    while (PeekMessageW(&Message, FHandle, WM_RUN_LATER, WM_RUN_LATER, PM_REMOVE))
        delete reinterpret_cast<std::function<void()>*>(Message.lParam);
    ReleaseOwnWindow(FHandle);
    if (FComStarted)
        CoUninitialize();
}

TWinApplication& TWinApplication::Instance() {
    return *GApplication;
}

void TWinApplication::SetTitle(const std::string& Title) {
    SetWindowTextW(FHandle, win::Wide(Title).c_str());
}

void TWinApplication::Run() {
    FQuit = false;
    MSG Message;
    while (!FQuit && GetMessageW(&Message, nullptr, 0, 0) > 0)
        Deliver(Message);
}

void TWinApplication::Quit() {
    // No WM_QUIT: the loop leaves before it would take it, and one left in the queue ends
    // every modal loop that follows (the box of a refused save at the end) at once. The
    // loop sees the flag after the handler that asked; the posted message only wakes it.
    FQuit = true;
    PostMessageW(FHandle, WM_WAKE, 0, 0);
}

void TWinApplication::ProcessMessages() {
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
        if (Message.message == WM_QUIT) {
            // The loop that asked for it is still to see it.
            PostQuitMessage(static_cast<int>(Message.wParam));
            return;
        }
        Deliver(Message);
    }
}

std::unique_ptr<TFormBackend> TWinApplication::MakeForm(TForm& Form) {
    return std::make_unique<TWinForm>(Form);
}

void TWinApplication::Post(std::function<void()> Step) {
    auto* Posted = new std::function<void()>(std::move(Step));
    if (!PostMessageW(FHandle, WM_RUN_LATER, 0, reinterpret_cast<LPARAM>(Posted)))
        delete Posted;
}

void TWinApplication::Add(TWinForm* Form) {
    FForms.push_back(Form);
}

void TWinApplication::Remove(TWinForm* Form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
}

TWinForm* TWinApplication::FormOf(HWND Window) const {
    if (Window == nullptr)
        return nullptr;
    HWND Root = GetAncestor(Window, GA_ROOT);
    for (TWinForm* Form : FForms)
        if (Form->Handle() == Root)
            return Form;
    return nullptr;
}

void TWinApplication::Deliver(MSG& Message) {
    if (TWinForm* Form = FormOf(Message.hwnd)) {
        if (Form->TranslateKey(Message) || Form->TranslateTab(Message))
            return;
    }
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
}

LRESULT TWinApplication::OnMessage(UINT Message, WPARAM W, LPARAM L) {
    switch (Message) {
    case WM_RUN_LATER: {
        const std::unique_ptr<std::function<void()>> Step(
            reinterpret_cast<std::function<void()>*>(L));
        (*Step)();
        return 0;
    }
    case WM_WAKE:
        return 0;
    case WM_CLOSE:
        // taskkill closes every window of the process; the program ends through its forms,
        // and this window must outlive them (message boxes, posted steps).
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // The system may end the process once this is answered: the program ends here,
        // the normal way (see TApplication::SetSessionEndSteps).
        if (W)
            ExitProcess(static_cast<UINT>(EndSession(TApplication::Instance())));
        return 0;
    default:
        return DefWindowProcW(FHandle, Message, W, L);
    }
}

} // namespace win32

} // namespace platform
