// The toolkit's side of the window layer: what a backend (Qt, the Win32 API, a test's fake)
// does for the classes of Application.h, Forms.h, Controls.h and ValueListEditor.h. Those
// hold every rule of the window (the dispatcher, the two-phase forms, the design read and
// laid out, Tab and the window-wide keys, the grid's keys, clicks, focus and validation,
// the button's press). A backend decides nothing: it makes and shows the windows, offers
// the primitives below, and reports the user's input as neutral events through the
// protected helpers of its base classes, in the manner of a platform plugin of a toolkit.
// It reads none of the neutral objects' private state.
//
// Each backend fills these interfaces from a folder of its own and is a target of its own
// (platform_gui_qt, platform_gui_win32), linked by a program like a static plugin: a
// program links exactly one. Nothing outside the window layer includes this header.
//
// Construction: a neutral object makes its backend in its constructor (TForm through
// TApplicationBackend::MakeForm, a control through TFormBackend::Make...), so the backend
// may keep its owner but must not call it yet.
//
// Teardown: a neutral control is destroyed before its backend (the derived control's own
// part first, then TControl deletes the backend), a form's controls before the form's
// backend, every form before the application's backend. From the moment its owner's
// destruction began, a backend's reports are dropped here, unseen. A backend's destructor
// must first cut every road by which the toolkit could still call into the backend itself
// (event filters, signal connections, window procedures and their user data, subclasses,
// an editor it owns), since the toolkit's own objects under it are destroyed after its
// members, and their destruction sends events (focus, hide, destroy).
//
// Texts are code page 1251; positions and sizes are pixels of the screen.
#pragma once

#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ValueListEditor.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A window-wide key of a design (TFormKey), read.
struct TKeyChord {
    enum class TKind { Function, Return, Character };
    TShiftState Held = 0; // ssShift, ssAlt and ssCtrl only
    TKind Kind = TKind::Function;
    int Number = 0;     // Function: 1 to 12
    char Character = 0; // Character: 'A' to 'Z' or '0' to '9'
};

// A size of the design (pixels at 96 dots per inch) at Dpi, rounded to the nearest pixel.
int Scaled(int Pixels, int Dpi);

class TControlBackend;
class TFormBackend;
class TApplicationBackend;
class TValueListEditorBackend;
class TMemoBackend;
class TStaticTextBackend;
class TStatusBarBackend;

// The toolkit's side of a neutral object, for the window layer's own sources.
struct TBackendAccess {
    static TControlBackend& Of(const TControl& Control) { return *Control.FBackend; }
    static TFormBackend& Of(const TForm& Form) { return *Form.FBackend; }
    static TApplicationBackend& Of(const TApplication& Application) {
        return *Application.FBackend;
    }
};
inline TControlBackend& BackendOf(const TControl& Control) {
    return TBackendAccess::Of(Control);
}
inline TFormBackend& BackendOf(const TForm& Form) {
    return TBackendAccess::Of(Form);
}
inline TApplicationBackend& BackendOf(const TApplication& Application) {
    return TBackendAccess::Of(Application);
}

class TFormBackend {
public:
    virtual ~TFormBackend() = default;

    // The controls are all made: the window takes its minimum size, its designed size and
    // position, and lays them out.
    virtual void Built() = 0;

    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& Caption) = 0;
    // The outer frame (see Forms.h).
    virtual TRect Outer() const = 0;
    virtual void Move(int Left, int Top) = 0;
    // Width and height are limited by the minimum size.
    virtual void Resize(int Width, int Height) = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;

    // Shows the window, centred on the screen when Centre, and activates it.
    virtual void Show(bool Centre) = 0;
    virtual bool Visible() const = 0;
    virtual void Close() = 0;

    // Reports Key as KeyPressed(Index, ...) while the form is the active window and no
    // message box is up; the focus does not move, and the focused control does not get
    // the key. The keyboard's repeats of a held key may be dropped by the toolkit or
    // reported as repeats.
    virtual void AddKey(const TKeyChord& Key, std::size_t Index) = 0;
    // False where the form is a part of a page whose own elements come before and after it
    // in the order of Tab (the browser's): Tab past the last control and Shift+Tab before
    // the first are then the page's (TabPressed answers false), instead of going round.
    virtual bool TabGoesRound() const { return true; }
    // The toolkit's own order of the controls that take the focus, first to last (for
    // what it does itself, such as the focus of a window activated afresh). Tab and
    // Shift+Tab are reported (TabPressed), not followed through this order.
    virtual void SetTabOrder(const std::vector<TControl*>& Order) = 0;

    // The control's side, made while the neutral control is constructed: it may keep its
    // owner but not call it yet.
    virtual std::unique_ptr<TValueListEditorBackend>
    MakeValueListEditor(TValueListEditor& Owner) = 0;
    virtual std::unique_ptr<TMemoBackend> MakeMemo(TMemo& Owner) = 0;
    virtual std::unique_ptr<TStaticTextBackend> MakeStaticText(TStaticText& Owner) = 0;
    virtual std::unique_ptr<TStatusBarBackend> MakeStatusBar(TStatusBar& Owner) = 0;

