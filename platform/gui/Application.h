// The application object: the title, the forms, the message loop and the error display.
//
// Forms are made and ended in two phases, since C++ calls no virtual hook from a
// constructor or a destructor:
//   CreateForm<T>(): construct, bind the design's events, then AfterConstruction();
//   DestroyForm()/DestroyForms(): BeforeDestruction(), then delete.
// Every event handler runs through Dispatch(): an exception it raises is shown by the
// error display (a message box captioned with the title, the error icon and one OK button;
// a full stop added when the text's last byte is above "."), and the program goes on.
// Halt() ends the program from anywhere: the forms are destroyed and Run() returns.
//
// Without a display to open windows on, the toolkit cannot start at all. The program is
// then told (TNoDisplayHandler), in the backend's words, instead of the toolkit ending the
// process with an abort. A Windows desktop always has one.
#pragma once

#include "platform/gui/Forms.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TApplicationBackend;

// Thrown by Halt(); it is no std::exception so that the error display lets it pass.
struct EHalt {};

// Ends the program: the current handler is left, the message loop (if running) stops, the
// form being created is not completed. Run() and CreateForm() return; the forms stay for
// DestroyForms().
[[noreturn]] void Halt();

// Called before any window exists when there is no display. Why (UTF-8, one sentence
// ending in a full stop) says what the backend missed: that the environment names no
// display, or that the one named could not be opened (the toolkit having said why on
// standard error). It must end the process without returning, and without unwinding or
// exit handlers (std::_Exit): the toolkit may be half started.
using TNoDisplayHandler = void (*)(const char* Why);

class TApplication {
public:
    // Starts the window toolkit. Exactly one per process; Argc and Argv must outlive it.
    // Without a display, OnNoDisplay is called (when none is named, before the toolkit is
    // touched); when it is nullptr, the toolkit ends the process as it would on its own.
    TApplication(int& Argc, char** Argv, TNoDisplayHandler OnNoDisplay = nullptr);
    // Destroys the forms still alive (as DestroyForms), then stops the toolkit.
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The one application object; it must exist.
    static TApplication& Instance();

    // Kept for the program entry's order of steps; the toolkit is already up.
    void Initialize() {}

    // Code page 1251; also the caption of the error display.
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Title);

    // Constructs a T from Args and adopts it, binds the design's events to T's handlers,
    // runs AfterConstruction(). The first form completed becomes the main form. Returns
    // the form, or nullptr when the program was halted meanwhile (the form is then kept
    // for DestroyForms, incomplete). A design event whose handler T does not publish
    // throws std::logic_error.
    template <class T, class... TArgs> T* CreateForm(TArgs&&... Args) {
        auto Form = std::make_unique<T>(std::forward<TArgs>(Args)...);
        T* Raw = Form.get();
        return CompleteForm(std::move(Form)) ? Raw : nullptr;
    }

    TForm* MainForm() const { return FMainForm; }

    // Handles the messages that wait (input, paints, timers), then returns.
    void ProcessMessages();

    // Shows the main form and runs the message loop until the main form is closed or the
    // program halted. Returns at once when halted before or when there is no main form.
    void Run();

    // Makes Run() return once the current handler is done.
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // BeforeDestruction() of the form, then deletes it. Unknown forms are left alone.
    void DestroyForm(TForm* Form);
    // Every form, the last created first.
    void DestroyForms();

    // The steps that end the program when the user's session ends while the loop runs,
    // on a system that announces it (Windows) and may end the process as soon as the
    // announcement is answered: the forms are destroyed (as DestroyForms, each restorable
    // one storing its geometry), then LastSteps runs (the program's own end: its settings
    // written) and the process ends with the status LastSteps returns, all before the
    // answer. Where the session's end comes as a signal (see TerminationSignals.h), the
    // signal closes the main form instead and LastSteps is not used.
    void SetSessionEndSteps(std::function<int()> LastSteps);

    // True when Run() returned while the loop goes on without it: in the browser, whose
    // loop is the page's own and outlives main. The application object and the forms must
    // then stay; the page's end ends the program through the session's end steps.
    bool LoopGoesOn() const;
    // Steps that store the program's state without ending it, for a system that may end
    // the program without a word (a page can go at any moment, and IndexedDB's writes
    // take their time): in the browser once the window is up and whenever the page is
    // hidden.
    void SetCheckpointSteps(std::function<void()> Steps);

    // The error display for E (what() is code page 1251).
    void ShowException(const std::exception& E);

    // Runs Handler; an exception it raises is shown by the error display. Returns true
    // when Handler returned normally. Halt() passes: while the loop runs it terminates the
    // loop (false is returned), otherwise it propagates.
    template <class F> bool Dispatch(F&& Handler) {
        try {
            Handler();
            return true;
        } catch (const EHalt&) {
            if (!FInLoop)
                throw;
            Terminate();
        } catch (const std::exception& E) {
            ShowException(E);
        } catch (...) {
            ShowUnknownException();
        }
        return false;
    }

private:
    friend class TApplicationBackend;
    friend struct TBackendAccess;

    bool CompleteForm(std::unique_ptr<TForm> Form);
    void ShowUnknownException();
    // The session ends (see SetSessionEndSteps): the status to end the process with.
    int EndSession();
    void Checkpoint();

    std::unique_ptr<TApplicationBackend> FBackend;
    std::function<int()> FSessionEndSteps;
    std::function<void()> FCheckpointSteps;
    std::string FTitle;
    std::vector<std::unique_ptr<TForm>> FForms;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FInLoop = false;
};

// TApplication::Instance().Dispatch(Handler) for the controls.
template <class F> bool Dispatch(F&& Handler) {
    return TApplication::Instance().Dispatch(std::forward<F>(Handler));
}

} // namespace platform
