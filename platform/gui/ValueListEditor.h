// The two-column name/value grid. Its rules (which key or click does what, when a cell is
// validated, where the focus goes) are written here once, for every backend: a backend
// shows the cells and an editor and reports what the user does (Backend.h).
#pragma once

#include "platform/gui/Controls.h"

#include <string>
#include <vector>

namespace platform {

class TValueListEditorBackend;

// The keys the grid acts on; a backend reports the keypad's Enter as Return.
enum class TGridKey { Return, Escape, F2, Up, Down, PageUp, PageDown };

// Two columns, key and value, under a title row. ARow counts the title row as 0, so the
// first key is row 1; ACol is 0 for keys, 1 for values. Keys are fixed: they can be
// neither edited nor selected, and rows are neither added nor deleted by the user.
//
// OnValidate runs when the user leaves a value cell whose text was edited (typed into):
// by selecting another cell, or by moving the focus to another control of the form. An
// unedited cell is not validated. When the handler raises, its error is shown and the
// leaving is undone: the selection stays (or the focus comes back to the grid), the cell
// keeps the typed text and still counts as edited. When it returns, the cell counts as
// unedited. Another window taking the focus (a message box, another program) leaves
// nothing: an open editor stays open with its text.
//
// Keys and the mouse, in the grid (its editor included):
//   - A click (of the left button), the arrow keys, Page Up and Page Down select a value
//     cell (the current cell), leaving the previous one as above. A click on the current
//     cell opens no editor; a click on a key or a title selects nothing; dragging with a
//     button held selects nothing either. Any button that goes down on the grid gives it
//     the focus.
//   - A key that types a character, pressed on the current cell while no editor is open,
//     opens the editor with that character in place of the text; the keys that follow go
//     to the editor. No key is lost, however soon after a click or a move it comes.
//   - F2 or a double-click (of the left button) opens the editor keeping the text, the
//     caret after its end.
//   - Return (or the keypad's Enter) validates the current cell as leaving it would: when
//     the handler returns, the editor closes and the cell keeps the text; when it raises,
//     the editor stays open with the typed text. An unedited cell just closes its editor.
//     Return and Escape act on an edited cell whose editor a refused leave closed, too.
//   - Escape gives the current cell back the text it had before the typing began (the
//     text last validated, or the design's) and closes the editor: the cell counts as
//     unedited. On a cell neither edited nor being edited it does nothing, and the key is
//     left to the form.
//   - Tab and Shift+Tab leave the grid for the next or the previous control (the form's
//     keys, see TFormDesign).
//   - A key held with Ctrl or Alt types nothing, and Return or Escape held with them is not
//     the grid's (such keys are the form's, see TFormDesign::Keys).
class TValueListEditor : public TControl {
public:
    TValueListEditor(const std::string& Name, TForm& Form);

    void SetProperty(const std::string& Name, const std::string& Value) override;
    bool BindEvent(const std::string& Event, const TMethod& Handler) override;

    TValidateEvent OnValidate;

    int RowCount() const; // with the title row
    // The text shown in the cell, the one being typed included; "" outside the grid.
    std::string Cells(int ACol, int ARow) const;
    // The current cell (always a value cell).
    int Row() const { return FRow; }
    // Whether the current cell's text was typed into since it was last validated.
    bool Modified() const { return FModified; }
    // Whether an editor is open on the current cell.
    bool Editing() const { return FEditing; }
    // The width of column ACol in pixels.
    int ColWidths(int ACol) const;
    // Where the cell is inside the grid ({} outside the grid).
    TRect CellRect(int ACol, int ARow) const;

    // Validates the current cell if it was edited; true when it may be left.
    bool ValidateEdit();

private:
    friend class TValueListEditorBackend;

    struct TRow {
        std::string Key, Value;
    };

    TValueListEditorBackend& Grid() const;

    // What the user does, as the backend reports it (see TValueListEditorBackend).
    bool KeyDown(TGridKey Key, TShiftState Held);
    bool Typed(const std::string& Text);
    void CellPressed(TMouseButton Button, int ACol, int ARow, bool Double);
    void CellDragged(int ACol, int ARow);
    void EditorChanged();
    void FocusLeft(bool ToSameForm);

    // Selects the value cell of ARow, leaving (validating) the current one.
    void MoveTo(int ARow);
    // Opens the editor on the current cell with Text; Typed: Text replaces the cell's.
    void OpenEditor(const std::string& Text, bool Typed);
    // Closes the editor; Keep: its text becomes the cell's.
    void CloseEditor(bool Keep);
    void Return();
    void Escape();
    // The first change of the current cell's text since it was last clean.
    void NoteTyped();

    std::string FTitles[2];
    std::vector<TRow> FRows;
    int FRow = 1;
    std::string FCleanText; // the current cell's text before the typing began
    bool FEditing = false;
    bool FModified = false;
    bool FValidating = false;
};

} // namespace platform
