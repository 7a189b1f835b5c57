// A backend of the window layer made of plain objects, for tests of the neutral side in
// the process: no toolkit, no display. It keeps what the primitives were told to show (the
// grid's cells, its selected row and editor, the focus, the captions) and lets the test
// report the user's input as the real backends do, as neutral events. Linked instead of
// a real backend (it fills platform/gui/Backend.h), exactly one per test program.
#pragma once

#include "platform/gui/Backend.h"

#include <string>
#include <vector>

namespace fake {

using platform::TGridKey;
using platform::TMouseButton;
using platform::TShiftState;

class TFakeForm;
class TFakeGrid;

// Where the focus is: a control of a form (the grid's editor counts as the grid, see
// TFakeGrid::EditorHasFocus), another window of the program or of another one, or nowhere.
struct TFocus {
    platform::TControlBackend* Control = nullptr;
    TFakeForm* Form = nullptr;
    bool Elsewhere = false;
};

// The one fake toolkit of the process, while an application object lives.
class TFakeToolkit {
public:
    static TFakeToolkit& Instance();

    const TFocus& Focus() const { return FFocus; }
    // The focus moves to Control of Form (nullptr: to another window); the control that
    // loses it reports as the real toolkits do.
    void MoveFocus(platform::TControlBackend* Control, TFakeForm* Form);
    // Another window (a message box, another program) takes the focus a while and gives it
    // back to where it was.
    void TakeTheFocusAWhile();

    std::vector<TFakeForm*> Forms;

private:
    TFocus FFocus;
};

class TFakeForm final : public platform::TFormBackend {
public:
    explicit TFakeForm(platform::TForm& Form);
    ~TFakeForm() override;

    void Built() override;
    std::string Caption() const override { return FCaption; }
    void SetCaption(const std::string& Caption) override { FCaption = Caption; }
    platform::TRect Outer() const override { return FOuter; }
    void Move(int Left, int Top) override;
    void Resize(int Width, int Height) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void Show(bool Centre) override;
    bool Visible() const override { return FVisible; }
    void Close() override;
    void AddKey(const platform::TKeyChord& Key, std::size_t Index) override;
    bool TabGoesRound() const override { return GoesRound; }
    void SetTabOrder(const std::vector<platform::TControl*>& Order) override;
    std::unique_ptr<platform::TValueListEditorBackend>
    MakeValueListEditor(platform::TValueListEditor& Owner) override;
    std::unique_ptr<platform::TMemoBackend> MakeMemo(platform::TMemo& Owner) override;
    std::unique_ptr<platform::TStaticTextBackend>
    MakeStaticText(platform::TStaticText& Owner) override;
    std::unique_ptr<platform::TStatusBarBackend>
    MakeStatusBar(platform::TStatusBar& Owner) override;

    // The user's input to the form: a window-wide key (the design's Index), Tab.
    void FormKey(std::size_t Index, bool Repeat) { KeyPressed(Index, Repeat); }
    bool Tab(bool Backward) { return TabPressed(Backward); }

    std::size_t KeyCount() const { return FKeys; }
    // False: the form is a part of a page (see TFormBackend::TabGoesRound).
    bool GoesRound = true;
    const std::vector<platform::TControl*>& TabOrder() const { return FTabOrder; }

private:
    std::string FCaption;
    platform::TRect FOuter;
    bool FVisible = false;
    std::size_t FKeys = 0;
    std::vector<platform::TControl*> FTabOrder;
};

// What every fake control does alike: bounds, name, the focus.
template <class TSide> class TFakeControl : public TSide {
public:
    template <class... TOwner>
    explicit TFakeControl(TFakeForm& Form, TOwner&... Owner) : TSide(Owner...), FForm(Form) {}
    ~TFakeControl() override;

    platform::TRect BoundsRect() const override { return FBounds; }
    void SetBoundsRect(const platform::TRect& Bounds) override { FBounds = Bounds; }
    void SetAccessibleName(const std::string& Name) override { AccessibleName = Name; }
    bool SetFlat() override { return true; }
    void SetFocusable(bool Focusable) override { FFocusable = Focusable; }
    bool CanFocus() const override { return FFocusable; }
    bool Focused() const override { return TFakeToolkit::Instance().Focus().Control == this; }
    void SetFocus() override { TFakeToolkit::Instance().MoveFocus(this, &FForm); }

    std::string AccessibleName;

protected:
    TFakeForm& FForm;

private:
    platform::TRect FBounds;
    bool FFocusable = true;
};

class TFakeGrid final : public TFakeControl<platform::TValueListEditorBackend> {
public:
    TFakeGrid(TFakeForm& Form, platform::TValueListEditor& Owner);

