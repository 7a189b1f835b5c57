#include "platform/gui/web/WebBackend.h"

#include "platform/os/CodePage1251.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace platform::web {

namespace {

val Document() {
    return val::global("document");
}

val NewElement(const char* Tag, const val& Parent, const char* Class) {
    val E = Document().call<val>("createElement", val(Tag));
    E.set("className", val(Class));
    Parent.call<void>("appendChild", E);
    return E;
}

std::string Px(int Pixels) {
    return std::to_string(Pixels) + "px";
}

void PlaceElement(val& E, const TRect& R) {
    val Style = E["style"];
    Style.set("left", val(Px(R.Left)));
    Style.set("top", val(Px(R.Top)));
    Style.set("width", val(Px(R.Width)));
    Style.set("height", val(Px(R.Height)));
}

TShiftState HeldOf(const val& Event) {
    TShiftState Held = 0;
    if (Event["shiftKey"].as<bool>())
        Held |= ssShift;
    if (Event["ctrlKey"].as<bool>())
        Held |= ssCtrl;
    if (Event["altKey"].as<bool>())
        Held |= ssAlt;
    return Held;
}

TMouseButton ButtonOf(const val& Event) {
    const int Button = Event["button"].as<int>();
    return Button == 2   ? TMouseButton::mbRight
           : Button == 1 ? TMouseButton::mbMiddle
                         : TMouseButton::mbLeft;
}

bool Contains(const val& Outer, const val& Inner) {
    return !Inner.isNull() && !Inner.isUndefined() && Outer.call<bool>("contains", Inner);
}

bool DialogOpen() {
    return val::module_property("tarabarDialogOpen")().as<bool>();
}

// What every control's element does alike.
template <class TSide> class TWebControl : public TSide, public TWebNode {
public:
    template <class... TOwner>
    TWebControl(const val& Parent, const char* Tag, const char* Class, TOwner&... Owner)
        : TSide(Owner...), FElement(NewElement(Tag, Parent, Class)) {}
    TRect BoundsRect() const override { return FBounds; }
    void SetBoundsRect(const TRect& R) override {
        FBounds = R;
        PlaceElement(FElement, R);
    }
    void SetAccessibleName(const std::string& Name) override {
        FElement.call<void>("setAttribute", val("aria-label"), ToScreen(Name));
    }
    bool SetFlat() override {
        FElement["classList"].call<void>("add", val("flat"));
        return true;
    }
    void SetFocusable(bool Focusable) override {
        // Only the fields of the page take the focus by themselves; a tab index, even -1,
        // would let a click give it to a div (the status bar: leaving the grid for it).
        FFocusable = Focusable;
        if (!Focusable)
            FElement.call<void>("removeAttribute", val("tabindex"));
    }
    bool CanFocus() const override { return FFocusable; }
    bool Focused() const override { return Contains(FElement, Document()["activeElement"]); }
    // Under the message box the page is inert: the focus comes when the box closes.
    void SetFocus() override { val::module_property("tarabarFocus")(FocusTarget()); }
    bool OnEvent(int, const val&) override { return false; }

protected:
    virtual val FocusTarget() const { return FElement; }

    val FElement;
    TRect FBounds;
    bool FFocusable = true;
};

// ---- the grid ---------------------------------------------------------------------------

enum TGridEvent { GridKeyDown = 1, GridMouseDown, GridMouseMove, EditorInput, GridFocusOut };

// Assistive technology reads the table: named as the grid, its current value cell selected
// and, while the table has the focus, focused (aria-activedescendant); the editor is named
// by its row's key.
class TWebGrid final : public TWebControl<TValueListEditorBackend> {
public:
    TWebGrid(TValueListEditor& Owner, const val& Parent)
        : TWebControl(Parent, "div", "grid", Owner),
          FIds("tarabar-grid" + std::to_string(++GGrids)),
          FTable(NewElement("table", FElement, "")),
          FHead(NewElement("tr", NewElement("thead", FTable, ""), "")),
          FBody(NewElement("tbody", FTable, "")), FEditor(NewElement("input", FElement, "editor")) {
        FTable.call<void>("setAttribute", val("role"), val("grid"));
        FTable.set("tabIndex", val(0));
        FEditor.set("type", val("text"));
        FEditor["style"].set("display", val("none"));
        NewElement("th", FHead, "");
        NewElement("th", FHead, "");
        Listen(FElement, "keydown", GridKeyDown);
        Listen(FElement, "mousedown", GridMouseDown);
        Listen(FElement, "mousemove", GridMouseMove);
        Listen(FEditor, "input", EditorInput);
        Listen(FElement, "focusout", GridFocusOut);
    }

