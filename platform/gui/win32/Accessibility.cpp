// What assistive technology learns of the controls. The system describes its own controls
// (the proxies of CreateStdAccessibleObject); this object stands in front of that
// description and changes only what the design says otherwise: the name of each control,
// the status bar's role, the text area's text, and the create button, which is a static
// text to the system but a push button to the user: its role, a state without focus and
// pressed while it looks pressed, its action "Press" (run from the message loop, since the
// caller waits for the answer) and the keys that press it.
#include "platform/gui/win32/Win32Backend.h"

#include "platform/os/win/WinText.h"

#include <oleacc.h>

#include <string>

namespace platform::win32 {

namespace {

bool IsSelf(const VARIANT& Child) {
    return Child.vt == VT_I4 && Child.lVal == CHILDID_SELF;
}

HRESULT Answer(const std::wstring& Text, BSTR* Result) {
    if (Result == nullptr)
        return E_POINTER;
    *Result = SysAllocStringLen(Text.data(), static_cast<UINT>(Text.size()));
    return *Result != nullptr ? S_OK : E_OUTOFMEMORY;
}

class TAccessibleControl final : public IAccessible {
public:
    TAccessibleControl(IAccessible* System, HWND Window, TAccessibleKind Kind, std::wstring Name,
                       TStaticText* Button)
        : FSystem(System), FWindow(Window), FKind(Kind), FName(std::move(Name)), FButton(Button) {}
    ~TAccessibleControl() {
        if (FSystem != nullptr)
            FSystem->Release();
    }
    TAccessibleControl(const TAccessibleControl&) = delete;
    TAccessibleControl& operator=(const TAccessibleControl&) = delete;

    // ---- IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override {
        if (Object == nullptr)
            return E_POINTER;
        if (IsEqualIID(Id, __uuidof(IUnknown)) || IsEqualIID(Id, __uuidof(IDispatch)) ||
            IsEqualIID(Id, __uuidof(IAccessible))) {
            *Object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *Object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&FCount));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG Count = InterlockedDecrement(&FCount);
        if (Count == 0)
            delete this;
        return static_cast<ULONG>(Count);
    }

