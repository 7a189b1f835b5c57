#include "platform/gui/MessageBox.h"

#include "platform/gui/Backend.h"

namespace platform {

namespace {
TMessageBoxHook& Hook() {
    static TMessageBoxHook Instance;
    return Instance;
}
} // namespace

int ShowMessageBox(const std::string& Text, const std::string& Caption, unsigned Type) {
    if (Hook())
        return Hook()(Text, Caption, Type);
    return SystemMessageBox(Text, Caption, Type);
}

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook NewHook) {
    TMessageBoxHook Previous = std::move(Hook());
    Hook() = std::move(NewHook);
    return Previous;
}

} // namespace platform
