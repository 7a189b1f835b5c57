// The controls a design can hold. Texts are code page 1251; events run through the
// application's error display (Dispatch).
//
// Design properties (TControlDesign::Properties, values in UTF-8):
//   every control   AccessibleName what assistive technology (a screen reader) calls it
//                    Flat           "True": a single flat line instead of a 3-D border
//   TValueListEditor TitleCaptions  the two column titles, separated by "\n"
//                    ColWidths      "<key> <value>" in pixels
//                    Strings        "name=value" lines, separated by "\n"
//   TMemo            ScrollBars     "ssNone" or "ssVertical"
//   TStaticText      Caption        the text
//                    BorderStyle    "sbsNone", "sbsSingle" or "sbsSunken"
//                    BevelKind      "bkNone" or "bkFlat" (a flat line around it)
//   TStatusBar       Panels         the panel widths, separated by " "
//                    Align          "alBottom": along the bottom edge of the form
// An unknown property or value throws std::logic_error while the form is built.
#pragma once

#include "platform/gui/Classes.h"
#include "platform/gui/TextAreaCost.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class TForm;
class TControlBackend;
class TValueListEditorBackend;
class TMemoBackend;
class TStaticTextBackend;
class TStatusBarBackend;

// What the form needs of each control while building and binding it.
class TControl : public TComponent {
public:
    ~TControl() override;

    // Throws std::logic_error for an unknown property or value.
    virtual void SetProperty(const std::string& Name, const std::string& Value);
    // Binds Event to Handler; false when the control has no such event or Handler has
    // another type.
    virtual bool BindEvent(const std::string& Event, const TMethod& Handler);

    // Whether Press() can press the control (a window-wide key may name only such a one).
    virtual bool Pressable() const { return false; }
    // A press by a key of the form or by assistive technology; the focus does not move.
    // False when nothing was pressed.
    virtual bool Press() { return false; }
    // The window-wide keys that press the control (TFormDesign::Keys), as the design
    // spells them; the form adds them while it is built.
    const std::vector<std::string>& PressKeys() const { return FPressKeys; }
    void AddPressKey(const std::string& Key) { FPressKeys.push_back(Key); }

    // Where the control is in the form's client area now.
    TRect BoundsRect() const;
    // Whether the control can take the input focus at all, and whether it (or a part of
    // it, such as the grid's editor) has it.
    bool CanFocus() const;
    bool Focused() const;
    // Gives the control the focus, as Tab would.
    void SetFocus();

    // The toolkit's side of the control, for the window layer's own code.
    TControlBackend& Backend() const { return *FBackend; }

protected:
    TControl(const std::string& Name, std::unique_ptr<TControlBackend> Backend);

    [[noreturn]] void BadProperty(const std::string& Name, const std::string& Value) const;

private:
    std::unique_ptr<TControlBackend> FBackend;
    std::vector<std::string> FPressKeys;
};

// Two columns, key and value, under a title row. ARow counts the title row as 0, so the
// first key is row 1; ACol is 0 for keys, 1 for values. Keys are fixed: they can be
// neither edited nor selected, and rows are neither added nor deleted by the user.
//
// OnValidate runs when the user leaves a value cell whose text was edited (typed into):
// by selecting another cell, or by moving the focus to another control of the form. An
// unedited cell is not validated. When the handler raises, its error is shown and the
// leaving is undone: the selection stays (or the focus comes back to the grid), the cell
// keeps the typed text and still counts as edited. When it returns, the cell counts as
// unedited.
//
// Keys and the mouse, in the grid:
//   - A click, the arrow keys, Page Up and Page Down select a value cell (the current
//     cell), leaving the previous one as above. A click on the current cell opens no
//     editor.
//   - A key that types a character, pressed on the current cell while no editor is open,
//     opens the editor with that character in place of the text; the keys that follow go
//     to the editor. No key is lost, however soon after a click or a move it comes.
//   - F2 or a double-click opens the editor keeping the text, the caret after its end.
//   - Return (or the keypad's Enter) validates the current cell as leaving it would: when
//     the handler returns, the editor closes and the cell keeps the text; when it raises,
//     the editor stays open with the typed text. An unedited cell just closes its editor.
//     Return and Escape act on an edited cell whose editor a refused leave closed, too.
//   - Escape gives the current cell back the text it had before the typing began (the
//     text last validated, or the design's) and closes the editor: the cell counts as
//     unedited.
//   - Tab and Shift+Tab leave the grid for the next or the previous control.
//   - A key held with Ctrl or Alt types nothing (such keys are the form's, see
//     TFormDesign::Keys).
class TValueListEditor : public TControl {
public:
    TValueListEditor(const std::string& Name, TForm& Form);

