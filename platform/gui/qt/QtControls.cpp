#include "platform/gui/qt/QtBackend.h"

#include "platform/gui/qt/Text1251.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <limits>

namespace platform::qt {

namespace {

// The buttons a handler knows; false for the others (back, forward...).
bool ButtonOf(Qt::MouseButton Button, TMouseButton& Known) {
    switch (Button) {
    case Qt::LeftButton:
        Known = TMouseButton::mbLeft;
        return true;
    case Qt::RightButton:
        Known = TMouseButton::mbRight;
        return true;
    case Qt::MiddleButton:
        Known = TMouseButton::mbMiddle;
        return true;
    default:
        return false;
    }
}

TShiftState ShiftOf(const QMouseEvent& Event) {
    TShiftState Shift = 0;
    const Qt::KeyboardModifiers Keys = Event.modifiers();
    if (Keys & Qt::ShiftModifier)
        Shift |= ssShift;
    if (Keys & Qt::AltModifier)
        Shift |= ssAlt;
    if (Keys & Qt::ControlModifier)
        Shift |= ssCtrl;
    const Qt::MouseButtons Buttons = Event.buttons() | Event.button();
    if (Buttons & Qt::LeftButton)
        Shift |= ssLeft;
    if (Buttons & Qt::RightButton)
        Shift |= ssRight;
    if (Buttons & Qt::MiddleButton)
        Shift |= ssMiddle;
    return Shift;
}

} // namespace

// ---- Every control -----------------------------------------------------------------------

template <class TWidget, class TSide>
void TQtControl<TWidget, TSide>::SetAccessibleName(const std::string& Name) {
    this->setAccessibleName(ToScreen(Name));
}

template <class TWidget, class TSide> bool TQtControl<TWidget, TSide>::SetFlat() {
    auto* Frame = qobject_cast<QFrame*>(static_cast<QWidget*>(this));
    if (Frame == nullptr)
        return false;
    Frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    Frame->setLineWidth(1);
    return true;
}

template class TQtControl<QTableWidget, TValueListEditorBackend>;
template class TQtControl<QPlainTextEdit, TMemoBackend>;
template class TQtControl<QFrame, TStaticTextBackend>;
template class TQtControl<QStatusBar, TStatusBarBackend>;

// ---- The grid ----------------------------------------------------------------------------

// Makes the line editors of the value cells and tells the grid when one is typed into.
class TQtValueListEditor::TDelegate : public QStyledItemDelegate {
public:
    explicit TDelegate(TQtValueListEditor* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* Editor = new QLineEdit(Parent);
        Editor->setFrame(false);
        FGrid->FEditor = Editor;
        TQtValueListEditor* Grid = FGrid;
        QObject::connect(Editor, &QLineEdit::textEdited, Grid, [Grid] { Grid->NoteTyped(); });
        return Editor;
    }

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override {
        if (Object != FGrid->FEditor)
            return QStyledItemDelegate::eventFilter(Object, Event);
        if (Event->type() == QEvent::KeyPress) {
            const auto* Key = static_cast<QKeyEvent*>(Event);
            const Qt::KeyboardModifiers Held =
                Key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
            if ((Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) && Held == 0) {
                FGrid->ReturnPressed();
                return true;
            }
            if (Key->key() == Qt::Key_Escape && Held == 0) {
                FGrid->EscapePressed();
                return true;
            }
        }
        // The error display of a refusal takes the focus; the editor stays open under it.
        if (Event->type() == QEvent::FocusOut && FGrid->Validating())
            return false;
        return QStyledItemDelegate::eventFilter(Object, Event);
    }

private:
    TQtValueListEditor* FGrid;
};

TQtValueListEditor::TQtValueListEditor(TValueListEditor& Owner, QWidget* Parent)
    : TQtControl(Parent, Owner) {
    setColumnCount(2);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setFixedHeight(18);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // No editing on a click of the current cell: the toolkit would open the editor only
    // after the double-click interval and drop the keys typed meanwhile.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    // Tab leaves the grid for the next control, as the other keys move between cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone); // a long key is cut at the column edge, not shortened
    setItemDelegate(new TDelegate(this));
    FFocusConnection = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget* Old, QWidget* Now) { FocusChanged(Old, Now); });
}

TQtValueListEditor::~TQtValueListEditor() {
    // Qt would drop the connection only in ~QObject, after ~QWidget has moved the focus away
    // from this grid and so emitted focusChanged into a half-destroyed object.
    disconnect(FFocusConnection);
}

void TQtValueListEditor::SetTitle(int ACol, const std::string& Title) {
    setHorizontalHeaderItem(ACol, new QTableWidgetItem(ToScreen(Title)));
}

std::string TQtValueListEditor::Title(int ACol) const {
    const QTableWidgetItem* Item = horizontalHeaderItem(ACol);
    return Item != nullptr ? FromScreen(Item->text()) : std::string();
}