    void SetTitle(int ACol, const std::string& Title) override;
    void SetColWidth(int ACol, int Width) override;
    int ColWidth(int ACol) const override;
    void AddRow(const std::string& Key, const std::string& Value) override;
    void ShowValue(int ARow, const std::string& Text) override;
    void SelectRow(int ARow) override { Selected = ARow; }
    void OpenEditor(const std::string& Text) override;
    std::string EditorText() const override { return Editor; }
    void CloseEditor() override { EditorOpen = false; }
    platform::TRect CellRect(int ACol, int ARow) const override;

    // The user's input, reported as a toolkit reports it. Key: true when the grid took it.
    bool Key(TGridKey Key, TShiftState Held = 0);
    // Characters typed: into the open editor (a change the user made), else to the grid.
    // Backspace ("\b") in the editor takes its last character. False when nothing took
    // them.
    bool Type(const std::string& Text);
    void Press(TMouseButton Button, int ACol, int ARow, bool Double = false) {
        CellPressed(Button, ACol, ARow, Double);
    }
    void Drag(int ACol, int ARow) { CellDragged(ACol, ARow); }
    // The focus leaves as the toolkit saw it go.
    void Left(bool ToSameForm) { FocusLeft(ToSameForm); }

    // What it shows.
    std::string Titles[2];
    std::vector<std::string> Keys, Values;
    int Selected = 0;
    bool EditorOpen = false;
    std::string Editor;
    int Widths[2] = {0, 0};
};

class TFakeMemo final : public TFakeControl<platform::TMemoBackend> {
public:
    using TFakeControl::TFakeControl;

    void SetVerticalScrollBar(bool) override {}
    std::string Text() const override { return Shown; }
    void SetText(const std::string& Text) override { Shown = Text; }
    void Clear() override { Shown.clear(); }
    platform::TTextSize Size() const override;

    std::string Shown;
};

class TFakeStaticText final : public TFakeControl<platform::TStaticTextBackend> {
public:
    TFakeStaticText(TFakeForm& Form, platform::TStaticText& Owner) : TFakeControl(Form, Owner) {}

    std::string Caption() const override { return Shown; }
    void SetCaption(const std::string& Caption) override { Shown = Caption; }
    void ShowBorder(platform::TStaticBorderStyle Style) override {
        Border = Style;
        FChanged = true;
    }
    void SetBevel(bool) override {}
    bool AwaitScreen() override;

    // A click of Button over the control, or one that comes up outside it.
    void Click(TMouseButton Button = TMouseButton::mbLeft, bool UpInside = true);
    // The frame that AwaitScreen waited for has been drawn.
    void FrameDrawn() {
        Awaiting = false;
        ScreenShown();
    }

    std::string Shown;
    platform::TStaticBorderStyle Border = platform::TStaticBorderStyle::sbsNone;
    // True: the toolkit draws only between its events, in frames, as the browser does.
    bool Frames = false;
    // Whether the control waits for a frame now.
    bool Awaiting = false;

private:
    bool FChanged = false; // the border, since AwaitScreen was last asked
};

class TFakeStatusBar final : public TFakeControl<platform::TStatusBarBackend> {
public:
    using TFakeControl::TFakeControl;

    void AddPanel(int) override {}
    std::string PanelText(int) const override { return {}; }
};

// The fake backend's side of a neutral control or form of the test.
TFakeForm& FakeOf(const platform::TForm& Form);
TFakeGrid& FakeOf(const platform::TValueListEditor& Grid);
TFakeMemo& FakeOf(const platform::TMemo& Memo);
TFakeStaticText& FakeOf(const platform::TStaticText& Text);

} // namespace fake
