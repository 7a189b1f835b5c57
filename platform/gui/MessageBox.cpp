#include "platform/gui/MessageBox.h"

#include "platform/gui/Text1251.h"

#include <QMessageBox>

namespace platform {

namespace {
TMessageBoxHook& Hook() {
    static TMessageBoxHook Instance;
    return Instance;
}
} // namespace

int MessageBox(const std::string& Text, const std::string& Caption, unsigned Type) {
    if (Hook())
        return Hook()(Text, Caption, Type);
    QMessageBox Box((Type & 0xF0) == MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon,
                    ToScreen(Caption), ToScreen(Text), QMessageBox::Ok);
    Box.exec();
    return IDOK;
}

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook NewHook) {
    TMessageBoxHook Previous = std::move(Hook());
    Hook() = std::move(NewHook);
    return Previous;
}

} // namespace platform
