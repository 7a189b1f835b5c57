#include "platform/gui/UserInput.h"

#include "platform/gui/Forms.h"
#include "platform/gui/qt/QtBackend.h"

#include <QAccessible>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace platform::input {

namespace {

Qt::Key QtKey(TKey Key) {
    switch (Key) {
    case TKey::Return:
        return Qt::Key_Return;
    case TKey::Enter:
        return Qt::Key_Enter;
    case TKey::Escape:
        return Qt::Key_Escape;
    case TKey::Tab:
        return Qt::Key_Tab;
    case TKey::Backspace:
        return Qt::Key_Backspace;
    case TKey::F2:
        return Qt::Key_F2;
    case TKey::F5:
        return Qt::Key_F5;
    case TKey::Up:
        return Qt::Key_Up;
    case TKey::Down:
        return Qt::Key_Down;
    case TKey::PageUp:
        return Qt::Key_PageUp;
    case TKey::PageDown:
        return Qt::Key_PageDown;
    }
    return Qt::Key_unknown;
}

Qt::KeyboardModifiers QtModifiers(TKey Key, TShiftState Held) {
    Qt::KeyboardModifiers Modifiers;
    if (Held & ssShift)
        Modifiers |= Qt::ShiftModifier;
    if (Held & ssCtrl)
        Modifiers |= Qt::ControlModifier;
    if (Held & ssAlt)
        Modifiers |= Qt::AltModifier;
    if (Key == TKey::Enter)
        Modifiers |= Qt::KeypadModifier;
    return Modifiers;
}

Qt::MouseButton QtButton(TMouseButton Button) {
    switch (Button) {
    case TMouseButton::mbRight:
        return Qt::RightButton;
    case TMouseButton::mbMiddle:
        return Qt::MiddleButton;
    default:
        return Qt::LeftButton;
    }
}

// The widget that a point of Control lies on (a child such as the grid's viewport), and
// the point in its own coordinates.
QWidget* TargetOf(const TControl& Control, int X, int Y, QPoint& At) {
    QWidget* Widget = qt::WidgetOf(Control);
    const QPoint Point = X < 0 && Y < 0 ? Widget->rect().center() : QPoint(X, Y);
    QWidget* Target = Widget->childAt(Point);
    if (Target == nullptr)
        Target = Widget;
    At = Target->mapFrom(Widget, Point);
    return Target;
}

QWidget* Focus() {
    QWidget* Widget = QApplication::focusWidget();
    return Widget != nullptr ? Widget : QApplication::activeWindow();
}

} // namespace

void Key(TKey Key, TShiftState Held) {
    QTest::keyClick(Focus(), QtKey(Key), QtModifiers(Key, Held));
}

void KeyHeld(TKey Key, TShiftState Held, int Repeats) {
    const Qt::Key Code = QtKey(Key);
    const Qt::KeyboardModifiers Modifiers = QtModifiers(Key, Held);
    QTest::keyPress(Focus(), Code, Modifiers);
    for (int Repeat = 0; Repeat < Repeats; ++Repeat) {
        // What the toolkit makes of a repeat: the shortcut map's look first, then the key.
        QWidget* Target = Focus();
        if (qt_sendShortcutOverrideEvent(Target, 0, Code, Modifiers, QString(), true))
            continue;
        QKeyEvent Again(QEvent::KeyPress, Code, Modifiers, QString(), true);
        QApplication::sendEvent(Target, &Again);
    }
    QTest::keyRelease(Focus(), Code, Modifiers);
}

void Type(const std::string& Text) {
    for (const char C : Text)
        QTest::keyClick(Focus(), C);
}

void MousePress(TControl& Control, TMouseButton Button, int X, int Y) {
    QPoint At;
    QWidget* Target = TargetOf(Control, X, Y, At);
    QTest::mousePress(Target, QtButton(Button), {}, At);
}

