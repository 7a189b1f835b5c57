#include "platform/gui/Forms.h"

#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Text1251.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>

namespace platform {

struct TForm::TPlacement {
    QWidget* Widget;
    QRect Designed;
    unsigned Anchors;
    bool AlignBottom;
};

namespace {

// A child widget of Parent, which owns and deletes it.
TControl* MakeControl(const TControlDesign& Design, QWidget* Parent) {
    switch (Design.Kind) {
    case TControlKind::ValueListEditor:
        return new TValueListEditor(Design.Name, Parent);
    case TControlKind::Memo:
        return new TMemo(Design.Name, Parent);
    case TControlKind::StaticText:
        return new TStaticText(Design.Name, Parent);
    case TControlKind::StatusBar:
        return new TStatusBar(Design.Name, Parent);
    }
    throw std::logic_error("unknown control kind of " + Design.Name);
}

// The key sequences of a design's key (see TFormKey); none when it is not one.
QList<QKeySequence> KeySequencesOf(std::string_view Text) {
    Qt::KeyboardModifiers Held;
    for (;;) {
        if (Text.starts_with("Ctrl+"))
            Held |= Qt::ControlModifier;
        else if (Text.starts_with("Shift+"))
            Held |= Qt::ShiftModifier;
        else if (Text.starts_with("Alt+"))
            Held |= Qt::AltModifier;
        else
            break;
        Text.remove_prefix(Text.find('+') + 1);
    }
    QList<Qt::Key> Keys;
    const char* const End = Text.data() + Text.size();
    int Number = 0;
    if (Text == "Return") {
        Keys = {Qt::Key_Return, Qt::Key_Enter};
    } else if (Text.size() == 1 &&
               ((Text[0] >= 'A' && Text[0] <= 'Z') || (Text[0] >= '0' && Text[0] <= '9'))) {
        Keys = {static_cast<Qt::Key>(Text[0])}; // the toolkit's codes of these are ASCII
    } else if (Text.size() >= 2 && Text[0] == 'F' && Text[1] != '0' &&
               std::from_chars(Text.data() + 1, End, Number).ptr == End && Number >= 1 &&
               Number <= 12) {
        Keys = {static_cast<Qt::Key>(Qt::Key_F1 + Number - 1)};
    }
    QList<QKeySequence> Sequences;
    for (Qt::Key Key : Keys)
        Sequences << QKeySequence(QKeyCombination(Held, Key));
    return Sequences;
}

// One axis of an anchored control: both edges anchored stretch it, the far edge alone
// moves it, neither keeps it where it was relative to the middle.
void Anchor(bool Near, bool Far, int Growth, int& Position, int& Size) {
    if (Near && Far)
        Size += Growth;
    else if (Far)
        Position += Growth;
    else if (!Near)
        Position += Growth / 2;
}

} // namespace

TForm::TForm(const TFormDesign& Design)
    : QWidget(nullptr), TComponent(Design.Name), FDesign(Design),
      FFrameWidth(Design.Width - Design.ClientWidth),
      FFrameHeight(Design.Height - Design.ClientHeight) {
    setWindowTitle(QString::fromStdString(Design.Caption));
    QFont Font(QString::fromStdString(Design.FontName));
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(Design.FontHeight);
    setFont(Font);
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, Colours.color(QPalette::Button));
    setPalette(Colours);
    setAutoFillBackground(true);

    BuildControls();
    BuildKeys();
    ApplyMinimumSize();
    resize(Design.ClientWidth, Design.ClientHeight);
    move(Design.Left, Design.Top);
    PlaceControls();
}

TForm::~TForm() = default;

void TForm::ApplyMinimumSize() {
    if (FDesign.MinWidth > 0 || FDesign.MinHeight > 0)
        setMinimumSize(std::max(0, FDesign.MinWidth - FFrameWidth),
                       std::max(0, FDesign.MinHeight - FFrameHeight));
}

void TForm::TrackFrame() {
    // Only a shown window has a frame; one that reports none keeps the design's.
    if (!isVisible())
        return;
    const QRect Outer = frameGeometry();
    const int NewWidth = Outer.width() - width();
    const int NewHeight = Outer.height() - height();
    if ((NewWidth == 0 && NewHeight == 0) || (NewWidth == FFrameWidth && NewHeight == FFrameHeight))
        return;
    const int OuterWidth = Width(), OuterHeight = Height();
    FFrameWidth = NewWidth;
    FFrameHeight = NewHeight;
    ApplyMinimumSize();
    resize(std::max(OuterWidth - FFrameWidth, minimumWidth()),
           std::max(OuterHeight - FFrameHeight, minimumHeight()));
}