protected:
    explicit TFormBackend(TForm& Form) : FForm(Form) {}

    // The design, for making the window.
    const TFormDesign& Design() const { return FForm.Design(); }

    // What happens to the window, reported as it happens:
    // The client area has this size now, at Dpi dots per inch: the controls are placed.
    void PlaceControls(int ClientWidth, int ClientHeight, int Dpi);
    // The user closed the window (or Close() did): the main form's close ends the loop.
    void Closed();
    // The window-wide key of AddKey's Index went down; Repeat: the keyboard's repeat of a
    // key held down.
    void KeyPressed(std::size_t Index, bool Repeat);
    // Tab (Shift+Tab: Backward) was pressed wherever the focus is in the form; false when
    // no control takes the focus, and the toolkit's own handling may follow.
    bool TabPressed(bool Backward);

private:
    friend class TForm;

    TForm& FForm;
    bool FFormAlive = true;
};

class TApplicationBackend {
public:
    virtual ~TApplicationBackend() = default;

    virtual void SetTitle(const std::string& Title) = 0;
    // Runs the message loop until Quit().
    virtual void Run() = 0;
    virtual void Quit() = 0;
    virtual void ProcessMessages() = 0;
    // The toolkit's side of a form being built from Form.Design().
    virtual std::unique_ptr<TFormBackend> MakeForm(TForm& Form) = 0;
    // True where the loop is the system's own and goes on after Run() returned at once (the
    // browser's): see TApplication::LoopGoesOn.
    virtual bool LoopOutlivesRun() const { return false; }

protected:
    // The user's session ends (see TApplication::SetSessionEndSteps): the forms are
    // destroyed and the program's last steps run; the process must end with the result.
    static int EndSession(TApplication& Application) { return Application.EndSession(); }
    // The program's state is to be stored now (see TApplication::SetCheckpointSteps).
    static void Checkpoint(TApplication& Application) { Application.Checkpoint(); }
};

// Starts the toolkit for the application object (see its constructor).
std::unique_ptr<TApplicationBackend> StartToolkit(int& Argc, char** Argv,
                                                  TNoDisplayHandler OnNoDisplay);

// The system's own modal box for ShowMessageBox (see MessageBox.h).
int SystemMessageBox(const std::string& Text, const std::string& Caption, unsigned Type);

class TControlBackend {
public:
    virtual ~TControlBackend() = default;

    virtual TRect BoundsRect() const = 0;
    virtual void SetBoundsRect(const TRect& Bounds) = 0;
    virtual void SetAccessibleName(const std::string& Name) = 0;
    // A single flat line instead of a 3-D border; false when the control has no border.
    virtual bool SetFlat() = 0;
    // False: the control never takes the focus (by a click or otherwise).
    virtual void SetFocusable(bool Focusable) = 0;
    virtual bool CanFocus() const = 0;
    // Whether the control or a part of it (the grid's editor) has the focus.
    virtual bool Focused() const = 0;
    virtual void SetFocus() = 0;

protected:
    // Whether the neutral control still takes reports (see the teardown rule above).
    bool OwnerAlive() const { return FOwnerAlive; }

private:
    friend class TControl;

    bool FOwnerAlive = true;
};

// The grid in the toolkit: it shows the titles, the rows, the current value cell and an
// editor over it, and reports what the user does; every rule is TValueListEditor's. The
// toolkit's own ways of a grid (moving the current cell, opening or closing an editor,
// taking an editor's text into a cell, selecting by a drag) must stay off: only the
// primitives below change what it shows.
class TValueListEditorBackend : public TControlBackend {
public:
    virtual void SetTitle(int ACol, const std::string& Title) = 0;
    virtual void SetColWidth(int ACol, int Width) = 0;
    virtual int ColWidth(int ACol) const = 0;
    // Adds a row at the end.
    virtual void AddRow(const std::string& Key, const std::string& Value) = 0;
    // The value cell of ARow (from 1) shows Text from now on.
    virtual void ShowValue(int ARow, const std::string& Text) = 0;
    // The value cell of ARow becomes the current one, shown selected.
    virtual void SelectRow(int ARow) = 0;
    // Opens the editor over the current value cell with Text, the caret after its end.
    // While it is open, the editor is where the grid's focus and keys go: it takes the
    // focus when the grid has it or gets it. Changes to its text are reported only when
    // the user makes them.
    virtual void OpenEditor(const std::string& Text) = 0;
    virtual std::string EditorText() const = 0;
    // Closes the editor (its text goes with it); the focus it had stays in the grid.
    virtual void CloseEditor() = 0;
    virtual TRect CellRect(int ACol, int ARow) const = 0;

protected:
    explicit TValueListEditorBackend(TValueListEditor& Owner) : FOwner(Owner) {}

