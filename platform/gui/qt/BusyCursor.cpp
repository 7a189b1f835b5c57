#include "platform/gui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

TBusyCursor::TBusyCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TBusyCursor::~TBusyCursor() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
