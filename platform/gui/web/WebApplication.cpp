#include "platform/gui/web/WebBackend.h"

#include "platform/gui/Application.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/TerminationSignals.h"
#include "platform/os/CodePage1251.h"

#include <emscripten/bind.h>

#include <unordered_map>

namespace platform {

using emscripten::val;

namespace web {

namespace {

std::unordered_map<int, TWebNode*>& Nodes() {
    static std::unordered_map<int, TWebNode*> Registry;
    return Registry;
}

int GNextId = 1;

// The page's script asks this for every event it was told to pass on (web/pre.js); true:
// the event's default action is prevented.
bool PageEvent(int Id, int What, val Event) {
    bool Taken = false;
    TApplication::Instance().Dispatch([&] {
        const auto Found = Nodes().find(Id);
        if (Found != Nodes().end())
            Taken = Found->second->OnEvent(What, Event);
    });
    return Taken;
}

enum TApplicationEvent { PageHide = 1, VisibilityChange };

} // namespace

val ToScreen(const std::string& Text) {
    return val(Cp1251ToUtf16(Text));
}

std::string FromScreen(const val& Text) {
    return Utf16ToCp1251(Text.as<std::u16string>());
}

TWebNode::TWebNode() : FId(GNextId++) {
    Nodes().emplace(FId, this);
}

TWebNode::~TWebNode() {
    Nodes().erase(FId);
}

void TWebNode::Listen(const val& Target, const char* Type, int What) {
    val::module_property("tarabarListen")(Target, val(Type), FId, What);
}

void TWebNode::AfterFrame(int What) {
    val::module_property("tarabarAfterFrame")(FId, What);
}

TWebApplication::TWebApplication() {
    Listen(val::global("window"), "pagehide", PageHide);
    Listen(val::global("document"), "visibilitychange", VisibilityChange);
}

void TWebApplication::Run() {
    // Start-up is done and the window is up: the state as it stands, then the page's loop.
    Checkpoint(TApplication::Instance());
    val::module_property("tarabarStored")();
}

bool TWebApplication::OnEvent(int What, const val& Event) {
    // A page kept for the way back (persisted: the back-forward cache) may come back as it
    // was, so its program must not end: the state is stored, as when the page is hidden.
    const bool Hidden = What == VisibilityChange &&
                        val::global("document")["visibilityState"].as<std::string>() == "hidden";
    if ((Hidden || (What == PageHide && Event["persisted"].as<bool>())) && !FEnded) {
        Checkpoint(TApplication::Instance());
        val::module_property("tarabarStored")();
    } else if (What == PageHide && !FEnded) {
        // A settings file put back in the program's place is the next start's to read.
        if (val::module_property("tarabarReplaced").as<bool>())
            return false;
        FEnded = true;
        EndSession(TApplication::Instance());
        val::module_property("tarabarStored")();
    }
    return false;
}

std::unique_ptr<TFormBackend> TWebApplication::MakeForm(TForm& Form) {
    return std::make_unique<TWebForm>(Form);
}

} // namespace web

std::unique_ptr<TApplicationBackend> StartToolkit(int&, char**, TNoDisplayHandler) {
    return std::make_unique<web::TWebApplication>(); // a page always has its document
}

// The page cannot wait: the dialog is shown modal (the rest of the page inert) and the
// program goes on; its OK, or Return, closes it, and the focus goes back where it was.
int SystemMessageBox(const std::string& Text, const std::string& Caption, unsigned Type) {
    std::string Lines = Text;
    for (std::size_t At = Lines.find("\r\n"); At != std::string::npos; At = Lines.find("\r\n", At))
        Lines.erase(At, 1);
    val::module_property("tarabarMessageBox")(web::ToScreen(Lines), web::ToScreen(Caption),
                                              (Type & 0xF0) == mbIconError);
    return idOk;
}

TBusyCursor::TBusyCursor() {
    val::global("document")["documentElement"]["style"].set("cursor", val("wait"));
}

TBusyCursor::~TBusyCursor() {
    val::global("document")["documentElement"]["style"].set("cursor", val(""));
}

// A page gets no signals; its end is pagehide.
bool CloseOnTerminationSignals() {
    return false;
}

} // namespace platform

EMSCRIPTEN_BINDINGS(tarabar_page) {
    emscripten::function("tarabarEvent", &platform::web::PageEvent);
}
