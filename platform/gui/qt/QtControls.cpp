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

TShiftState ShiftOf(Qt::KeyboardModifiers Keys) {
    TShiftState Shift = 0;
    if (Keys & Qt::ShiftModifier)
        Shift |= ssShift;
    if (Keys & Qt::AltModifier)
        Shift |= ssAlt;
    if (Keys & Qt::ControlModifier)
        Shift |= ssCtrl;
    return Shift;
}

TShiftState ShiftOf(const QMouseEvent& Event) {
    TShiftState Shift = ShiftOf(Event.modifiers());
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

// Makes the line editor of the value cell and hands what happens to it to the grid: its
// keys go to the neutral grid, and the toolkit's own way with them (Return and Tab take
// the text into the cell and close the editor, losing the focus closes it) stays off.
class TQtValueListEditor::TDelegate : public QStyledItemDelegate {
public:
    explicit TDelegate(TQtValueListEditor* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* Editor = new QLineEdit(Parent);
        Editor->setFrame(false);
        FGrid->FEditor = Editor;
        TQtValueListEditor* Grid = FGrid;
        QObject::connect(Editor, &QLineEdit::textEdited, Grid, [Grid] { Grid->EditorChanged(); });
        return Editor;
    }

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override {
        if (Object != FGrid->FEditor)
            return QStyledItemDelegate::eventFilter(Object, Event);
        switch (Event->type()) {
        case QEvent::KeyPress:
            // Tab and every key the grid leaves go on to the editor (and from it, Tab to
            // the form).
            return FGrid->EditorKey(*static_cast<QKeyEvent*>(Event));
        case QEvent::FocusOut:
            return false;
        default:
            return QStyledItemDelegate::eventFilter(Object, Event);
        }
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
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab is the form's, as from every control.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone); // a long key is cut at the column edge, not shortened
    setItemDelegate(new TDelegate(this));
    FFocusConnection = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget* Old, QWidget* Now) { FocusChanged(Old, Now); });
}

TQtValueListEditor::~TQtValueListEditor() {
    // ~QWidget moves the focus away from this grid and its editor, which would reach the
    // delegate and the focus signal with this object half destroyed: both roads go first.
    disconnect(FFocusConnection);
    if (QLineEdit* Editor = FEditor) {
        FEditor = nullptr;
        Editor->removeEventFilter(itemDelegate());
        QTableWidget::closeEditor(Editor, QAbstractItemDelegate::NoHint);
    }
}

void TQtValueListEditor::SetTitle(int ACol, const std::string& Title) {
    setHorizontalHeaderItem(ACol, new QTableWidgetItem(ToScreen(Title)));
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
}

void TQtValueListEditor::ShowValue(int ARow, const std::string& Text) {
    item(ARow - 1, 1)->setText(ToScreen(Text));
}

void TQtValueListEditor::SelectRow(int ARow) {
    setCurrentCell(ARow - 1, 1);
}

void TQtValueListEditor::OpenEditor(const std::string& Text) {
    QTableWidget::edit(currentIndex()); // the delegate's createEditor sets FEditor
    if (!FEditor)
        return;
    // The toolkit gave it the model's text, all of it selected.
    FEditor->setText(ToScreen(Text));
    FEditor->end(false);
}

std::string TQtValueListEditor::EditorText() const {
    return FEditor ? FromScreen(FEditor->text()) : std::string();
}

void TQtValueListEditor::CloseEditor() {
    QLineEdit* Editor = FEditor;
    FEditor = nullptr;
    if (Editor != nullptr)
        QTableWidget::closeEditor(Editor, QAbstractItemDelegate::NoHint);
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

void TQtValueListEditor::CellAt(const QPoint& At, int& ACol, int& ARow) const {
    const QModelIndex Index = indexAt(At);
    ACol = Index.isValid() ? Index.column() : -1;
    ARow = Index.isValid() ? Index.row() + 1 : -1;
}

QModelIndex TQtValueListEditor::moveCursor(CursorAction, Qt::KeyboardModifiers) {
    // The current cell moves only by SelectRow.
    return currentIndex();
}

bool TQtValueListEditor::KeyOf(const QKeyEvent& Event, TGridKey& Key, TShiftState& Held) const {
    switch (Event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Key = TGridKey::Return;
        break;
    case Qt::Key_Escape:
        Key = TGridKey::Escape;
        break;
    case Qt::Key_F2:
        Key = TGridKey::F2;
        break;
    case Qt::Key_Up:
        Key = TGridKey::Up;
        break;
    case Qt::Key_Down:
        Key = TGridKey::Down;
        break;
    case Qt::Key_PageUp:
        Key = TGridKey::PageUp;
        break;
    case Qt::Key_PageDown:
        Key = TGridKey::PageDown;
        break;
    default:
        return false;
    }
    Held = ShiftOf(Event.modifiers());
    return true;
}

bool TQtValueListEditor::EditorKey(const QKeyEvent& Event) {
    TGridKey Key;
    TShiftState Held = 0;
    return KeyOf(Event, Key, Held) && KeyDown(Key, Held);
}

void TQtValueListEditor::keyPressEvent(QKeyEvent* Event) {
    TGridKey Key;
    TShiftState Held = 0;
    if (KeyOf(*Event, Key, Held) && KeyDown(Key, Held)) {
        Event->accept();
        return;
    }
    // Character input is a key's text without Ctrl, Alt or Meta held.
    const Qt::KeyboardModifiers Modifiers = Event->modifiers();
    if (!Event->text().isEmpty() &&
        !(Modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        Typed(FromScreen(Event->text()))) {
        Event->accept();
        return;
    }
    // The rest is the toolkit's (copying the cell's text, passing a key on), which moves
    // nothing.
    QTableWidget::keyPressEvent(Event);
}

void TQtValueListEditor::focusInEvent(QFocusEvent* Event) {
    QTableWidget::focusInEvent(Event);
    if (FEditor)
        FEditor->setFocus(Event->reason());
}

void TQtValueListEditor::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    TMouseButton Button;
    int ACol = -1, ARow = -1;
    CellAt(Event->position().toPoint(), ACol, ARow);
    if (ButtonOf(Event->button(), Button))
        CellPressed(Button, ACol, ARow, false);
}

void TQtValueListEditor::mouseDoubleClickEvent(QMouseEvent* Event) {
    Event->accept();
    TMouseButton Button;
    int ACol = -1, ARow = -1;
    CellAt(Event->position().toPoint(), ACol, ARow);
    if (ButtonOf(Event->button(), Button))
        CellPressed(Button, ACol, ARow, true);
}

void TQtValueListEditor::mouseMoveEvent(QMouseEvent* Event) {
    if (Event->buttons() == Qt::NoButton) {
        QTableWidget::mouseMoveEvent(Event); // hovering
        return;
    }
    Event->accept();
    int ACol = -1, ARow = -1;
    CellAt(Event->position().toPoint(), ACol, ARow);
    CellDragged(ACol, ARow);
}

void TQtValueListEditor::mouseReleaseEvent(QMouseEvent* Event) {
    Event->accept();
}

void TQtValueListEditor::FocusChanged(QWidget* Old, QWidget* Now) {
    if (Old == nullptr || !Contains(Old) || (Now != nullptr && Contains(Now)))
        return;
    FocusLeft(Now != nullptr && isVisible() && Now->window() == window());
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
