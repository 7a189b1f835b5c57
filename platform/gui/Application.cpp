/*
 * Owns the toolkit backend and the forms, and carries the program from start to end. CompleteForm
 * adopts each form, Run shows the main one and enters the backend's loop, and DestroyForm takes
 * forms down again. Halt travels as an EHalt exception until CompleteForm, DestroyForm or a
 * Dispatch inside the loop catches it; FTerminated and FInLoop record how far the program has
 * come.
 */
#include "platform/gui/Application.h"

#include "platform/gui/Backend.h"
#include "platform/gui/MessageBox.h"
#include "platform/os/FullStop.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {
TApplication* GApplication = nullptr;
} // namespace

void Halt() {
    throw EHalt{};
}

TApplication::TApplication(int& Argc, char** Argv, TNoDisplayHandler OnNoDisplay) {
    if (GApplication != nullptr)
        throw std::logic_error("TApplication: one application object per process");
    // The toolkit may deliver events while it starts; they reach the dispatcher.
    GApplication = this;
    try {
        FBackend = StartToolkit(Argc, Argv, OnNoDisplay);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the pointer must be cleared
        // here or Instance() would return a dead object.
        GApplication = nullptr;
        throw;
    }
}

TApplication::~TApplication() {
    // Forms go before the backend they were made by, and GApplication last, since handlers running
    // meanwhile still reach Dispatch through Instance().
    DestroyForms();
    FBackend.reset();
    GApplication = nullptr;
}

TApplication& TApplication::Instance() {
    if (GApplication == nullptr)
        throw std::logic_error("TApplication: no application object");
    return *GApplication;
}

void TApplication::SetTitle(const std::string& Title) {
    FTitle = Title;
    FBackend->SetTitle(Title);
}

bool TApplication::CompleteForm(std::unique_ptr<TForm> Form) {
    TForm* Raw = Form.get();
    // Owned before its hooks run, so a halted form stays listed for DestroyForms.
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

void TApplication::ProcessMessages() {
    FBackend->ProcessMessages();
}

void TApplication::Run() {
    if (FTerminated || FMainForm == nullptr)
        return;
    // Set before Show so that a Halt in a dispatched handler there ends in Terminate instead of
    // propagating; the check below then skips the loop.
    FInLoop = true;
    FMainForm->Show();
    if (!FTerminated)
        FBackend->Run();
    FInLoop = false;
}

void TApplication::Terminate() {
    FTerminated = true;
    if (FInLoop)
        FBackend->Quit();
}

void TApplication::DestroyForm(TForm* Form) {
    const auto Found = std::find_if(FForms.begin(), FForms.end(),
                                    [Form](const auto& Owned) { return Owned.get() == Form; });
    if (Found == FForms.end())
        return;
    // Outside the loop Dispatch rethrows EHalt; it is swallowed here so the form is still deleted.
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
    // DestroyForm erases from the list, so the last entry is fetched afresh each time.
    while (!FForms.empty())
        DestroyForm(FForms.back().get());
}

void TApplication::SetSessionEndSteps(std::function<int()> LastSteps) {
    FSessionEndSteps = std::move(LastSteps);
}

bool TApplication::LoopGoesOn() const {
    return FBackend->LoopOutlivesRun() && !FTerminated && FMainForm != nullptr;
}

void TApplication::SetCheckpointSteps(std::function<void()> Steps) {
    FCheckpointSteps = std::move(Steps);
}

void TApplication::Checkpoint() {
    if (FCheckpointSteps)
        Dispatch(FCheckpointSteps);
}

int TApplication::EndSession() {
    Terminate();
    DestroyForms();
    // Runs outside Dispatch, so an exception from the steps reaches the caller; without steps the
    // status is 0.
    return FSessionEndSteps ? FSessionEndSteps() : 0;
}

void TApplication::ShowException(const std::exception& E) {
    ShowMessageBox(WithFullStop(E.what()), FTitle, mbOk | mbIconError);
}

void TApplication::ShowUnknownException() {
    ShowException(std::runtime_error("Unknown exception"));
}

} // namespace platform
