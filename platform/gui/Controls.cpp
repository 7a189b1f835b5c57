#include "platform/gui/Controls.h"

#include "platform/gui/Application.h"
#include "platform/gui/Text1251.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {

QStringList SplitLines(const std::string& Value) {
    return QString::fromStdString(Value).split(QLatin1Char('\n'));
}

TMouseButton ButtonOf(Qt::MouseButton Button) {
    switch (Button) {
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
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

template <class TEvent> bool BindAs(TEvent& Target, const TMethod& Handler) {
    const auto* Method = std::get_if<TEvent>(&Handler);
    if (Method == nullptr)
        return false;
    Target = *Method;
    return true;
}

} // namespace

// ---- TControl ----------------------------------------------------------------------------

void TControl::SetProperty(const std::string& Name, const std::string& Value) {
    if (Name == "AccessibleName") {
        Widget()->setAccessibleName(QString::fromStdString(Value));
        return;
    }
    auto* Frame = qobject_cast<QFrame*>(Widget());
    if (Name == "Flat" && Value == "True" && Frame != nullptr) {
        Frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        Frame->setLineWidth(1);
        return;
    }
    BadProperty(Name, Value);
}

bool TControl::BindEvent(const std::string&, const TMethod&) {
    return false;
}

void TControl::BadProperty(const std::string& Name, const std::string& Value) const {
    throw std::logic_error("design of " + this->Name() + ": property " + Name + " = " + Value);
}

// ---- TValueListEditor --------------------------------------------------------------------

// Makes the line editors of the value cells and tells the grid when one is typed into.
class TValueListEditor::TDelegate : public QStyledItemDelegate {
public:
    explicit TDelegate(TValueListEditor* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* Editor = new QLineEdit(Parent);
        Editor->setFrame(false);
        FGrid->FEditor = Editor;
        TValueListEditor* Grid = FGrid;
        QObject::connect(Editor, &QLineEdit::textEdited, Grid, [Grid] {
            if (!Grid->FModified)
                Grid->FCleanText = Grid->item(Grid->currentRow(), 1)->text();
            Grid->FModified = true;
        });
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
        if (Event->type() == QEvent::FocusOut && FGrid->FValidating)
            return false;
        return QStyledItemDelegate::eventFilter(Object, Event);
    }

private:
    TValueListEditor* FGrid;
};

TValueListEditor::TValueListEditor(const std::string& Name, QWidget* Parent)
    : QTableWidget(0, 2, Parent), TControl(Name) {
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

TValueListEditor::~TValueListEditor() {
    // Qt would drop the connection only in ~QObject, after ~QWidget has moved the focus away
    // from this grid and so emitted focusChanged into a half-destroyed object.
    disconnect(FFocusConnection);
}

void TValueListEditor::SetProperty(const std::string& Name, const std::string& Value) {
    if (Name == "TitleCaptions") {
        setHorizontalHeaderLabels(SplitLines(Value));
    } else if (Name == "ColWidths") {
        const QStringList Widths = QString::fromStdString(Value).split(QLatin1Char(' '));
        for (int Col = 0; Col < Widths.size() && Col < 2; ++Col)
            setColumnWidth(Col, Widths[Col].toInt());
    } else if (Name == "Strings") {
        for (const QString& Line : SplitLines(Value)) {
            const qsizetype Equals = Line.indexOf(QLatin1Char('='));
            if (Equals < 0)
                BadProperty(Name, Value);
            AddRow(Line.left(Equals), Line.mid(Equals + 1));
        }
        setCurrentCell(0, 1);
    } else {
        TControl::SetProperty(Name, Value);
    }
}

bool TValueListEditor::BindEvent(const std::string& Event, const TMethod& Handler) {
    return Event == "OnValidate" && BindAs(OnValidate, Handler);
}

void TValueListEditor::AddRow(const QString& Key, const QString& Value) {
    const int Row = rowCount();
    insertRow(Row);
    auto* KeyItem = new QTableWidgetItem(Key);
    KeyItem->setFlags(Qt::ItemIsEnabled);
    KeyItem->setBackground(palette().color(QPalette::Button));
    setItem(Row, 0, KeyItem);
    auto* ValueItem = new QTableWidgetItem(Value);
    ValueItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    setItem(Row, 1, ValueItem);
}

std::string TValueListEditor::Cells(int ACol, int ARow) const {
    if (ACol < 0 || ACol > 1 || ARow < 0 || ARow > rowCount())
        return {};
    if (ARow == 0) {
        const QTableWidgetItem* Title = horizontalHeaderItem(ACol);
        return Title != nullptr ? FromScreen(Title->text()) : std::string();
    }
    if (ACol == 1 && ARow == Row() && FEditor)
        return FromScreen(FEditor->text());
    return FromScreen(item(ARow - 1, ACol)->text());
}

void TValueListEditor::SetCells(int ACol, int ARow, const std::string& Text) {
    if (ACol < 0 || ACol > 1 || ARow < 1 || ARow > rowCount())
        return;
    item(ARow - 1, ACol)->setText(ToScreen(Text));
    if (ACol == 1 && ARow == Row() && FEditor)
        FEditor->setText(ToScreen(Text));
}

bool TValueListEditor::ValidateEdit() {
    if (FValidating)
        return false; // a second leave while the first one's error is still shown
    if (!FModified)
        return true;
    const int ARow = Row();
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

bool TValueListEditor::Contains(const QWidget* Widget) const {
    return Widget == this || isAncestorOf(Widget);
}

QModelIndex TValueListEditor::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) {
    QModelIndex Target = QTableWidget::moveCursor(Action, Modifiers);
    if (Target.isValid() && Target.column() == 0)
        Target = model()->index(Target.row(), 1);
    if (Target.isValid() && Target != currentIndex() && !ValidateEdit())
        return currentIndex();
    return Target;
}

bool TValueListEditor::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
    if (!QTableWidget::edit(Index, Trigger, Event))
        return false;
    // The toolkit selects the whole text of a new editor, which the first typed key then
    // replaces; F2 and a double-click keep the text and type after it.
    if ((Trigger == DoubleClicked || Trigger == EditKeyPressed) && FEditor)
        FEditor->end(false);
    return true;
}

void TValueListEditor::keyPressEvent(QKeyEvent* Event) {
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
        if (Event->key() == Qt::Key_Escape && FModified) {
            Event->accept();
            EscapePressed();
            return;
        }
    }
    QTableWidget::keyPressEvent(Event);
}

