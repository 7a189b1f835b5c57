// The grid's behaviour, for every backend: its cells live here, and what the user does
// (reported by the backend) is decided here. The backend only shows it.
#include "platform/gui/ValueListEditor.h"

#include "platform/gui/Application.h"
#include "platform/gui/Backend.h"
#include "platform/gui/DesignValues.h"
#include "platform/os/CodePage1251.h"

namespace platform {

namespace {

// A typed text that types nothing: control characters (Return, Escape, Tab, keys held
// with Ctrl) are keys, not text.
bool Typeable(const std::string& Text) {
    if (Text.empty())
        return false;
    for (const char C : Text)
        if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F)
            return false;
    return true;
}

} // namespace

TValueListEditor::TValueListEditor(const std::string& Name, TForm& Form)
    : TControl(Name, BackendOf(Form).MakeValueListEditor(*this)) {}

TValueListEditorBackend& TValueListEditor::Grid() const {
    return static_cast<TValueListEditorBackend&>(BackendOf(*this));
}

// ---- The design --------------------------------------------------------------------------

void TValueListEditor::SetProperty(const std::string& Name, const std::string& Value) {
    if (Name == "TitleCaptions") {
        const std::vector<std::string> Titles = design::Split(Value, '\n');
        for (std::size_t Col = 0; Col < Titles.size() && Col < 2; ++Col) {
            FTitles[Col] = Cp(Titles[Col]);
            Grid().SetTitle(static_cast<int>(Col), FTitles[Col]);
        }
    } else if (Name == "ColWidths") {
        const std::vector<std::string> Widths = design::Split(Value, ' ');
        for (std::size_t Col = 0; Col < Widths.size() && Col < 2; ++Col)
            Grid().SetColWidth(static_cast<int>(Col), design::WidthOf(Widths[Col]));
    } else if (Name == "Strings") {
        for (const std::string& Line : design::Split(Value, '\n')) {
            const std::size_t Equals = Line.find('=');
            if (Equals == std::string::npos)
                BadProperty(Name, Value);
            FRows.push_back({Cp(Line.substr(0, Equals)), Cp(Line.substr(Equals + 1))});
            Grid().AddRow(FRows.back().Key, FRows.back().Value);
            if (FRows.size() == 1)
                Grid().SelectRow(FRow);
        }
    } else {
        TControl::SetProperty(Name, Value);
    }
}

bool TValueListEditor::BindEvent(const std::string& Event, const TMethod& Handler) {
    return Event == "OnValidate" && design::BindAs(OnValidate, Handler);
}

// ---- What callers read -------------------------------------------------------------------

int TValueListEditor::RowCount() const {
    return static_cast<int>(FRows.size()) + 1;
}

int TValueListEditor::ColWidths(int ACol) const {
    return ACol == 0 || ACol == 1 ? Grid().ColWidth(ACol) : 0;
}

TRect TValueListEditor::CellRect(int ACol, int ARow) const {
    if (ACol < 0 || ACol > 1 || ARow < 0 || ARow >= RowCount())
        return {};
    return Grid().CellRect(ACol, ARow);
}

std::string TValueListEditor::Cells(int ACol, int ARow) const {
    if (ACol < 0 || ACol > 1 || ARow < 0 || ARow >= RowCount())
        return {};
    if (ARow == 0)
        return FTitles[ACol];
    if (ACol == 1 && ARow == FRow && FEditing)
        return Grid().EditorText();
    const TRow& Row = FRows[static_cast<std::size_t>(ARow - 1)];
    return ACol == 0 ? Row.Key : Row.Value;
}

// ---- Validation --------------------------------------------------------------------------

bool TValueListEditor::ValidateEdit() {
    if (FValidating)
        return false; // a second leave while the first one's error is still shown
    if (!FModified)
        return true;
    const int ARow = FRow;
    const std::string KeyName = Cells(0, ARow);
    const std::string KeyValue = Cells(1, ARow);
    bool Accepted = true;
    if (OnValidate) {
        FValidating = true;
        Accepted = Dispatch([&] { OnValidate(this, 1, ARow, KeyName, KeyValue); });
        FValidating = false;
    }
    if (Accepted)
        FModified = false;
    return Accepted;
}