    // What the user does, reported as it happens:
    // A key went down on the grid or on its editor, with the modifiers Held (ssShift,
    // ssCtrl, ssAlt); true when the grid took it, and the toolkit's own handling of the
    // key must not follow.
    bool KeyDown(TGridKey Key, TShiftState Held) {
        return OwnerAlive() && FOwner.KeyDown(Key, Held);
    }
    // Characters typed on the grid while no editor is open: the system's character input,
    // which keys held with Ctrl or Alt do not give. False when they type nothing (control
    // characters), and the toolkit's own handling of the key may follow.
    bool Typed(const std::string& Text) { return OwnerAlive() && FOwner.Typed(Text); }
    // Button went down on the cell ACol, ARow (-1 for a place that is no cell), the second
    // time within the double-click time when Double.
    void CellPressed(TMouseButton Button, int ACol, int ARow, bool Double) {
        if (OwnerAlive())
            FOwner.CellPressed(Button, ACol, ARow, Double);
    }
    // The mouse moved over the cell ACol, ARow with a button held.
    void CellDragged(int ACol, int ARow) {
        if (OwnerAlive())
            FOwner.CellDragged(ACol, ARow);
    }
    // The user changed the editor's text.
    void EditorChanged() {
        if (OwnerAlive())
            FOwner.EditorChanged();
    }
    // The focus went from the grid (or its editor) to another control of the same form
    // (ToSameForm), or elsewhere: another window, another program, none.
    void FocusLeft(bool ToSameForm) {
        if (OwnerAlive())
            FOwner.FocusLeft(ToSameForm);
    }

private:
    TValueListEditor& FOwner;
};

class TMemoBackend : public TControlBackend {
public:
    // Tab and Shift+Tab in the text area are reported to its form (TFormBackend::TabPressed),
    // never typed.
    virtual void SetVerticalScrollBar(bool Shown) = 0;
    // Lines end in "\n".
    virtual std::string Text() const = 0;
    // In one step; afterwards the cursor and the view are at the start and nothing can be
    // undone.
    virtual void SetText(const std::string& Text) = 0;
    virtual void Clear() = 0;
    // Without copying the text.
    virtual TTextSize Size() const = 0;
};

// What the backend's text area costs in memory and holds at most (TMemo::Cost).
const TTextAreaCost& MemoCost();

class TStaticTextBackend : public TControlBackend {
public:
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& Caption) = 0;
    // Shows the border at once (a handler that runs long follows) and, where a push button
    // has a pressed state for it, tells assistive technology whether it now looks pressed.
    virtual void ShowBorder(TStaticBorderStyle Style) = 0;
    // The flat line around the control (bkFlat) or none (bkNone).
    virtual void SetBevel(bool Flat) = 0;
    // Asked after each mouse-down handler (which sinks the border): false when what it
    // showed is on the screen already (ShowBorder drew it at once, as Qt and Win32 do);
    // true when it will be only once the toolkit has drawn its next frame (the browser,
    // which draws between its events), which the backend reports then (ScreenShown): the
    // click and whatever follows wait for it.
    virtual bool AwaitScreen() { return false; }

protected:
    explicit TStaticTextBackend(TStaticText& Owner) : FOwner(Owner) {}

    // The frame that AwaitScreen() waited for has been drawn.
    void ScreenShown() {
        if (OwnerAlive())
            FOwner.ScreenShown();
    }

    // The neutral control, for what assistive technology reads of it (its caption, its
    // border, its keys) and asks of it (a press).
    TStaticText& Owner() const { return FOwner; }
    // Every mouse button that goes down or comes up over the control; Inside: the point
    // where it came up lies within the control (it may have been dragged out).
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
        if (OwnerAlive())
            FOwner.MouseDown(Button, Shift, X, Y);
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y, bool Inside) {
        if (OwnerAlive())
            FOwner.MouseUp(Button, Shift, X, Y, Inside);
    }

private:
    TStaticText& FOwner;
};

class TStatusBarBackend : public TControlBackend {
public:
    virtual void AddPanel(int Width) = 0;
    virtual std::string PanelText(int Index) const = 0;
};

} // namespace platform