void TForm::BuildControls() {
    std::vector<std::pair<int, QWidget*>> TabOrder;
    for (const TControlDesign& Design : FDesign.Controls) {
        TControl* Control = MakeControl(Design, this);
        QWidget* Widget = Control->Widget();
        for (const TDesignValue& Property : Design.Properties)
            Control->SetProperty(Property.Name, Property.Value);
        const auto* Bar = dynamic_cast<TStatusBar*>(Control);
        FPlacements.push_back({Widget, QRect(Design.Left, Design.Top, Design.Width, Design.Height),
                               Design.Anchors, Bar != nullptr && Bar->AlignedBottom()});
        FComponents.push_back(Control);
        if (Design.TabOrder >= 0)
            TabOrder.emplace_back(Design.TabOrder, Widget);
        else
            Widget->setFocusPolicy(Qt::NoFocus);
    }
    std::stable_sort(TabOrder.begin(), TabOrder.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    for (std::size_t I = 1; I < TabOrder.size(); ++I)
        setTabOrder(TabOrder[I - 1].second, TabOrder[I].second);
    if (!TabOrder.empty())
        FFirstFocus = TabOrder.front().second;
}

void TForm::BuildKeys() {
    for (const TFormKey& Key : FDesign.Keys) {
        auto* Control = FindComponent<TControl>(Key.Control);
        const QList<QKeySequence> Sequences = KeySequencesOf(Key.Key);
        if (Control == nullptr || !Control->Pressable() || Sequences.isEmpty())
            throw std::logic_error("design of " + Name() + ": key " + Key.Key + " -> " +
                                   Key.Control);
        Control->AddPressKey(Key.Key);
        for (const QKeySequence& Sequence : Sequences) {
            auto* Shortcut = new QShortcut(Sequence, this);
            Shortcut->setContext(Qt::WindowShortcut);
            Shortcut->setAutoRepeat(false);
            connect(Shortcut, &QShortcut::activated, this, [Control] { Control->Press(); });
        }
    }
}

void TForm::BindEvents() {
    const auto Fail = [this](const std::string& Where, const std::string& Handler) {
        throw std::logic_error("design of " + Name() + ": " + Where + " -> " + Handler);
    };
    for (const TDesignValue& Event : FDesign.Events) {
        const TMethod Method = FindMethod(Event.Value);
        const auto* Notify = std::get_if<TNotifyEvent>(&Method);
        if (Notify == nullptr || (Event.Name != "OnCreate" && Event.Name != "OnDestroy"))
            Fail(Event.Name, Event.Value);
        (Event.Name == "OnCreate" ? FOnCreate : FOnDestroy) = *Notify;
    }
    for (std::size_t I = 0; I < FDesign.Controls.size(); ++I) {
        auto* Control = dynamic_cast<TControl*>(FComponents[I]);
        for (const TDesignValue& Event : FDesign.Controls[I].Events)
            if (!Control->BindEvent(Event.Name, FindMethod(Event.Value)))
                Fail(Control->Name() + "." + Event.Name, Event.Value);
    }
}

TMethod TForm::FindMethod(const std::string&) {
    return {};
}

void TForm::AfterConstruction() {
    if (FOnCreate)
        Dispatch([this] { FOnCreate(this); });
}

void TForm::BeforeDestruction() {
    if (FOnDestroy)
        Dispatch([this] { FOnDestroy(this); });
}

std::string TForm::Caption() const {
    return FromScreen(windowTitle());
}
void TForm::SetCaption(const std::string& Caption) {
    setWindowTitle(ToScreen(Caption));
}

int TForm::Left() const {
    return x();
}
int TForm::Top() const {
    return y();
}
int TForm::Width() const {
    return width() + FFrameWidth;
}
int TForm::Height() const {
    return height() + FFrameHeight;
}

void TForm::SetLeft(int Value) {
    move(Value, y());
}
void TForm::SetTop(int Value) {
    move(x(), Value);
}
void TForm::SetWidth(int Value) {
    resize(std::max(Value - FFrameWidth, minimumWidth()), height());
}
void TForm::SetHeight(int Value) {
    resize(width(), std::max(Value - FFrameHeight, minimumHeight()));
}
void TForm::SetBounds(int NewLeft, int NewTop, int NewWidth, int NewHeight) {
    SetWidth(NewWidth);
    SetHeight(NewHeight);
    move(NewLeft, NewTop);
}

void TForm::Show() {
    if (!FShownOnce && FDesign.ScreenCenter) {
        if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
            const QRect Area = Screen->geometry();
            move(Area.left() + (Area.width() - Width()) / 2,
                 Area.top() + (Area.height() - Height()) / 2);
        }
    }
    FShownOnce = true;
    show();
    activateWindow();
    if (FFirstFocus != nullptr)
        FFirstFocus->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    PlaceControls();
    TrackFrame();
}

void TForm::moveEvent(QMoveEvent* Event) {
    QWidget::moveEvent(Event);
    TrackFrame();
}

void TForm::closeEvent(QCloseEvent* Event) {
    Event->accept();
    if (TApplication::Instance().MainForm() == this)
        TApplication::Instance().Terminate();
}

void TForm::PlaceControls() {
    const int GrowX = width() - FDesign.ClientWidth;
    const int GrowY = height() - FDesign.ClientHeight;
    for (const TPlacement& Place : FPlacements) {
        if (Place.AlignBottom) {
            const int H = Place.Designed.height();
            Place.Widget->setGeometry(0, height() - H, width(), H);
            continue;
        }
        int Left = Place.Designed.left(), Top = Place.Designed.top();
        int Width = Place.Designed.width(), Height = Place.Designed.height();
        Anchor(Place.Anchors & akLeft, Place.Anchors & akRight, GrowX, Left, Width);
        Anchor(Place.Anchors & akTop, Place.Anchors & akBottom, GrowY, Top, Height);
        Place.Widget->setGeometry(Left, Top, std::max(0, Width), std::max(0, Height));
    }
}

} // namespace platform