    void SetAccessibleName(const std::string& Name) override {
        FTable.call<void>("setAttribute", val("aria-label"), ToScreen(Name));
    }
    void SetTitle(int ACol, const std::string& Title) override {
        FHead["children"][ACol].set("textContent", ToScreen(Title));
    }
    void SetColWidth(int ACol, int Width) override {
        FWidths[ACol == 0 ? 0 : 1] = Width;
        FHead["children"][ACol]["style"].set("width", val(Px(Width)));
    }
    int ColWidth(int ACol) const override { return FWidths[ACol == 0 ? 0 : 1]; }
    void AddRow(const std::string& Key, const std::string& Value) override {
        val Row = NewElement("tr", FBody, "");
        const std::string Number = std::to_string(FBody["children"]["length"].as<int>());
        val KeyCell = NewElement("td", Row, "key");
        KeyCell.set("textContent", ToScreen(Key));
        KeyCell.set("id", val(FIds + "-key" + Number));
        val Cell = NewElement("td", Row, "value");
        Cell.set("textContent", ToScreen(Value));
        Cell.set("id", val(FIds + "-value" + Number));
        Cell.call<void>("setAttribute", val("role"), val("gridcell"));
        Cell.call<void>("setAttribute", val("aria-selected"), val("false"));
    }
    void ShowValue(int ARow, const std::string& Text) override {
        ValueCell(ARow).set("textContent", ToScreen(Text));
    }
    void SelectRow(int ARow) override {
        if (FCurrent > 0) {
            ValueCell(FCurrent)["classList"].call<void>("remove", val("current"));
            ValueCell(FCurrent).call<void>("setAttribute", val("aria-selected"), val("false"));
        }
        FCurrent = ARow;
        val Cell = ValueCell(ARow);
        Cell["classList"].call<void>("add", val("current"));
        Cell.call<void>("setAttribute", val("aria-selected"), val("true"));
        FTable.call<void>("setAttribute", val("aria-activedescendant"), Cell["id"]);
    }
    void OpenEditor(const std::string& Text) override {
        const bool HadFocus = Focused();
        const TRect R = CellRect(1, FCurrent);
        PlaceElement(FEditor, R);
        FEditor.set("value", ToScreen(Text));
        FEditor.call<void>("setAttribute", val("aria-labelledby"),
                           val(FIds + "-key" + std::to_string(FCurrent)));
        FEditor["style"].set("display", val("block"));
        FOpen = true;
        if (HadFocus)
            FEditor.call<void>("focus");
        const int End = FEditor["value"]["length"].as<int>();
        FEditor.call<void>("setSelectionRange", End, End);
    }
    std::string EditorText() const override { return FromScreen(FEditor["value"]); }
    void CloseEditor() override {
        const bool HadFocus = Contains(FEditor, Document()["activeElement"]);
        FOpen = false;
        FEditor["style"].set("display", val("none"));
        if (HadFocus)
            FTable.call<void>("focus");
    }
    TRect CellRect(int ACol, int ARow) const override {
        const val Cell =
            ARow == 0 ? FHead["children"][ACol] : FBody["children"][ARow - 1]["children"][ACol];
        return {Cell["offsetLeft"].as<int>(), Cell["offsetTop"].as<int>(),
                Cell["offsetWidth"].as<int>(), Cell["offsetHeight"].as<int>()};
    }

