#include "platform/gui/qt/QtBackend.h"

#include "platform/gui/qt/Text1251.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

namespace platform::qt {

namespace {

// The key sequences of a design's key.
QList<QKeySequence> KeySequencesOf(const TKeyChord& Chord) {
    Qt::KeyboardModifiers Held;
    if (Chord.Held & ssCtrl)
        Held |= Qt::ControlModifier;
    if (Chord.Held & ssShift)
        Held |= Qt::ShiftModifier;
    if (Chord.Held & ssAlt)
        Held |= Qt::AltModifier;
    QList<Qt::Key> Keys;
    switch (Chord.Kind) {
    case TKeyChord::TKind::Return:
        Keys = {Qt::Key_Return, Qt::Key_Enter};
        break;
    case TKeyChord::TKind::Character:
        Keys = {static_cast<Qt::Key>(Chord.Character)}; // the toolkit's codes of these are ASCII
        break;
    case TKeyChord::TKind::Function:
        Keys = {static_cast<Qt::Key>(Qt::Key_F1 + Chord.Number - 1)};
        break;
    }
    QList<QKeySequence> Sequences;
    for (Qt::Key Key : Keys)
        Sequences << QKeySequence(QKeyCombination(Held, Key));
    return Sequences;
}

} // namespace

QWidget* WidgetOf(const TForm& Form) {
    return dynamic_cast<QWidget*>(&BackendOf(Form));
}

QWidget* WidgetOf(const TControl& Control) {
    return dynamic_cast<QWidget*>(&BackendOf(Control));
}

TQtForm::TQtForm(TForm& Form)
    : QWidget(nullptr), TFormBackend(Form),
      FFrameWidth(Form.Design().Width - Form.Design().ClientWidth),
      FFrameHeight(Form.Design().Height - Form.Design().ClientHeight),
      FPositionKnown(!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    const TFormDesign& Design = Form.Design();
    setWindowTitle(QString::fromStdString(Design.Caption));
    QFont Font(QString::fromStdString(Design.FontName));
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(Design.FontHeight);
    setFont(Font);
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, Colours.color(QPalette::Button));
    setPalette(Colours);
    setAutoFillBackground(true);
}

void TQtForm::Built() {
    const TFormDesign& Design = this->Design();
    ApplyMinimumSize();
    resize(Design.ClientWidth, Design.ClientHeight);
    Move(Design.Left, Design.Top);
    PlaceControls(width(), height(), 96);
}

void TQtForm::ApplyMinimumSize() {
    const TFormDesign& Design = this->Design();
    if (Design.MinWidth > 0 || Design.MinHeight > 0)
        setMinimumSize(std::max(0, Design.MinWidth - FFrameWidth),
                       std::max(0, Design.MinHeight - FFrameHeight));
}

void TQtForm::TrackFrame() {
    // Only a shown window has a frame; one that reports none keeps the design's.
    if (!isVisible())
        return;
    const QRect Frame = frameGeometry();
    const int NewWidth = Frame.width() - width();
    const int NewHeight = Frame.height() - height();
    if ((NewWidth == 0 && NewHeight == 0) || (NewWidth == FFrameWidth && NewHeight == FFrameHeight))
        return;
    const TRect Was = Outer();
    FFrameWidth = NewWidth;
    FFrameHeight = NewHeight;
    ApplyMinimumSize();
    resize(std::max(Was.Width - FFrameWidth, minimumWidth()),
           std::max(Was.Height - FFrameHeight, minimumHeight()));
}

std::string TQtForm::Caption() const {
    return FromScreen(windowTitle());
}
void TQtForm::SetCaption(const std::string& Caption) {
    setWindowTitle(ToScreen(Caption));
}

TRect TQtForm::Outer() const {
    if (!FPositionKnown)
        return {FLeft, FTop, width() + FFrameWidth, height() + FFrameHeight};
    return {x(), y(), width() + FFrameWidth, height() + FFrameHeight};
}

void TQtForm::Move(int Left, int Top) {
    FLeft = Left;
    FTop = Top;
    move(Left, Top);
}

void TQtForm::Resize(int Width, int Height) {
    resize(std::max(Width - FFrameWidth, minimumWidth()),
           std::max(Height - FFrameHeight, minimumHeight()));
}

void TQtForm::Show(bool Centre) {
    if (Centre) {
        if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
            const QRect Area = Screen->geometry();
            const TRect Now = Outer();
            move(Area.left() + (Area.width() - Now.Width) / 2,
                 Area.top() + (Area.height() - Now.Height) / 2);
        }
    }
    show();
    activateWindow();
}

void TQtForm::AddKey(const TKeyChord& Key, std::size_t Index) {
    for (const QKeySequence& Sequence : KeySequencesOf(Key)) {
        auto* Shortcut = new QShortcut(Sequence, this);
        Shortcut->setContext(Qt::WindowShortcut);
        // The toolkit tells a shortcut's repeats from its first press only by dropping them.
        Shortcut->setAutoRepeat(false);
        connect(Shortcut, &QShortcut::activated, this, [this, Index] { KeyPressed(Index, false); });
    }
}

void TQtForm::SetTabOrder(const std::vector<TControl*>& Order) {
    for (std::size_t I = 1; I < Order.size(); ++I)
        setTabOrder(WidgetOf(*Order[I - 1]), WidgetOf(*Order[I]));
}

std::unique_ptr<TValueListEditorBackend> TQtForm::MakeValueListEditor(TValueListEditor& Owner) {
    return std::make_unique<TQtValueListEditor>(Owner, this);
}
std::unique_ptr<TMemoBackend> TQtForm::MakeMemo(TMemo&) {
    return std::make_unique<TQtMemo>(this);
}
std::unique_ptr<TStaticTextBackend> TQtForm::MakeStaticText(TStaticText& Owner) {
    return std::make_unique<TQtStaticText>(Owner, this);
}
std::unique_ptr<TStatusBarBackend> TQtForm::MakeStatusBar(TStatusBar&) {
    return std::make_unique<TQtStatusBar>(this);
}

void TQtForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    PlaceControls(width(), height(), 96);
    TrackFrame();
}

void TQtForm::moveEvent(QMoveEvent* Event) {
    QWidget::moveEvent(Event);
    TrackFrame();
}

void TQtForm::closeEvent(QCloseEvent* Event) {
    Event->accept();
    Closed();
}

bool TQtForm::focusNextPrevChild(bool Next) {
    return TabPressed(!Next) || QWidget::focusNextPrevChild(Next);
}

} // namespace platform::qt
