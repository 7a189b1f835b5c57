// What assistive technology learns of the controls. The system describes its own controls
// (the proxies of CreateStdAccessibleObject); this object stands in front of that
// description and changes only what the design says otherwise: the name of each control,
// the status bar's role, the text area's text, the create button, which is a static text
// to the system but a push button to the user (its role, a state without focus and pressed
// while it looks pressed, its action "Press", run from the message loop since the caller
// waits for the answer, and the keys that press it), and the grid, a window of our own to
// the system, which is a table here: its column headers and cells as simple children, the
// value cell of the current row selected, and focused while the grid has the focus.
//
// An object may be held by a screen reader long after its control has gone: it reads the
// control only through the control's TAccessibleLink, which the control cuts when it goes.
#include "platform/gui/win32/Win32Backend.h"

#include "platform/os/win/WinText.h"

#include <oleacc.h>

#include <algorithm>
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

HRESULT AnswerChild(LONG Child, VARIANT* Result) {
    if (Result == nullptr)
        return E_POINTER;
    Result->vt = VT_I4;
    Result->lVal = Child;
    return S_OK;
}

HRESULT AnswerNone(VARIANT* Result) {
    if (Result == nullptr)
        return E_POINTER;
    Result->vt = VT_EMPTY;
    return S_FALSE;
}

class TAccessibleControl final : public IAccessible {
public:
    TAccessibleControl(IAccessible* System, std::shared_ptr<TAccessibleLink> Link)
        : FSystem(System), FLink(std::move(Link)) {
        FLink->Objects.push_back(this);
    }
    ~TAccessibleControl() {
        Cut();
        auto& Objects = FLink->Objects;
        Objects.erase(std::remove(Objects.begin(), Objects.end(), this), Objects.end());
    }
    TAccessibleControl(const TAccessibleControl&) = delete;
    TAccessibleControl& operator=(const TAccessibleControl&) = delete;

