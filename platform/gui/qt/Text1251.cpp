#include "platform/gui/qt/Text1251.h"

#include "platform/os/CodePage1251.h"

namespace platform::qt {

QString ToScreen(std::string_view Text) {
    const std::string Utf8 = Cp1251ToUtf8(Text);
    return QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
}

std::string FromScreen(const QString& Text) {
    const QByteArray Utf8 = Text.toUtf8();
    return Utf8ToCp1251(std::string_view(Utf8.constData(), static_cast<std::size_t>(Utf8.size())));
}

} // namespace platform::qt
