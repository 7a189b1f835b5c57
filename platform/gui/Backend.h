// The toolkit's side of the window layer: what a backend (Qt, the Win32 API) does for the
// classes of Application.h, Forms.h and Controls.h. Those hold what both backends share
// (the dispatcher, the two-phase forms, the design read and laid out, the grid's
// validation, the button's press); a backend makes and shows the windows and reports the
// user's input back to them through the protected helpers below. Each backend fills these
// interfaces from a folder of its own, and the build links exactly one. Nothing outside
// the window layer includes this header.
//
// Texts are code page 1251; positions and sizes are pixels of the screen.
#pragma once

#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"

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

class TValueListEditorBackend;
class TMemoBackend;
class TStaticTextBackend;
class TStatusBarBackend;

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

    // Shows the window, centred on the screen when Centre, and activates it; FirstFocus
    // (may be nullptr) gets the focus.
    virtual void Show(bool Centre, TControl* FirstFocus) = 0;
    virtual bool Visible() const = 0;
    virtual void Close() = 0;

    // Key presses Control (TControl::Press) while the form is the active window.
    virtual void AddKey(const TKeyChord& Key, TControl& Control) = 0;
    // Tab moves through Order (the controls that take the focus, first to last).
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

    TForm& Form() const { return FForm; }
    // The client area has this size now, at Dpi dots per inch: the controls are placed.
    void PlaceControls(int ClientWidth, int ClientHeight, int Dpi) {
        FForm.PlaceControls(ClientWidth, ClientHeight, Dpi);
    }
    // The user closed the window (or Close() did): the main form's close ends the loop.
    static void Closed(TForm& Form);

private:
    TForm& FForm;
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

protected:
    // The user's session ends (see TApplication::SetSessionEndSteps): the forms are
    // destroyed and the program's last steps run; the process must end with the result.
    static int EndSession(TApplication& Application) { return Application.EndSession(); }
};

// Starts the toolkit for the application object (see its constructor).
std::unique_ptr<TApplicationBackend> StartToolkit(int& Argc, char** Argv,
                                                  TNoDisplayHandler OnNoDisplay);

// The system's own modal box for MessageBox (see MessageBox.h).
int SystemMessageBox(const std::string& Text, const std::string& Caption, unsigned Type);

class TControlBackend {
public:
    virtual ~TControlBackend() = default;

    virtual TRect BoundsRect() const = 0;
    virtual void SetBoundsRect(const TRect& Bounds) = 0;
    virtual void SetAccessibleName(const std::string& Name) = 0;
    // A single flat line instead of a 3-D border; false when the control has no border.
    virtual bool SetFlat() = 0;
    // False: the control never takes the focus (by Tab, by a click or otherwise).
    virtual void SetFocusable(bool Focusable) = 0;
    virtual bool CanFocus() const = 0;
    virtual bool Focused() const = 0;
    virtual void SetFocus() = 0;
};

// The grid's rows and cells as the toolkit shows them; the neutral side keeps whether the
// current cell was typed into and asks for validation.
class TValueListEditorBackend : public TControlBackend {
public:
    virtual void SetTitle(int ACol, const std::string& Title) = 0;
    virtual std::string Title(int ACol) const = 0;
    virtual void SetColWidth(int ACol, int Width) = 0;
    virtual int ColWidth(int ACol) const = 0;
    // Adds a row at the end; the first one added becomes the current row.
    virtual void AddRow(const std::string& Key, const std::string& Value) = 0;
    // Without the title row.
    virtual int DataRowCount() const = 0;
    // The cell's text without the editor's (ARow from 1).
    virtual std::string StoredText(int ACol, int ARow) const = 0;
    virtual void SetStoredText(int ACol, int ARow, const std::string& Text) = 0;
    virtual bool Editing() const = 0;
    virtual std::string EditorText() const = 0;
    virtual void SetEditorText(const std::string& Text) = 0;
    // The current row, from 1.
    virtual int CurrentRow() const = 0;
    virtual TRect CellRect(int ACol, int ARow) const = 0;

protected:
    explicit TValueListEditorBackend(TValueListEditor& Owner) : FOwner(Owner) {}

    TValueListEditor& Owner() const { return FOwner; }
    bool Modified() const { return FOwner.FModified; }
    bool Validating() const { return FOwner.FValidating; }
    // A key typed into the current cell's editor changed its text.
    void NoteTyped() { FOwner.NoteTyped(); }
    // The user leaves the current cell or presses Return: true when it may be left.
    bool ValidateEdit() { return FOwner.ValidateEdit(); }
    // Escape: the current cell gets back its text before the typing (the editor stays for
    // the backend to close).
    void Revert() { FOwner.Revert(); }

private:
    TValueListEditor& FOwner;
};

class TMemoBackend : public TControlBackend {
public:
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
    // Shows the border at once (a handler that runs long follows) and tells assistive
    // technology whether the button now looks pressed.
    virtual void ShowBorder(TStaticBorderStyle Style) = 0;
    // The flat line around the control (bkFlat) or none (bkNone).
    virtual void SetBevel(bool Flat) = 0;

protected:
    explicit TStaticTextBackend(TStaticText& Owner) : FOwner(Owner) {}

    TStaticText& Owner() const { return FOwner; }
    // Every mouse button that goes down or comes up over the control; Inside: the point
    // where it came up lies within the control (it may have been dragged out).
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
        FOwner.MouseDown(Button, Shift, X, Y);
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y, bool Inside) {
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
