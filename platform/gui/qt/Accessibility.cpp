#include "platform/gui/qt/Accessibility.h"

#include "platform/gui/qt/QtBackend.h"
#include "platform/gui/qt/Text1251.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>

namespace platform::qt {

namespace {

// The create button: a push button, not the frame and label that the toolkit would show.
// Its caption is its name and it has no children, so nothing reads the caption twice.
class TStaticTextAccessible : public QAccessibleWidget {
public:
    explicit TStaticTextAccessible(TQtStaticText* Button)
        : QAccessibleWidget(Button, QAccessible::Button) {}

    QString text(QAccessible::Text Kind) const override {
        if (Kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return ToScreen(Button().Caption());
        return QAccessibleWidget::text(Kind);
    }

    QAccessible::State state() const override {
        QAccessible::State State = QAccessibleWidget::state();
        State.focusable = false;
        State.pressed = Button().BorderStyle() == TStaticBorderStyle::sbsSunken;
        return State;
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override { return {pressAction()}; }

    // Answered at once and pressed from the message loop: a press may run long or show
    // the error display, and the caller waits for the answer.
    void doAction(const QString& Action) override {
        if (Action != pressAction())
            return;
        QTimer::singleShot(0, Widget(), [Target = QPointer<TQtStaticText>(Widget())] {
            if (Target)
                Target->Control().Press();
        });
    }

    QStringList keyBindingsForAction(const QString& Action) const override {
        return Action == pressAction() ? KeyBindings() : QStringList();
    }

private:
    TQtStaticText* Widget() const { return static_cast<TQtStaticText*>(widget()); }
    TStaticText& Button() const { return Widget()->Control(); }

    QStringList KeyBindings() const {
        QStringList Keys;
        for (const std::string& Key : Button().PressKeys())
            Keys << QKeySequence(QString::fromStdString(Key)).toString(QKeySequence::NativeText);
        return Keys;
    }
};

QAccessibleInterface* MakeInterface(const QString&, QObject* Object) {
    if (auto* Button = dynamic_cast<TQtStaticText*>(Object))
        return new TStaticTextAccessible(Button);
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    QAccessible::installFactory(MakeInterface);
}

} // namespace platform::qt
