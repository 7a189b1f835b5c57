#include "platform/gui/TerminationSignals.h"

#include "platform/gui/Application.h"
#include "platform/os/TerminationSignals.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

namespace platform {

namespace {

void CloseModalBoxes() {
    // Each close takes the box off the modal stack at once; the bound guards against a
    // widget that refuses to close.
    for (int Tries = 0; Tries < 16; ++Tries) {
        QWidget* Modal = QApplication::activeModalWidget();
        if (Modal == nullptr)
            return;
        if (auto* Dialog = qobject_cast<QDialog*>(Modal))
            Dialog->reject();
        else
            Modal->close();
    }
}

void OnTerminationSignal() {
    if (TakeTerminationSignal() == 0)
        return;
    CloseModalBoxes();
    if (TForm* Main = TApplication::Instance().MainForm())
        Main->Close();
}

} // namespace

bool CloseOnTerminationSignals() {
    const int Fd = WatchTerminationSignals();
    if (Fd < 0)
        return false;
    auto* Notifier = new QSocketNotifier(Fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(Notifier, &QSocketNotifier::activated, Notifier,
                     [] { OnTerminationSignal(); });
    return true;
}

} // namespace platform