    // ---- IDispatch: callers of this interface use its methods directly
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* Count) override {
        if (Count == nullptr)
            return E_POINTER;
        *Count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // ---- IAccessible: what the design changes
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT Child, BSTR* Name) override {
        if (!IsSelf(Child))
            return FSystem != nullptr ? FSystem->get_accName(Child, Name) : E_INVALIDARG;
        if (FButton != nullptr && FName.empty())
            return Answer(win::Wide(FButton->Caption()), Name);
        return Answer(FName, Name);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT* Role) override {
        if (IsSelf(Child) && FKind != TAccessibleKind::Plain && Role != nullptr) {
            Role->vt = VT_I4;
            Role->lVal = FKind == TAccessibleKind::PushButton ? ROLE_SYSTEM_PUSHBUTTON
                                                              : ROLE_SYSTEM_STATUSBAR;
            return S_OK;
        }
        return Forward(&IAccessible::get_accRole, Child, Role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT Child, VARIANT* State) override {
        if (!IsSelf(Child) || State == nullptr)
            return Forward(&IAccessible::get_accState, Child, State);
        LONG Flags = 0;
        if (FSystem != nullptr && FSystem->get_accState(Child, State) == S_OK && State->vt == VT_I4)
            Flags = State->lVal;
        else if (!IsWindowVisible(FWindow))
            Flags = STATE_SYSTEM_INVISIBLE;
        if (FButton != nullptr) {
            Flags &= ~(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_PRESSED);
            if (FButton->BorderStyle() == TStaticBorderStyle::sbsSunken)
                Flags |= STATE_SYSTEM_PRESSED;
        }
        State->vt = VT_I4;
        State->lVal = Flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT Child, BSTR* Value) override {
        // The text area reads out its text, lines as the control keeps them.
        if (IsSelf(Child) && IsEdit())
            return Answer(WindowText(FWindow), Value);
        return Forward(&IAccessible::get_accValue, Child, Value);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* Count) override {
        if (FButton != nullptr && Count != nullptr) {
            *Count = 0; // the caption is the name, read once
            return S_OK;
        }
        return FSystem != nullptr ? FSystem->get_accChildCount(Count) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT Child, IDispatch** Object) override {
        if (FButton != nullptr) {
            if (Object != nullptr)
                *Object = nullptr;
            return E_INVALIDARG;
        }
        return Forward(&IAccessible::get_accChild, Child, Object);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT Child, BSTR* Keys) override {
        if (FButton == nullptr || !IsSelf(Child))
            return Forward(&IAccessible::get_accKeyboardShortcut, Child, Keys);
        std::string Text;
        for (const std::string& Key : FButton->PressKeys())
            Text += (Text.empty() ? "" : ", ") + Key;
        return Answer(win::Wide(Text), Keys);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT Child, BSTR* Action) override {
        if (FButton != nullptr && IsSelf(Child))
            return Answer(L"Press", Action);
        return Forward(&IAccessible::get_accDefaultAction, Child, Action);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT Child) override {
        if (FButton != nullptr && IsSelf(Child))
            return PostMessageW(FWindow, WM_PRESS_LATER, 0, 0) ? S_OK : E_FAIL;
        return FSystem != nullptr ? FSystem->accDoDefaultAction(Child) : E_NOTIMPL;
    }

    // ---- IAccessible: the system's own description
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** Parent) override {
        return FSystem != nullptr ? FSystem->get_accParent(Parent) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT Child, BSTR* Text) override {
        return Forward(&IAccessible::get_accDescription, Child, Text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT Child, BSTR* Text) override {
        return Forward(&IAccessible::get_accHelp, Child, Text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* File, VARIANT Child, long* Topic) override {
        return FSystem != nullptr ? FSystem->get_accHelpTopic(File, Child, Topic) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* Child) override {
        return FSystem != nullptr ? FSystem->get_accFocus(Child) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* Children) override {
        return FSystem != nullptr ? FSystem->get_accSelection(Children) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long Flags, VARIANT Child) override {
        return FSystem != nullptr ? FSystem->accSelect(Flags, Child) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* Left, long* Top, long* Width, long* Height,
                                          VARIANT Child) override {
        return FSystem != nullptr ? FSystem->accLocation(Left, Top, Width, Height, Child)
                                  : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long Direction, VARIANT Start, VARIANT* End) override {
        return FSystem != nullptr ? FSystem->accNavigate(Direction, Start, End) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long Left, long Top, VARIANT* Child) override {
        return FSystem != nullptr ? FSystem->accHitTest(Left, Top, Child) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT Child, BSTR Value) override {
        return FSystem != nullptr ? FSystem->put_accValue(Child, Value) : E_NOTIMPL;
    }

private:
    template <class TResult>
    HRESULT Forward(HRESULT (STDMETHODCALLTYPE IAccessible::*Method)(VARIANT, TResult*),
                    VARIANT Child, TResult* Result) {
        if (FSystem == nullptr)
            return E_NOTIMPL;
        return (FSystem->*Method)(Child, Result);
    }

    bool IsEdit() const {
        wchar_t Class[16] = {};
        GetClassNameW(FWindow, Class, 16);
        return lstrcmpiW(Class, L"Edit") == 0;
    }

    IAccessible* FSystem;
    HWND FWindow;
    TAccessibleKind FKind;
    std::wstring FName;
    TStaticText* FButton;
    LONG FCount = 1;
};

} // namespace

LRESULT AnswerGetObject(HWND Window, WPARAM W, LPARAM L, TAccessibleKind Kind,
                        const std::string& Name, TStaticText* Button) {
    if (static_cast<LONG>(static_cast<DWORD>(L)) != OBJID_CLIENT)
        return 0;
    IAccessible* System = nullptr;
    if (FAILED(CreateStdAccessibleObject(Window, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&System))))
        System = nullptr;
    auto* Object = new TAccessibleControl(System, Window, Kind, win::Wide(Name), Button);
    const LRESULT Result = LresultFromObject(__uuidof(IAccessible), W, Object);
    Object->Release();
    return Result > 0 ? Result : 0;
}

} // namespace platform::win32