    // The control is gone: the system's description of its window goes too.
    void Cut() {
        if (FSystem != nullptr)
            FSystem->Release();
        FSystem = nullptr;
    }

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
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        if (const TWinGrid* Grid = Source().AccessibleGrid(); Grid != nullptr && !IsSelf(Child)) {
            int ACol = 0, ARow = 0;
            if (!CellOf(*Grid, Child, ACol, ARow))
                return E_INVALIDARG;
            return Answer(win::Wide(Grid->ShownText(ACol, ARow)), Name);
        }
        if (!IsSelf(Child))
            return Forward(&IAccessible::get_accName, Child, Name);
        const TStaticText* Button = Source().AccessibleButton();
        if (Button != nullptr && Source().AccessibleName().empty())
            return Answer(win::Wide(Button->Caption()), Name);
        return Answer(win::Wide(Source().AccessibleName()), Name);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT* Role) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        if (const TWinGrid* Grid = Source().AccessibleGrid(); Grid != nullptr) {
            int ACol = 0, ARow = 0;
            if (IsSelf(Child))
                return AnswerChild(ROLE_SYSTEM_TABLE, Role);
            if (!CellOf(*Grid, Child, ACol, ARow))
                return E_INVALIDARG;
            return AnswerChild(ARow == 0 ? ROLE_SYSTEM_COLUMNHEADER : ROLE_SYSTEM_CELL, Role);
        }
        if (IsSelf(Child) && Source().AccessibleKind() == TAccessibleKind::PushButton)
            return AnswerChild(ROLE_SYSTEM_PUSHBUTTON, Role);
        if (IsSelf(Child) && Source().AccessibleKind() == TAccessibleKind::StatusBar)
            return AnswerChild(ROLE_SYSTEM_STATUSBAR, Role);
        return Forward(&IAccessible::get_accRole, Child, Role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT Child, VARIANT* State) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        if (State == nullptr)
            return E_POINTER;
        const TWinGrid* Grid = Source().AccessibleGrid();
        if (Grid != nullptr && !IsSelf(Child))
            return CellState(*Grid, Child, State);
        if (!IsSelf(Child))
            return Forward(&IAccessible::get_accState, Child, State);
        LONG Flags = 0;
        if (FSystem != nullptr && FSystem->get_accState(Child, State) == S_OK && State->vt == VT_I4)
            Flags = State->lVal;
        else if (!IsWindowVisible(Window()))
            Flags = STATE_SYSTEM_INVISIBLE;
        if (const TStaticText* Button = Source().AccessibleButton()) {
            Flags &= ~(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_PRESSED);
            if (Button->BorderStyle() == TStaticBorderStyle::sbsSunken)
                Flags |= STATE_SYSTEM_PRESSED;
        }
        State->vt = VT_I4;
        State->lVal = Flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT Child, BSTR* Value) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        if (const TWinGrid* Grid = Source().AccessibleGrid(); Grid != nullptr && !IsSelf(Child)) {
            int ACol = 0, ARow = 0;
            if (!CellOf(*Grid, Child, ACol, ARow))
                return E_INVALIDARG;
            if (ARow == 0 || ACol == 0)
                return DISP_E_MEMBERNOTFOUND; // titles and keys are names only
            return Answer(win::Wide(Grid->ShownText(ACol, ARow)), Value);
        }
        // The text area reads out its text, lines as the control keeps them.
        if (IsSelf(Child) && IsEdit())
            return Answer(WindowText(Window()), Value);
        return Forward(&IAccessible::get_accValue, Child, Value);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* Count) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        if (Count == nullptr)
            return E_POINTER;
        if (const TWinGrid* Grid = Source().AccessibleGrid()) {
            *Count = CellCount(*Grid);
            return S_OK;
        }
        if (Source().AccessibleButton() != nullptr) {
            *Count = 0; // the caption is the name, read once
            return S_OK;
        }
        return FSystem != nullptr ? FSystem->get_accChildCount(Count) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT Child, IDispatch** Object) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        if (const TWinGrid* Grid = Source().AccessibleGrid()) {
            int ACol = 0, ARow = 0;
            if (Object != nullptr)
                *Object = nullptr;
            // The cells are simple children: the table answers for them.
            return CellOf(*Grid, Child, ACol, ARow) ? S_FALSE : E_INVALIDARG;
        }
        if (Source().AccessibleButton() != nullptr) {
            if (Object != nullptr)
                *Object = nullptr;
            return E_INVALIDARG;
        }
        return Forward(&IAccessible::get_accChild, Child, Object);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT Child, BSTR* Keys) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        const TStaticText* Button = Source().AccessibleButton();
        if (Button == nullptr || !IsSelf(Child))
            return Forward(&IAccessible::get_accKeyboardShortcut, Child, Keys);
        std::string Text;
        for (const std::string& Key : Button->PressKeys())
            Text += (Text.empty() ? "" : ", ") + Key;
        return Answer(win::Wide(Text), Keys);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT Child, BSTR* Action) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        if (Source().AccessibleButton() != nullptr && IsSelf(Child))
            return Answer(L"Press", Action);
        return Forward(&IAccessible::get_accDefaultAction, Child, Action);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT Child) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        if (Source().AccessibleButton() != nullptr && IsSelf(Child))
            return PostMessageW(Window(), WM_PRESS_LATER, 0, 0) ? S_OK : E_FAIL;
        return FSystem != nullptr ? FSystem->accDoDefaultAction(Child) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* Child) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        const TWinGrid* Grid = Source().AccessibleGrid();
        if (Grid == nullptr || Grid->EditorOpen())
            return FSystem != nullptr ? FSystem->get_accFocus(Child) : E_NOTIMPL;
        if (!Grid->Focused())
            return AnswerNone(Child);
        return AnswerChild(GridCellChild(1, Grid->SelectedRow()), Child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* Children) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        if (const TWinGrid* Grid = Source().AccessibleGrid())
            return Grid->ShownRows() > 0
                       ? AnswerChild(GridCellChild(1, Grid->SelectedRow()), Children)
                       : AnswerNone(Children);
        return FSystem != nullptr ? FSystem->get_accSelection(Children) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* Left, long* Top, long* Width, long* Height,
                                          VARIANT Child) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        const TWinGrid* Grid = Source().AccessibleGrid();
        if (Grid == nullptr || IsSelf(Child))
            return FSystem != nullptr ? FSystem->accLocation(Left, Top, Width, Height, Child)
                                      : E_NOTIMPL;
        int ACol = 0, ARow = 0;
        if (!CellOf(*Grid, Child, ACol, ARow))
            return E_INVALIDARG;
        if (Left == nullptr || Top == nullptr || Width == nullptr || Height == nullptr)
            return E_POINTER;
        // The cell's rectangle is the control's, from its outer top left corner.
        const TRect Cell = Grid->CellRect(ACol, ARow);
        RECT Outer;
        GetWindowRect(Window(), &Outer);
        *Left = Outer.left + Cell.Left;
        *Top = Outer.top + Cell.Top;
        *Width = Cell.Width;
        *Height = Cell.Height;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long Direction, VARIANT Start, VARIANT* End) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        const TWinGrid* Grid = Source().AccessibleGrid();
        if (Grid == nullptr)
            return FSystem != nullptr ? FSystem->accNavigate(Direction, Start, End) : E_NOTIMPL;
        const LONG Count = CellCount(*Grid);
        if (IsSelf(Start)) {
            if (Direction == NAVDIR_FIRSTCHILD)
                return AnswerChild(1, End);
            if (Direction == NAVDIR_LASTCHILD)
                return AnswerChild(Count, End);
            return FSystem != nullptr ? FSystem->accNavigate(Direction, Start, End) : E_NOTIMPL;
        }
        int ACol = 0, ARow = 0;
        if (!CellOf(*Grid, Start, ACol, ARow))
            return E_INVALIDARG;
        LONG Next = 0;
        switch (Direction) {
        case NAVDIR_NEXT:
            Next = Start.lVal + 1;
            break;
        case NAVDIR_PREVIOUS:
            Next = Start.lVal - 1;
            break;
        case NAVDIR_RIGHT:
            Next = ACol == 0 ? Start.lVal + 1 : 0;
            break;
        case NAVDIR_LEFT:
            Next = ACol == 1 ? Start.lVal - 1 : 0;
            break;
        case NAVDIR_DOWN:
            Next = Start.lVal + 2;
            break;
        case NAVDIR_UP:
            Next = Start.lVal - 2;
            break;
        default:
            return AnswerNone(End);
        }
        return Next >= 1 && Next <= Count ? AnswerChild(Next, End) : AnswerNone(End);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long Left, long Top, VARIANT* Child) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        const TWinGrid* Grid = Source().AccessibleGrid();
        if (Grid == nullptr)
            return FSystem != nullptr ? FSystem->accHitTest(Left, Top, Child) : E_NOTIMPL;
        RECT Outer;
        GetWindowRect(Window(), &Outer);
        const POINT At{Left - Outer.left, Top - Outer.top};
        for (int ARow = 0; ARow <= Grid->ShownRows(); ++ARow)
            for (int ACol = 0; ACol < 2; ++ACol) {
                const TRect Cell = Grid->CellRect(ACol, ARow);
                if (At.x >= Cell.Left && At.x < Cell.Left + Cell.Width && At.y >= Cell.Top &&
                    At.y < Cell.Top + Cell.Height)
                    return AnswerChild(GridCellChild(ACol, ARow), Child);
            }
        return FSystem != nullptr ? FSystem->accHitTest(Left, Top, Child) : AnswerNone(Child);
    }

    // ---- IAccessible: the system's own description
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** Parent) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        return FSystem != nullptr ? FSystem->get_accParent(Parent) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT Child, BSTR* Text) override {
        return Forward(&IAccessible::get_accDescription, Child, Text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT Child, BSTR* Text) override {
        return Forward(&IAccessible::get_accHelp, Child, Text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* File, VARIANT Child, long* Topic) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        return FSystem != nullptr ? FSystem->get_accHelpTopic(File, Child, Topic) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long Flags, VARIANT Child) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        // The grid's rules decide what selects a cell: a click or a key of the user's.
        if (Source().AccessibleGrid() != nullptr)
            return DISP_E_MEMBERNOTFOUND;
        return FSystem != nullptr ? FSystem->accSelect(Flags, Child) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT Child, BSTR Value) override {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        if (Source().AccessibleGrid() != nullptr)
            return DISP_E_MEMBERNOTFOUND;
        return FSystem != nullptr ? FSystem->put_accValue(Child, Value) : E_NOTIMPL;
    }