    void SetProperty(const std::string& Name, const std::string& Value) override;
    bool BindEvent(const std::string& Event, const TMethod& Handler) override;

    TValidateEvent OnValidate;

    int RowCount() const; // with the title row
    // The text shown in the cell, the one being typed included; "" outside the grid.
    std::string Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::string& Text);
    // The current cell (always a value cell).
    int Row() const;
    int Col() const { return 1; }
    // Whether the current cell's text was typed into since it was last validated.
    bool Modified() const { return FModified; }
    // Whether an editor is open on the current cell.
    bool Editing() const;
    // The width of column ACol in pixels.
    int ColWidths(int ACol) const;
    // Where the cell is inside the grid ({} outside the grid).
    TRect CellRect(int ACol, int ARow) const;

    // Validates the current cell if it was edited; true when it may be left.
    bool ValidateEdit();

private:
    friend class TValueListEditorBackend;

    TValueListEditorBackend& Grid() const;
    // The first key typed into the current cell since it was last clean.
    void NoteTyped();
    // Escape: the current cell gets its clean text back and counts as unedited.
    void Revert();

    std::string FCleanText; // the current cell's text before the typing began
    bool FModified = false;
    bool FValidating = false;
};

// A text area the user may edit. Tab and Shift+Tab leave it for the next or the previous
// control, as they leave the grid: no tab character is typed into it. A line longer than
// the text area is wide wraps at its edge wherever that falls (Qt), or runs on past it with
// the view following the caret (Windows): the toolkits' wrapping at word boundaries takes
// time with the square of a line's length.
class TMemo : public TControl {
public:
    TMemo(const std::string& Name, TForm& Form);

    void SetProperty(const std::string& Name, const std::string& Value) override;

    void Clear();
    // The whole text, lines ending in "\n" as they were set.
    std::string Text() const;
    // Replaces the whole text in one step: converted once into one buffer and handed over
    // once. Afterwards the cursor and the view are at the start and nothing can be undone.
    void SetText(const std::string& Text);
    // The letters and lines the text area holds, without copying its text.
    TTextSize Size() const;
    // What this text area costs in memory and holds at most, as measured on this toolkit.
    static const TTextAreaCost& Cost();
    // Lines of the text; a final line break opens no further line.
    int LineCount() const;
    std::string Line(int Index) const;

private:
    TMemoBackend& Edit() const;
};

enum class TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

// A text that serves as a button: it never takes the focus. OnClick runs when the left
// button went down and comes up over the control, before OnMouseUp.
//
// Press() is a click without the mouse (a key of the form, the press action of assistive
// technology): OnMouseDown with the left button at the control's middle, OnClick, then
// OnMouseUp, each through the error display, so the control looks pressed for the time of
// the press when the handlers make it so. A press asked for while one runs (from a message
// box of its handlers) is refused.
//
// To assistive technology it is a push button named by its caption, whose press action
// presses it (soon after the request, from the message loop) and whose key bindings are
// its PressKeys(); it shows as pressed while its border is sunken.
class TStaticText : public TControl {
public:
    TStaticText(const std::string& Name, TForm& Form);

    void SetProperty(const std::string& Name, const std::string& Value) override;
    bool BindEvent(const std::string& Event, const TMethod& Handler) override;
    bool Pressable() const override { return true; }
    bool Press() override;

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

    std::string Caption() const;
    void SetCaption(const std::string& Caption);
    TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TStaticBorderStyle Style);

private:
    friend class TStaticTextBackend;

    TStaticTextBackend& Text() const;
    // A mouse button went down or came up over the control (Inside: within its bounds).
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y, bool Inside);

    TStaticBorderStyle FBorderStyle = TStaticBorderStyle::sbsNone;
    bool FLeftDown = false;
    bool FPressing = false;
};

class TStatusBar : public TControl {
public:
    TStatusBar(const std::string& Name, TForm& Form);

    void SetProperty(const std::string& Name, const std::string& Value) override;

    int PanelCount() const { return static_cast<int>(FPanelWidths.size()); }
    int PanelWidth(int Index) const;
    std::string PanelText(int Index) const;
    bool AlignedBottom() const { return FAlignBottom; }

private:
    TStatusBarBackend& Bar() const;

    std::vector<int> FPanelWidths;
    bool FAlignBottom = false;
};

} // namespace platform