void TValueListEditor::ReturnPressed() {
    QLineEdit* Editor = FEditor;
    if (!ValidateEdit() || Editor != FEditor)
        return; // refused: the editor stays open with the typed text
    commitData(Editor);
    closeEditor(Editor, QAbstractItemDelegate::NoHint);
}

void TValueListEditor::EscapePressed() {
    if (FModified && currentItem() != nullptr)
        currentItem()->setText(FCleanText);
    FModified = false;
    if (QLineEdit* Editor = FEditor)
        closeEditor(Editor, QAbstractItemDelegate::RevertModelCache);
}

void TValueListEditor::mousePressEvent(QMouseEvent* Event) {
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

void TValueListEditor::mouseMoveEvent(QMouseEvent* Event) {
    // Dragging would move the current cell past the validation; the grid selects by click.
    if (Event->buttons() != Qt::NoButton) {
        Event->accept();
        return;
    }
    QTableWidget::mouseMoveEvent(Event);
}

void TValueListEditor::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) {
    if (Editor == FEditor)
        FEditor = nullptr;
    QTableWidget::closeEditor(Editor, Hint);
}

void TValueListEditor::FocusChanged(QWidget* Old, QWidget* Now) {
    // Only a move to another control of the same form leaves the grid; another window
    // (a message box, another program) taking the focus does not.
    if (FValidating || !FModified || !isVisible() || Old == nullptr || Now == nullptr ||
        !Contains(Old) || Contains(Now) || Now->window() != window())
        return;
    if (!ValidateEdit())
        setFocus(Qt::OtherFocusReason);
}

// ---- TMemo -------------------------------------------------------------------------------

TMemo::TMemo(const std::string& Name, QWidget* Parent) : QPlainTextEdit(Parent), TControl(Name) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TMemo::SetProperty(const std::string& Name, const std::string& Value) {
    if (Name == "ScrollBars" && (Value == "ssVertical" || Value == "ssNone")) {
        setVerticalScrollBarPolicy(Value == "ssVertical" ? Qt::ScrollBarAlwaysOn
                                                         : Qt::ScrollBarAlwaysOff);
        return;
    }
    TControl::SetProperty(Name, Value);
}

std::string TMemo::Text() const {
    return FromScreen(toPlainText());
}

void TMemo::SetText(const std::string& Text) {
    // Straight to the document: the edit's own setPlainText walks the whole new text once
    // more to give it the insertion format, which plain text does not need. What it does
    // besides is done here: the cursor to the start, the text unmodified.
    document()->setPlainText(ToScreen(Text));
    setTextCursor(QTextCursor(document()));
    document()->setModified(false);
}

TTextSize TMemo::Size() const {
    // Every block ends in one separator, the last one included.
    const QTextDocument* Document = document();
    const auto Blocks = static_cast<std::uint64_t>(Document->blockCount());
    const auto Characters = static_cast<std::uint64_t>(Document->characterCount());
    return {Characters - Blocks, Blocks};
}