    bool OnEvent(int What, const val& Event) override {
        switch (What) {
        case GridKeyDown:
            return OnKey(Event);
        case GridMouseDown: {
            int Col = -1, Row = -1;
            CellAt(Event, Col, Row);
            CellPressed(ButtonOf(Event), Col, Row, Event["detail"].as<int>() >= 2);
            return false;
        }
        case GridMouseMove:
            if (Event["buttons"].as<int>() != 0) {
                int Col = -1, Row = -1;
                CellAt(Event, Col, Row);
                CellDragged(Col, Row);
            }
            return false;
        case EditorInput:
            EditorChanged();
            return false;
        case GridFocusOut: {
            const val To = Event["relatedTarget"];
            if (Contains(FElement, To))
                return false;
            const val Form = FElement["parentNode"];
            FocusLeft(Contains(Form, To));
            return false;
        }
        }
        return false;
    }

protected:
    val FocusTarget() const override { return FOpen ? FEditor : FTable; }

private:
    val ValueCell(int ARow) const { return FBody["children"][ARow - 1]["children"][1]; }

    void CellAt(const val& Event, int& Col, int& Row) const {
        val Cell = Event["target"].call<val>("closest", val("td"));
        if (Cell.isNull())
            return;
        Col = Cell["cellIndex"].as<int>();
        Row = Cell["parentNode"]["rowIndex"].as<int>();
    }

    bool OnKey(const val& Event) {
        const std::string Key = Event["key"].as<std::string>();
        const TShiftState Held = HeldOf(Event);
        struct {
            const char* Name;
            TGridKey Key;
        } static constexpr Keys[] = {
            {"Enter", TGridKey::Return},
            {"Escape", TGridKey::Escape},
            {"F2", TGridKey::F2},
            {"ArrowUp", TGridKey::Up},
            {"ArrowDown", TGridKey::Down},
            {"PageUp", TGridKey::PageUp},
            {"PageDown", TGridKey::PageDown},
        };
        for (const auto& K : Keys)
            if (Key == K.Name)
                return KeyDown(K.Key, Held);
        // A character typed on the grid itself starts the edit with that very key.
        if (!FOpen && (Held & (ssCtrl | ssAlt)) == 0 && Event["key"]["length"].as<int>() == 1)
            return Typed(FromScreen(Event["key"]));
        return false;
    }

    static inline int GGrids = 0;
    const std::string FIds; // the prefix of its cells' ids
    val FTable, FHead, FBody, FEditor;
    int FWidths[2] = {0, 0};
    int FCurrent = 0;
    bool FOpen = false;
};

// ---- the text area ----------------------------------------------------------------------

class TWebMemo final : public TWebControl<TMemoBackend> {
public:
    explicit TWebMemo(const val& Parent) : TWebControl(Parent, "textarea", "memo") {
        FElement.set("spellcheck", val(false));
        // A line longer than the text area is wide wraps at its edge wherever that falls:
        // the browser's search for a place to break a word takes time with the square of its
        // length (3 words of 1,000,000 letters took 132 s to show, now 1 s).
        FElement["style"].set("wordBreak", val("break-all"));
    }
    void SetVerticalScrollBar(bool Shown) override {
        FElement["style"].set("overflowY", val(Shown ? "scroll" : "auto"));
    }
    std::string Text() const override { return FromScreen(FElement["value"]); }
    void SetText(const std::string& Text) override {
        // Read by the page straight from the module's memory: the one copy it must make.
        const std::u16string Screen = Cp1251ToUtf16(Text);
        val::module_property("tarabarSetText")(
            FElement, reinterpret_cast<std::uintptr_t>(Screen.data()), Screen.size());
    }
    void Clear() override { FElement.set("value", val("")); }
    TTextSize Size() const override {
        const val Counted = val::module_property("tarabarTextSize")(FElement);
        // Counts below 2^53 come as numbers (64-bit integers are not embind's here).
        return {static_cast<std::uint64_t>(Counted[0].as<double>()),
                static_cast<std::uint64_t>(Counted[1].as<double>())};
    }
};

// ---- the create button ------------------------------------------------------------------

enum TButtonEvent { ButtonDown = 1, ButtonUp, ButtonDrawn };

class TWebStaticText final : public TWebControl<TStaticTextBackend> {
public:
    TWebStaticText(TStaticText& Owner, const val& Parent)
        : TWebControl(Parent, "div", "button", Owner) {
        FElement.call<void>("setAttribute", val("role"), val("button"));
        Listen(FElement, "mousedown", ButtonDown);
        Listen(val::global("document"), "mouseup", ButtonUp);
    }
    std::string Caption() const override { return FCaption; }
    void SetCaption(const std::string& Caption) override {
        FCaption = Caption;
        FElement.set("textContent", ToScreen(Caption));
    }
    // Assistive technology is not told of the sunken border: aria-pressed would make the
    // push button a toggle button to it.
    void ShowBorder(TStaticBorderStyle Style) override {
        FElement["classList"].call<void>("toggle", val("sunken"),
                                         Style == TStaticBorderStyle::sbsSunken);
        FElement["classList"].call<void>("toggle", val("single"),
                                         Style == TStaticBorderStyle::sbsSingle);
        FChanged = true;
    }
    // The page is drawn only between its events, and a press runs in one: the border that
    // the mouse-down handler changed is drawn first, and the press goes on after that frame.
    bool AwaitScreen() override {
        if (!FChanged)
            return false;
        FChanged = false;
        AfterFrame(ButtonDrawn);
        return true;
    }
    void SetBevel(bool Flat) override {
        FElement["classList"].call<void>("toggle", val("bevel"), Flat);
    }