void TValueListEditor::NoteTyped() {
    if (!FModified)
        FCleanText = FRows[static_cast<std::size_t>(FRow - 1)].Value;
    FModified = true;
}

// ---- The current cell and its editor -----------------------------------------------------

void TValueListEditor::MoveTo(int ARow) {
    if (ARow < 1 || ARow >= RowCount() || ARow == FRow)
        return;
    if (!ValidateEdit())
        return; // refused: the selection stays
    CloseEditor(true);
    FRow = ARow;
    Grid().SelectRow(FRow);
}

void TValueListEditor::OpenEditor(const std::string& Text, bool Typed) {
    if (FEditing)
        return;
    if (Typed)
        NoteTyped();
    FEditing = true;
    Grid().OpenEditor(Text);
}

void TValueListEditor::CloseEditor(bool Keep) {
    if (!FEditing)
        return;
    if (Keep) {
        std::string& Value = FRows[static_cast<std::size_t>(FRow - 1)].Value;
        Value = Grid().EditorText();
        Grid().ShowValue(FRow, Value);
    }
    FEditing = false;
    Grid().CloseEditor();
}

void TValueListEditor::Return() {
    if (!ValidateEdit())
        return; // refused: an open editor stays open with the typed text
    CloseEditor(true);
}

void TValueListEditor::Escape() {
    if (FModified) {
        std::string& Value = FRows[static_cast<std::size_t>(FRow - 1)].Value;
        Value = FCleanText;
        Grid().ShowValue(FRow, Value);
        FModified = false;
    }
    CloseEditor(false);
}

// ---- What the user does ------------------------------------------------------------------

bool TValueListEditor::KeyDown(TGridKey Key, TShiftState Held) {
    if (FRows.empty())
        return false;
    const bool Plain = (Held & (ssCtrl | ssAlt)) == 0;
    switch (Key) {
    case TGridKey::Up:
        MoveTo(FRow - 1);
        return true;
    case TGridKey::Down:
        MoveTo(FRow + 1);
        return true;
    case TGridKey::PageUp:
        MoveTo(1);
        return true;
    case TGridKey::PageDown:
        MoveTo(RowCount() - 1);
        return true;
    case TGridKey::F2:
        OpenEditor(FRows[static_cast<std::size_t>(FRow - 1)].Value, false);
        return true;
    case TGridKey::Return:
        if (!Plain)
            return false;
        Return();
        return true;
    case TGridKey::Escape:
        if (!Plain || (!FModified && !FEditing))
            return false;
        Escape();
        return true;
    }
    return false;
}

bool TValueListEditor::Typed(const std::string& Text) {
    // While the editor is open, the backend gives it the keys itself.
    if (FRows.empty() || FEditing || !Typeable(Text))
        return false;
    OpenEditor(Text, true);
    return true;
}

void TValueListEditor::CellPressed(TMouseButton Button, int ACol, int ARow, bool Double) {
    if (!Focused())
        SetFocus();
    // The title row and the keys select nothing: the keys are fixed.
    if (Button != TMouseButton::mbLeft || ACol != 1 || ARow < 1 || ARow >= RowCount())
        return;
    if (ARow != FRow)
        MoveTo(ARow);
    else if (Double)
        OpenEditor(FRows[static_cast<std::size_t>(FRow - 1)].Value, false);
}

void TValueListEditor::CellDragged(int, int) {
    // Nothing: the grid selects by a click, and a drag would move the current cell past
    // the validation of the one it leaves.
}

void TValueListEditor::EditorChanged() {
    if (FEditing)
        NoteTyped();
}

void TValueListEditor::FocusLeft(bool ToSameForm) {
    // Only a move to another control of the same form leaves the grid; the error display
    // of a validation, another window, another program take the focus without that.
    if (FValidating || !ToSameForm)
        return;
    CloseEditor(true);
    if (FModified && !ValidateEdit())
        SetFocus();
}

} // namespace platform