private:
    bool Gone() const { return FLink->Source == nullptr; }
    const TAccessibleSource& Source() const { return *FLink->Source; }
    HWND Window() const { return FLink->Source->AccessibleWindow(); }

    template <class TResult>
    HRESULT Forward(HRESULT (STDMETHODCALLTYPE IAccessible::*Method)(VARIANT, TResult*),
                    VARIANT Child, TResult* Result) {
        if (Gone())
            return CO_E_OBJNOTCONNECTED;
        if (FSystem == nullptr)
            return E_NOTIMPL;
        return (FSystem->*Method)(Child, Result);
    }

    static LONG CellCount(const TWinGrid& Grid) { return 2 * (Grid.ShownRows() + 1); }

    // The cell a child stands for; false for none.
    static bool CellOf(const TWinGrid& Grid, const VARIANT& Child, int& ACol, int& ARow) {
        if (Child.vt != VT_I4 || Child.lVal < 1 || Child.lVal > CellCount(Grid))
            return false;
        ACol = static_cast<int>((Child.lVal - 1) % 2);
        ARow = static_cast<int>((Child.lVal - 1) / 2);
        return true;
    }

    HRESULT CellState(const TWinGrid& Grid, const VARIANT& Child, VARIANT* State) const {
        int ACol = 0, ARow = 0;
        if (!CellOf(Grid, Child, ACol, ARow))
            return E_INVALIDARG;
        LONG Flags = STATE_SYSTEM_READONLY; // titles and keys: fixed
        if (ARow > 0 && ACol == 1) {
            Flags = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
            if (ARow == Grid.SelectedRow()) {
                Flags |= STATE_SYSTEM_SELECTED;
                if (Grid.Focused() && !Grid.EditorOpen())
                    Flags |= STATE_SYSTEM_FOCUSED;
            }
        }
        if (!IsWindowVisible(Window()))
            Flags |= STATE_SYSTEM_INVISIBLE;
        State->vt = VT_I4;
        State->lVal = Flags;
        return S_OK;
    }

    bool IsEdit() const {
        wchar_t Class[16] = {};
        GetClassNameW(Window(), Class, 16);
        return lstrcmpiW(Class, L"Edit") == 0;
    }

    IAccessible* FSystem;
    std::shared_ptr<TAccessibleLink> FLink;
    LONG FCount = 1;
};

} // namespace