    bool OnEvent(int What, const val& Event) override {
        if (What == ButtonDrawn) {
            ScreenShown();
            return false;
        }
        const int X = static_cast<int>(Event["offsetX"].as<double>());
        const int Y = static_cast<int>(Event["offsetY"].as<double>());
        if (What == ButtonDown) {
            FDown = true;
            MouseDown(ButtonOf(Event), HeldOf(Event), X, Y);
            return true; // it never takes the focus
        }
        if (What == ButtonUp && FDown) {
            FDown = false;
            const val Box = FElement.call<val>("getBoundingClientRect");
            const double CX = Event["clientX"].as<double>(), CY = Event["clientY"].as<double>();
            const bool Inside = CX >= Box["left"].as<double>() && CX < Box["right"].as<double>() &&
                                CY >= Box["top"].as<double>() && CY < Box["bottom"].as<double>();
            MouseUp(ButtonOf(Event), HeldOf(Event), X, Y, Inside);
        }
        return false;
    }

private:
    std::string FCaption;
    bool FDown = false;
    bool FChanged = false; // the border, since AwaitScreen was last asked
};

// ---- the status bar ---------------------------------------------------------------------

class TWebStatusBar final : public TWebControl<TStatusBarBackend> {
public:
    explicit TWebStatusBar(const val& Parent) : TWebControl(Parent, "div", "status") {
        FElement.call<void>("setAttribute", val("role"), val("status"));
    }
    void AddPanel(int Width) override {
        NewElement("span", FElement, "panel")["style"].set("width", val(Px(Width)));
    }
    std::string PanelText(int) const override { return {}; }
};

enum TFormEvent { FormKeyDown = 1, FormMouseDown };

} // namespace

// ---- the form ---------------------------------------------------------------------------

TWebForm::TWebForm(TForm& Form) : TFormBackend(Form) {
    const val Page = Document().call<val>("getElementById", val("tarabar"));
    FRoot = NewElement("div", Page.isNull() ? val(Document()["body"]) : Page, "form");
    FRoot["style"].set("display", val("none"));
    Listen(Document(), "keydown", FormKeyDown);
    Listen(FRoot, "mousedown", FormMouseDown);
}

TWebForm::~TWebForm() {
    FRoot.call<void>("remove");
}

void TWebForm::Built() {
    const TFormDesign& D = Design();
    FFrameWidth = D.Width - D.ClientWidth;
    FFrameHeight = D.Height - D.ClientHeight;
    FLeft = D.Left;
    FTop = D.Top;
    FClientWidth = D.ClientWidth;
    FClientHeight = D.ClientHeight;
    FRoot["style"].set("fontFamily", val("'MS Sans Serif', 'Liberation Sans', Arial, sans-serif"));
    FRoot["style"].set("fontSize", val(Px(D.FontHeight)));
    SetCaption(Utf8ToCp1251(D.Caption));
    Place();
}

void TWebForm::Place() {
    FRoot["style"].set("width", val(Px(FClientWidth)));
    FRoot["style"].set("height", val(Px(FClientHeight)));
    PlaceControls(FClientWidth, FClientHeight, 96);
}

void TWebForm::SetCaption(const std::string& Caption) {
    FCaption = Caption;
    Document().set("title", ToScreen(Caption));
}