const TTextAreaCost& TMemo::Cost() {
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

int TMemo::LineCount() const {
    const QString Content = toPlainText();
    if (Content.isEmpty())
        return 0;
    const auto Breaks = static_cast<int>(Content.count(QLatin1Char('\n')));
    return Content.endsWith(QLatin1Char('\n')) ? Breaks : Breaks + 1;
}

std::string TMemo::Line(int Index) const {
    if (Index < 0 || Index >= LineCount())
        return {};
    return FromScreen(toPlainText().section(QLatin1Char('\n'), Index, Index));
}

// ---- TStaticText -------------------------------------------------------------------------

TStaticText::TStaticText(const std::string& Name, QWidget* Parent)
    : QFrame(Parent), TControl(Name), FLabel(new QLabel(this)) {
    setFocusPolicy(Qt::NoFocus);
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FLabel);
    FLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FLabel->setFocusPolicy(Qt::NoFocus);
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TStaticText::SetProperty(const std::string& Name, const std::string& Value) {
    if (Name == "Caption") {
        FLabel->setText(QString::fromStdString(Value));
    } else if (Name == "BorderStyle" && Value == "sbsNone") {
        SetBorderStyle(TStaticBorderStyle::sbsNone);
    } else if (Name == "BorderStyle" && Value == "sbsSingle") {
        SetBorderStyle(TStaticBorderStyle::sbsSingle);
    } else if (Name == "BorderStyle" && Value == "sbsSunken") {
        SetBorderStyle(TStaticBorderStyle::sbsSunken);
    } else if (Name == "BevelKind" && (Value == "bkFlat" || Value == "bkNone")) {
        setFrameStyle(Value == "bkFlat" ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        setLineWidth(1);
    } else {
        TControl::SetProperty(Name, Value);
    }
}

bool TStaticText::BindEvent(const std::string& Event, const TMethod& Handler) {
    if (Event == "OnClick")
        return BindAs(OnClick, Handler);
    if (Event == "OnMouseDown")
        return BindAs(OnMouseDown, Handler);
    if (Event == "OnMouseUp")
        return BindAs(OnMouseUp, Handler);
    return false;
}

bool TStaticText::Press() {
    if (FPressing || !isEnabled())
        return false;
    FPressing = true;
    struct TDone {
        bool& Pressing;
        ~TDone() { Pressing = false; }
    } Done{FPressing};
    const QPoint At = rect().center();
    if (OnMouseDown)
        Dispatch([&] { OnMouseDown(this, TMouseButton::mbLeft, ssLeft, At.x(), At.y()); });
    if (OnClick)
        Dispatch([this] { OnClick(this); });
    if (OnMouseUp)
        Dispatch([&] { OnMouseUp(this, TMouseButton::mbLeft, ssLeft, At.x(), At.y()); });
    return true;
}

std::string TStaticText::Caption() const {
    return FromScreen(FLabel->text());
}
void TStaticText::SetCaption(const std::string& Caption) {
    FLabel->setText(ToScreen(Caption));
    QAccessibleEvent Changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&Changed);
}

void TStaticText::SetBorderStyle(TStaticBorderStyle Style) {
    FBorderStyle = Style;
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

void TStaticText::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    if (Event->button() == Qt::LeftButton)
        FLeftDown = true;
    if (OnMouseDown) {
        const QPoint At = Event->position().toPoint();
        Dispatch(
            [&] { OnMouseDown(this, ButtonOf(Event->button()), ShiftOf(*Event), At.x(), At.y()); });
    }
}

void TStaticText::mouseReleaseEvent(QMouseEvent* Event) {
    Event->accept();
    const QPoint At = Event->position().toPoint();
    if (Event->button() == Qt::LeftButton && FLeftDown) {
        FLeftDown = false;
        if (rect().contains(At) && OnClick)
            Dispatch([this] { OnClick(this); });
    }
    if (OnMouseUp)
        Dispatch(
            [&] { OnMouseUp(this, ButtonOf(Event->button()), ShiftOf(*Event), At.x(), At.y()); });
}

// ---- TStatusBar --------------------------------------------------------------------------

TStatusBar::TStatusBar(const std::string& Name, QWidget* Parent)
    : QStatusBar(Parent), TControl(Name) {
    setSizeGripEnabled(true);
}

void TStatusBar::SetProperty(const std::string& Name, const std::string& Value) {
    if (Name == "Panels") {
        for (const QString& Width : QString::fromStdString(Value).split(QLatin1Char(' '))) {
            auto* Panel = new QLabel(this);
            Panel->setFixedWidth(Width.toInt());
            Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            addWidget(Panel);
            FPanels.push_back(Panel);
        }
    } else if (Name == "Align" && Value == "alBottom") {
        FAlignBottom = true;
    } else {
        TControl::SetProperty(Name, Value);
    }
}

std::string TStatusBar::PanelText(int Index) const {
    if (Index < 0 || Index >= PanelCount())
        return {};
    return FromScreen(FPanels[static_cast<std::size_t>(Index)]->text());
}

} // namespace platform