LRESULT AnswerGetObject(WPARAM W, LPARAM L, std::shared_ptr<TAccessibleLink>& Link,
                        const TAccessibleSource& Source) {
    if (static_cast<LONG>(static_cast<DWORD>(L)) != OBJID_CLIENT)
        return 0;
    if (!Link) {
        Link = std::make_shared<TAccessibleLink>();
        Link->Source = &Source;
    }
    IAccessible* System = nullptr;
    if (FAILED(CreateStdAccessibleObject(Source.AccessibleWindow(), OBJID_CLIENT,
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&System))))
        System = nullptr;
    auto* Object = new TAccessibleControl(System, Link);
    const LRESULT Result = LresultFromObject(__uuidof(IAccessible), W, Object);
    Object->Release();
    return Result > 0 ? Result : 0;
}

void CutAccessible(TAccessibleLink& Link) {
    Link.Source = nullptr;
    // Each object lets its system description go and its remote holders are disconnected;
    // a reference held meanwhile keeps it whole while it is cut.
    const std::vector<IUnknown*> Objects = Link.Objects;
    for (IUnknown* Object : Objects)
        Object->AddRef();
    for (IUnknown* Object : Objects) {
        static_cast<TAccessibleControl*>(static_cast<IAccessible*>(Object))->Cut();
        CoDisconnectObject(Object, 0);
        Object->Release();
    }
}

} // namespace platform::win32