void MouseRelease(TControl& Control, TMouseButton Button, int X, int Y) {
    QPoint At;
    QWidget* Target = TargetOf(Control, X, Y, At);
    QTest::mouseRelease(Target, QtButton(Button), {}, At);
}

void Click(TControl& Control, TMouseButton Button, int X, int Y) {
    QPoint At;
    QWidget* Target = TargetOf(Control, X, Y, At);
    QTest::mouseClick(Target, QtButton(Button), {}, At);
}

void DoubleClick(TControl& Control, int X, int Y) {
    // What the toolkit gets of a double-click: press, release, press, double-click, release.
    QPoint At;
    QWidget* Target = TargetOf(Control, X, Y, At);
    QTest::mouseClick(Target, Qt::LeftButton, {}, At);
    QTest::mousePress(Target, Qt::LeftButton, {}, At);
    QTest::mouseDClick(Target, Qt::LeftButton, {}, At);
    QTest::mouseRelease(Target, Qt::LeftButton, {}, At);
}

bool WaitForActive(TForm& Form) {
    return QTest::qWaitForWindowActive(qt::WidgetOf(Form));
}

bool WaitUntil(const std::function<bool()>& Done, double Seconds) {
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        if (Clock.elapsed() > static_cast<qint64>(Seconds * 1000))
            return Done();
        QTest::qWait(10);
    }
    return true;
}

void Later(std::function<void()> Step) {
    QTimer::singleShot(0, qApp, std::move(Step));
}

bool TakeTheFocusAWhile(TForm& Form) {
    QWidget Box;
    Box.setFocusPolicy(Qt::StrongFocus);
    Box.show();
    Box.activateWindow();
    Box.setFocus();
    const bool Taken = QTest::qWaitForWindowActive(&Box);
    Box.hide();
    QWidget* Window = qt::WidgetOf(Form);
    Window->activateWindow();
    return QTest::qWaitForWindowActive(Window) && Taken;
}

bool AnyWindowVisible() {
    for (const QWidget* Window : QApplication::topLevelWidgets())
        if (Window->isVisible())
            return true;
    return false;
}

bool BusyPointer() {
    const QCursor* Pointer = QGuiApplication::overrideCursor();
    return Pointer != nullptr && Pointer->shape() == Qt::WaitCursor;
}

TRect CentringArea() {
    const QRect Area = QGuiApplication::primaryScreen()->geometry();
    return {Area.x(), Area.y(), Area.width(), Area.height()};
}

TAccessibleView Describe(const TControl& Control) {
    TAccessibleView View;
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(qt::WidgetOf(Control));
    if (Accessible == nullptr)
        return View;
    switch (Accessible->role()) {
    case QAccessible::Button:
        View.Role = TRole::PushButton;
        break;
    case QAccessible::StatusBar:
        View.Role = TRole::StatusBar;
        break;
    default:
        break;
    }
    View.Name = Accessible->text(QAccessible::Name).toStdString();
    View.Focusable = Accessible->state().focusable;
    View.Pressed = Accessible->state().pressed;
    View.ChildCount = Accessible->childCount();
    if (QAccessibleActionInterface* Actions = Accessible->actionInterface()) {
        for (const QString& Action : Actions->actionNames())
            View.Actions.push_back(Action.toStdString());
        if (!View.Actions.empty())
            for (const QString& Key : Actions->keyBindingsForAction(Actions->actionNames().front()))
                View.KeyBindings.push_back(Key.toStdString());
    }
    if (QAccessibleTextInterface* Text = Accessible->textInterface())
        View.Text = Text->text(0, Text->characterCount()).toStdString();
    return View;
}

bool DoAction(TControl& Control) {
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(qt::WidgetOf(Control));
    QAccessibleActionInterface* Actions =
        Accessible != nullptr ? Accessible->actionInterface() : nullptr;
    if (Actions == nullptr || Actions->actionNames().isEmpty())
        return false;
    Actions->doAction(Actions->actionNames().front());
    return true;
}

} // namespace platform::input