TRect TWebForm::Outer() const {
    return {FLeft, FTop, FClientWidth + FFrameWidth, FClientHeight + FFrameHeight};
}

void TWebForm::Move(int Left, int Top) {
    FLeft = Left;
    FTop = Top;
}

void TWebForm::Resize(int Width, int Height) {
    const TFormDesign& D = Design();
    FClientWidth = std::max(Width, D.MinWidth) - FFrameWidth;
    FClientHeight = std::max(Height, D.MinHeight) - FFrameHeight;
    Place();
}

void TWebForm::Show(bool) {
    FRoot["style"].set("display", val("block"));
    FVisible = true;
}

void TWebForm::Close() {
    FRoot["style"].set("display", val("none"));
    FVisible = false;
    Closed();
}

void TWebForm::AddKey(const TKeyChord& Key, std::size_t Index) {
    // F5 stays the browser's: it reloads the page.
    if (Key.Kind == TKeyChord::TKind::Function && Key.Number == 5 && Key.Held == 0)
        return;
    FKeys.emplace_back(Key, Index);
}

bool TWebForm::OnEvent(int What, const val& Event) {
    // A button pressed on what takes no focus (the status bar, the form itself) leaves the
    // focus where it is, as in a window, instead of taking it from the grid.
    if (What == FormMouseDown)
        return Event["target"].call<val>("closest", val("table, textarea, input")).isNull();
    if (What != FormKeyDown || !FVisible || DialogOpen())
        return false;
    const std::string Key = Event["key"].as<std::string>();
    const TShiftState Held = HeldOf(Event);
    // Tab is the form's while the focus is in it; elsewhere on the page, the page's own.
    if (Key == "Tab")
        return Contains(FRoot, Document()["activeElement"]) && TabPressed((Held & ssShift) != 0);
    for (const auto& [Chord, Index] : FKeys) {
        if (Chord.Held != Held)
            continue;
        const bool Match = (Chord.Kind == TKeyChord::TKind::Return && Key == "Enter") ||
                           (Chord.Kind == TKeyChord::TKind::Function &&
                            Key == "F" + std::to_string(Chord.Number)) ||
                           (Chord.Kind == TKeyChord::TKind::Character && Key.size() == 1 &&
                            (Key[0] == Chord.Character || Key[0] == Chord.Character - 'A' + 'a'));
        if (Match) {
            KeyPressed(Index, Event["repeat"].as<bool>());
            return true;
        }
    }
    return false;
}

std::unique_ptr<TValueListEditorBackend> TWebForm::MakeValueListEditor(TValueListEditor& Owner) {
    return std::make_unique<TWebGrid>(Owner, FRoot);
}
std::unique_ptr<TMemoBackend> TWebForm::MakeMemo(TMemo&) {
    return std::make_unique<TWebMemo>(FRoot);
}
std::unique_ptr<TStaticTextBackend> TWebForm::MakeStaticText(TStaticText& Owner) {
    return std::make_unique<TWebStaticText>(Owner, FRoot);
}
std::unique_ptr<TStatusBarBackend> TWebForm::MakeStatusBar(TStatusBar&) {
    return std::make_unique<TWebStatusBar>(FRoot);
}

} // namespace platform::web

namespace platform {

// Measured in headless Chromium (bench/web/MemoCost.cjs) as what the renderer's resident
// memory kept, and its peak beyond that, for 100,000 words of 2 and of 8 letters, 10,000 of
// 100, 1,000 of 1,000, 20 of 100,000 and 3 of 1,000,000. The browser lays out every line, not
// only those in view, and keeps that layout: a line costs far more than its letters. The peak
// is about that much again while the text is laid out. V8's longest string.
const TTextAreaCost& MemoCost() {
    static const TTextAreaCost Figures{
        .HeldPerLetter = 40,
        .HeldPerLine = 1400,
        .FillPerCharacter = 25,
        .FillPerLine = 1600,
        .LayoutPerLetter = 0, // in what it keeps
        .LaidOutLines = 0,
        .MaxCharacters = (std::uint64_t{1} << 29) - 24,
        .LineBreakCharacters = 1,
    };
    return Figures;
}

} // namespace platform
