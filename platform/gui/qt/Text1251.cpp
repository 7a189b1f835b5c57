#include "platform/gui/qt/Text1251.h"

#include "platform/os/CodePage1251.h"

namespace platform::qt {

QString ToScreen(std::string_view Text) {
    // One unit a byte, written straight into the string's own buffer.
    QString Screen(static_cast<qsizetype>(Text.size()), Qt::Uninitialized);
    Cp1251ToUtf16(Text, reinterpret_cast<char16_t*>(Screen.data()));
    return Screen;
}

std::string FromScreen(const QString& Text) {
    const QByteArray Utf8 = Text.toUtf8();
    return Utf8ToCp1251(std::string_view(Utf8.constData(), static_cast<std::size_t>(Utf8.size())));
}

} // namespace platform::qt
