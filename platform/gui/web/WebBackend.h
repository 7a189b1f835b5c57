// The browser backend: the page's own elements for each form and control, through
// emscripten's val, filling Backend.h. The form is a div, the grid a table with role grid
// and an input laid over the cell being edited, the text area a textarea, the create
// button an element with role button that never takes the focus, the status bar an
// element with role status, the message box a modal dialog element.
//
// The browser's loop is the page's own: Run() returns at once and the loop goes on after
// main (TApplicationBackend::LoopOutlivesRun). The page's end (pagehide, unless the page is
// kept for the way back) ends the program through the session's end steps; the program's
// state is stored once the window is up, whenever the page is hidden and when it goes into
// the back-forward cache (the checkpoint steps), since a page has no reliable end: what
// IndexedDB is given while the page unloads never arrives.
//
// Events come from the page's script (web/pre.js: tarabarListen) to tarabarEvent, which
// hands them, through the dispatcher, to the node that asked for them.
#pragma once

#include "platform/gui/Backend.h"

#include <emscripten/val.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::web {

using emscripten::val;

// Code page 1251 as the page's text, and back.
val ToScreen(const std::string& Text);
std::string FromScreen(const val& Text);

// What takes events of the page: registered under an id of its own while it lives.
class TWebNode {
public:
    TWebNode();
    virtual ~TWebNode();
    TWebNode(const TWebNode&) = delete;
    TWebNode& operator=(const TWebNode&) = delete;

    // Event of the kind What came; true: the browser's own handling must not follow.
    virtual bool OnEvent(int What, const val& Event) = 0;

protected:
    // Target's events of Type come to OnEvent as What.
    void Listen(const val& Target, const char* Type, int What);
    // What comes to OnEvent (with no event) once the page has drawn its next frame.
    void AfterFrame(int What);

private:
    int FId;
};

class TWebApplication final : public TApplicationBackend, public TWebNode {
public:
    TWebApplication();
    void SetTitle(const std::string& Title) override { FTitle = Title; }
    void Run() override;
    void Quit() override {}
    void ProcessMessages() override {}
    bool LoopOutlivesRun() const override { return true; }
    std::unique_ptr<TFormBackend> MakeForm(TForm& Form) override;
    bool OnEvent(int What, const val& Event) override;

private:
    std::string FTitle;
    bool FEnded = false;
};

class TWebForm final : public TFormBackend, public TWebNode {
public:
    explicit TWebForm(TForm& Form);
    ~TWebForm() override;

    void Built() override;
    std::string Caption() const override { return FCaption; }
    void SetCaption(const std::string& Caption) override;
    TRect Outer() const override;
    void Move(int Left, int Top) override;
    void Resize(int Width, int Height) override;
    int ClientWidth() const override { return FClientWidth; }
    int ClientHeight() const override { return FClientHeight; }
    void Show(bool Centre) override;
    bool Visible() const override { return FVisible; }
    void Close() override;
    void AddKey(const TKeyChord& Key, std::size_t Index) override;
    bool TabGoesRound() const override { return false; } // the page's link follows
    void SetTabOrder(const std::vector<TControl*>&) override {}
    std::unique_ptr<TValueListEditorBackend> MakeValueListEditor(TValueListEditor& Owner) override;
    std::unique_ptr<TMemoBackend> MakeMemo(TMemo& Owner) override;
    std::unique_ptr<TStaticTextBackend> MakeStaticText(TStaticText& Owner) override;
    std::unique_ptr<TStatusBarBackend> MakeStatusBar(TStatusBar& Owner) override;
    bool OnEvent(int What, const val& Event) override;

    const val& Root() const { return FRoot; }

private:
    void Place();

    val FRoot = val::undefined();
    std::string FCaption;
    std::vector<std::pair<TKeyChord, std::size_t>> FKeys;
    int FLeft = 0, FTop = 0;
    int FClientWidth = 0, FClientHeight = 0;
    int FFrameWidth = 0, FFrameHeight = 0;
    bool FVisible = false;
};

} // namespace platform::web