void TQtValueListEditor::AddRow(const std::string& Key, const std::string& Value) {
    const int Row = rowCount();
    insertRow(Row);
    auto* KeyItem = new QTableWidgetItem(ToScreen(Key));
    KeyItem->setFlags(Qt::ItemIsEnabled);
    KeyItem->setBackground(palette().color(QPalette::Button));
    setItem(Row, 0, KeyItem);
    auto* ValueItem = new QTableWidgetItem(ToScreen(Value));
    ValueItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    setItem(Row, 1, ValueItem);
    if (Row == 0)
        setCurrentCell(0, 1);
}

std::string TQtValueListEditor::StoredText(int ACol, int ARow) const {
    return FromScreen(item(ARow - 1, ACol)->text());
}

void TQtValueListEditor::SetStoredText(int ACol, int ARow, const std::string& Text) {
    item(ARow - 1, ACol)->setText(ToScreen(Text));
}

std::string TQtValueListEditor::EditorText() const {
    return FEditor ? FromScreen(FEditor->text()) : std::string();
}

void TQtValueListEditor::SetEditorText(const std::string& Text) {
    if (FEditor)
        FEditor->setText(ToScreen(Text));
}

TRect TQtValueListEditor::CellRect(int ACol, int ARow) const {
    QRect R;
    if (ARow == 0) {
        const QHeaderView* Header = horizontalHeader();
        R = QRect(Header->x() + Header->sectionViewportPosition(ACol), Header->y(),
                  Header->sectionSize(ACol), Header->height());
    } else {
        R = visualItemRect(item(ARow - 1, ACol));
        R.translate(viewport()->pos());
    }
    return {R.x(), R.y(), R.width(), R.height()};
}

bool TQtValueListEditor::Contains(const QWidget* Widget) const {
    return Widget == this || isAncestorOf(Widget);
}

QModelIndex TQtValueListEditor::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) {
    QModelIndex Target = QTableWidget::moveCursor(Action, Modifiers);
    if (Target.isValid() && Target.column() == 0)
        Target = model()->index(Target.row(), 1);
    if (Target.isValid() && Target != currentIndex() && !ValidateEdit())
        return currentIndex();
    return Target;
}

bool TQtValueListEditor::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
    if (!QTableWidget::edit(Index, Trigger, Event))
        return false;
    // The toolkit selects the whole text of a new editor, which the first typed key then
    // replaces; F2 and a double-click keep the text and type after it.
    if ((Trigger == DoubleClicked || Trigger == EditKeyPressed) && FEditor)
        FEditor->end(false);
    return true;
}

void TQtValueListEditor::keyPressEvent(QKeyEvent* Event) {
    const Qt::KeyboardModifiers Held =
        Event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    // Without an open editor (one refused on leaving the grid is closed) the keys of the
    // editor still act on the edited cell.
    if (!FEditor && Held == 0 && currentItem() != nullptr) {
        if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
            Event->accept();
            ValidateEdit();
            return;
        }
        if (Event->key() == Qt::Key_Escape && Modified()) {
            Event->accept();
            EscapePressed();
            return;
        }
    }
    QTableWidget::keyPressEvent(Event);
}

void TQtValueListEditor::ReturnPressed() {
    QLineEdit* Editor = FEditor;
    if (!ValidateEdit() || Editor != FEditor)
        return; // refused: the editor stays open with the typed text
    commitData(Editor);
    closeEditor(Editor, QAbstractItemDelegate::NoHint);
}

void TQtValueListEditor::EscapePressed() {
    Revert();
    if (QLineEdit* Editor = FEditor)
        closeEditor(Editor, QAbstractItemDelegate::RevertModelCache);
}

void TQtValueListEditor::mousePressEvent(QMouseEvent* Event) {
    const QModelIndex Target = indexAt(Event->position().toPoint());
    if (Target.isValid() && Target.column() == 0) {
        Event->accept(); // keys are fixed: a click on one selects nothing
        return;
    }
    if (Target.isValid() && Target != currentIndex() && !ValidateEdit()) {
        Event->accept();
        return;
    }
    QTableWidget::mousePressEvent(Event);
}

void TQtValueListEditor::mouseMoveEvent(QMouseEvent* Event) {
    // Dragging would move the current cell past the validation; the grid selects by click.
    if (Event->buttons() != Qt::NoButton) {
        Event->accept();
        return;
    }
    QTableWidget::mouseMoveEvent(Event);
}

void TQtValueListEditor::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) {
    if (Editor == FEditor)
        FEditor = nullptr;
    QTableWidget::closeEditor(Editor, Hint);
}

void TQtValueListEditor::FocusChanged(QWidget* Old, QWidget* Now) {
    // Only a move to another control of the same form leaves the grid; another window
    // (a message box, another program) taking the focus does not.
    if (Validating() || !Modified() || !isVisible() || Old == nullptr || Now == nullptr ||
        !Contains(Old) || Contains(Now) || Now->window() != window())
        return;
    if (!ValidateEdit())
        setFocus(Qt::OtherFocusReason);
}

