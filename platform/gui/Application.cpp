#include "platform/gui/Application.h"

#include "platform/gui/Accessibility.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/Text1251.h"

#include <QApplication>
#include <QFont>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace platform {

namespace {

TApplication* GApplication = nullptr;

// Exceptions must not cross the toolkit's own code: whatever an event raises on its way
// is shown here, as a handler's error would be.
class TQtApplication : public QApplication {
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

// The toolkit's messages while it starts. Its one fatal message there is that no platform
// could be opened, after which it aborts.
void WhileStarting(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (Type == QtFatalMsg)
        GOnNoDisplay(TNoDisplay::NotOpened);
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

std::unique_ptr<QApplication> StartToolkit(int& Argc, char** Argv, TNoDisplayHandler OnNoDisplay) {
    if (GApplication != nullptr)
        throw std::logic_error("TApplication: one application object per process");
    if (OnNoDisplay == nullptr)
        return std::make_unique<TQtApplication>(Argc, Argv);
    if (!DisplayNamed())
        OnNoDisplay(TNoDisplay::NoneNamed);
    const TStartingMessages Watch(OnNoDisplay);
    return std::make_unique<TQtApplication>(Argc, Argv);
}

} // namespace

void Halt() {
    throw EHalt{};
}

TApplication::TApplication(int& Argc, char** Argv, TNoDisplayHandler OnNoDisplay)
    : FQt(StartToolkit(Argc, Argv, OnNoDisplay)) {
    GApplication = this;
    // Designs name the program's own platform's dialog font; take the nearest one here.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    // The loop ends with the main form only, not with the last window (a message box).
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAccessibility();
}

TApplication::~TApplication() {
    DestroyForms();
    FQt.reset();
    GApplication = nullptr;
}

TApplication& TApplication::Instance() {
    if (GApplication == nullptr)
        throw std::logic_error("TApplication: no application object");
    return *GApplication;
}

void TApplication::SetTitle(const std::string& Title) {
    FTitle = Title;
    QApplication::setApplicationName(ToScreen(Title));
}

bool TApplication::CompleteForm(std::unique_ptr<TForm> Form) {
    TForm* Raw = Form.get();
    FForms.push_back(std::move(Form));
    try {
        Raw->BindEvents();
        Raw->AfterConstruction();
    } catch (const EHalt&) {
        FTerminated = true;
        return false;
    }
    if (FMainForm == nullptr)
        FMainForm = Raw;
    return true;
}

void TApplication::Run() {
    if (FTerminated || FMainForm == nullptr)
        return;
    FInLoop = true;
    FMainForm->Show();
    if (!FTerminated)
        QApplication::exec();
    FInLoop = false;
}

void TApplication::Terminate() {
    FTerminated = true;
    if (FInLoop)
        QApplication::quit();
}

void TApplication::DestroyForm(TForm* Form) {
    const auto Found = std::find_if(FForms.begin(), FForms.end(),
                                    [Form](const auto& Owned) { return Owned.get() == Form; });
    if (Found == FForms.end())
        return;
    try {
        Dispatch([Form] { Form->BeforeDestruction(); });
    } catch (const EHalt&) {
        // Already on the way out.
    }
    if (FMainForm == Form)
        FMainForm = nullptr;
    // Off the list before it is deleted: whatever runs during its destruction (a focus
    // change, a handler) no longer finds it among the forms.
    std::unique_ptr<TForm> Doomed = std::move(*Found);
    FForms.erase(Found);
}

void TApplication::DestroyForms() {
    while (!FForms.empty())
        DestroyForm(FForms.back().get());
}

void TApplication::ShowException(const std::exception& E) {
    std::string Text = E.what();
    if (!Text.empty() && static_cast<unsigned char>(Text.back()) > '.')
        Text += '.';
    MessageBox(Text, FTitle, MB_OK | MB_ICONERROR);
}

void TApplication::ShowUnknownException() {
    ShowException(std::runtime_error("Unknown exception"));
}

} // namespace platform
