#include "platform/gui/qt/QtBackend.h"

#include "platform/gui/MessageBox.h"
#include "platform/gui/qt/Accessibility.h"
#include "platform/gui/qt/Text1251.h"
#include "platform/os/Messages.h"

#include <QFont>
#include <QMessageBox>
#include <cstdlib>

namespace platform {

namespace {

// Exceptions must not cross the toolkit's own code: whatever an event raises on its way
// is shown here, as a handler's error would be.
class TNotifyingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* Receiver, QEvent* Event) override {
        bool Result = false;
        TApplication::Instance().Dispatch([&] { Result = QApplication::notify(Receiver, Event); });
        return Result;
    }
};

bool Named(const char* Variable) {
    const char* Value = std::getenv(Variable);
    return Value != nullptr && *Value != '\0';
}

// A platform named by QT_QPA_PLATFORM (offscreen, vnc, xcb...) is the toolkit's to try;
// otherwise windows need an X or a Wayland display named in the environment.
bool DisplayNamed() {
    return Named("QT_QPA_PLATFORM") || Named("DISPLAY") || Named("WAYLAND_DISPLAY");
}

TNoDisplayHandler GOnNoDisplay = nullptr;
QtMessageHandler GToolkitMessages = nullptr;

// What the program says of a missing display, in the words of this toolkit's settings.
const char* NoneNamed() {
    return Tr("neither DISPLAY nor WAYLAND_DISPLAY is set.");
}
const char* NoneOpened() {
    return Tr("none of them opened (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM; details above).");
}

// The toolkit's messages while it starts. Its one fatal message there is that no platform
// could be opened, after which it aborts.
void WhileStarting(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (Type == QtFatalMsg)
        GOnNoDisplay(NoneOpened());
    if (GToolkitMessages != nullptr)
        GToolkitMessages(Type, Context, Text);
}

// Our message handler for as long as the toolkit starts.
class TStartingMessages {
public:
    explicit TStartingMessages(TNoDisplayHandler OnNoDisplay) {
        GOnNoDisplay = OnNoDisplay;
        GToolkitMessages = qInstallMessageHandler(WhileStarting);
    }
    ~TStartingMessages() { qInstallMessageHandler(GToolkitMessages); }
    TStartingMessages(const TStartingMessages&) = delete;
    TStartingMessages& operator=(const TStartingMessages&) = delete;
};

std::unique_ptr<QApplication> StartQt(int& Argc, char** Argv, TNoDisplayHandler OnNoDisplay) {
    if (OnNoDisplay == nullptr)
        return std::make_unique<TNotifyingApplication>(Argc, Argv);
    if (!DisplayNamed())
        OnNoDisplay(NoneNamed());
    const TStartingMessages Watch(OnNoDisplay);
    return std::make_unique<TNotifyingApplication>(Argc, Argv);
}

} // namespace

std::unique_ptr<TApplicationBackend> StartToolkit(int& Argc, char** Argv,
                                                  TNoDisplayHandler OnNoDisplay) {
    return std::make_unique<qt::TQtApplication>(Argc, Argv, OnNoDisplay);
}

int SystemMessageBox(const std::string& Text, const std::string& Caption, unsigned Type) {
    QMessageBox Box((Type & 0xF0) == mbIconError ? QMessageBox::Critical : QMessageBox::NoIcon,
                    qt::ToScreen(Caption), qt::ToScreen(Text), QMessageBox::Ok);
    Box.exec();
    return idOk;
}

namespace qt {

TQtApplication::TQtApplication(int& Argc, char** Argv, TNoDisplayHandler OnNoDisplay)
    : FQt(StartQt(Argc, Argv, OnNoDisplay)) {
    // Designs name the program's own platform's dialog font; take the nearest one here.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    // The loop ends with the main form only, not with the last window (a message box).
    QApplication::setQuitOnLastWindowClosed(false);
    // Wayland compositors find the desktop entry (its name and icon) by this.
    QGuiApplication::setDesktopFileName(QStringLiteral(TARABAR_DESKTOP_ID));
    InstallAccessibility();
}

TQtApplication::~TQtApplication() = default;

void TQtApplication::SetTitle(const std::string& Title) {
    QApplication::setApplicationName(ToScreen(Title));
}

void TQtApplication::Run() {
    QApplication::exec();
}

void TQtApplication::Quit() {
    QApplication::quit();
}

void TQtApplication::ProcessMessages() {
    QApplication::processEvents();
}

std::unique_ptr<TFormBackend> TQtApplication::MakeForm(TForm& Form) {
    return std::make_unique<TQtForm>(Form);
}

} // namespace qt

} // namespace platform