// ---- The text area -----------------------------------------------------------------------

TQtMemo::TQtMemo(QWidget* Parent) : TQtControl(Parent) {
    // Tab moves on to the next control, as from the grid; the words need no tab character.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // At the edge, wherever that falls: the toolkit's wrapping at word boundaries takes time
    // with the square of a line's length.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TQtMemo::SetVerticalScrollBar(bool Shown) {
    setVerticalScrollBarPolicy(Shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

std::string TQtMemo::Text() const {
    return FromScreen(toPlainText());
}

void TQtMemo::SetText(const std::string& Text) {
    // Straight to the document: the edit's own setPlainText walks the whole new text once
    // more to give it the insertion format, which plain text does not need. What it does
    // besides is done here: the cursor to the start, the text unmodified.
    document()->setPlainText(ToScreen(Text));
    setTextCursor(QTextCursor(document()));
    document()->setModified(false);
}

TTextSize TQtMemo::Size() const {
    // Every block ends in one separator, the last one included.
    const QTextDocument* Document = document();
    const auto Blocks = static_cast<std::uint64_t>(Document->blockCount());
    const auto Characters = static_cast<std::uint64_t>(Document->characterCount());
    return {Characters - Blocks, Blocks};
}

} // namespace platform::qt

namespace platform {

const TTextAreaCost& MemoCost() {
    // Measured as the growth of the resident memory of a process whose text area took
    // 100,000 words of 2 to 1,000 letters, and words of 1,000,000 and 10,000,000 letters.
    // Each line is a block of the document with records of its own; each letter one UTF-16
    // unit, kept, and handed over once; a line laid out holds its glyphs and their places.
    // The first line is laid out to be shown, the last for the range of the scroll bar.
    // The document counts its positions in int.
    static const TTextAreaCost Figures{
        .HeldPerLetter = 2,
        .HeldPerLine = 144,
        .FillPerCharacter = 2,
        .LayoutPerLetter = 38,
        .LaidOutLines = 2,
        .MaxCharacters = std::numeric_limits<int>::max() - 1,
        .LineBreakCharacters = 1,
    };
    return Figures;
}

} // namespace platform

namespace platform::qt {

// ---- The static text ---------------------------------------------------------------------

TQtStaticText::TQtStaticText(TStaticText& Owner, QWidget* Parent)
    : TQtControl(Parent, Owner), FLabel(new QLabel(this)) {
    setFocusPolicy(Qt::NoFocus);
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FLabel);
    FLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FLabel->setFocusPolicy(Qt::NoFocus);
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TQtStaticText::SetBevel(bool Flat) {
    setFrameStyle(Flat ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    setLineWidth(1);
}

std::string TQtStaticText::Caption() const {
    return FromScreen(FLabel->text());
}

void TQtStaticText::SetCaption(const std::string& Caption) {
    FLabel->setText(ToScreen(Caption));
    QAccessibleEvent Changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&Changed);
}

void TQtStaticText::ShowBorder(TStaticBorderStyle Style) {
    switch (Style) {
    case TStaticBorderStyle::sbsNone:
        FLabel->setFrameStyle(QFrame::NoFrame);
        break;
    case TStaticBorderStyle::sbsSingle:
        FLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
    case TStaticBorderStyle::sbsSunken:
        FLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
    FLabel->setLineWidth(1);
    // The handler may run long (a press): show the new border before it starts.
    FLabel->repaint();
    QAccessible::State Pressed;
    Pressed.pressed = true;
    QAccessibleStateChangeEvent Changed(this, Pressed);
    QAccessible::updateAccessibility(&Changed);
}

void TQtStaticText::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    const QPoint At = Event->position().toPoint();
    TMouseButton Button;
    if (ButtonOf(Event->button(), Button))
        MouseDown(Button, ShiftOf(*Event), At.x(), At.y());
}

void TQtStaticText::mouseReleaseEvent(QMouseEvent* Event) {
    Event->accept();
    const QPoint At = Event->position().toPoint();
    TMouseButton Button;
    if (ButtonOf(Event->button(), Button))
        MouseUp(Button, ShiftOf(*Event), At.x(), At.y(), rect().contains(At));
}

// ---- The status bar ----------------------------------------------------------------------

TQtStatusBar::TQtStatusBar(QWidget* Parent) : TQtControl(Parent) {
    setSizeGripEnabled(true);
}

void TQtStatusBar::AddPanel(int Width) {
    auto* Panel = new QLabel(this);
    Panel->setFixedWidth(Width);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    addWidget(Panel);
    FPanels.push_back(Panel);
}

std::string TQtStatusBar::PanelText(int Index) const {
    return FromScreen(FPanels[static_cast<std::size_t>(Index)]->text());
}

} // namespace platform::qt
