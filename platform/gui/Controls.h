// The controls a design can hold (the grid, TValueListEditor, has a header of its own).
// Texts are code page 1251; events run through the application's error display (Dispatch).
//
// Design properties (TControlDesign::Properties, values in UTF-8):
//   every control   AccessibleName what assistive technology (a screen reader) calls it
//                    Flat           "True": a single flat line instead of a 3-D border
//   TValueListEditor TitleCaptions  the two column titles, separated by "\n"
//                    ColWidths      "<key> <value>" in pixels
//                    Strings        "name=value" lines, separated by "\n"
//   TMemo            ScrollBars     "ssNone" or "ssVertical"
//   TStaticText      Caption        the text
//                    BorderStyle    "sbsNone", "sbsSingle" or "sbsSunken"
//                    BevelKind      "bkNone" or "bkFlat" (a flat line around it)
//   TStatusBar       Panels         the panel widths, separated by " "
//                    Align          "alBottom": along the bottom edge of the form
// An unknown property or value throws std::logic_error while the form is built.
#pragma once

#include "platform/gui/Classes.h"
#include "platform/gui/TextAreaCost.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TForm;
class TControlBackend;
class TMemoBackend;
class TStaticTextBackend;
class TStatusBarBackend;

// What the form needs of each control while building and binding it.
class TControl : public TComponent {
public:
    ~TControl() override;

    // Throws std::logic_error for an unknown property or value.
    virtual void SetProperty(const std::string& Name, const std::string& Value);
    // Binds Event to Handler; false when the control has no such event or Handler has
    // another type.
    virtual bool BindEvent(const std::string& Event, const TMethod& Handler);

    // Whether Press() can press the control (a window-wide key may name only such a one).
    virtual bool Pressable() const { return false; }
    // A press by a key of the form or by assistive technology; the focus does not move.
    // False when nothing was pressed.
    virtual bool Press() { return false; }
    // The window-wide keys that press the control (TFormDesign::Keys), as the design
    // spells them; the form adds them while it is built.
    const std::vector<std::string>& PressKeys() const { return FPressKeys; }
    void AddPressKey(const std::string& Key) { FPressKeys.push_back(Key); }

    // Where the control is in the form's client area now.
    TRect BoundsRect() const;
    // Whether the control can take the input focus at all, and whether it (or a part of
    // it, such as the grid's editor) has it.
    bool CanFocus() const;
    bool Focused() const;
    // Gives the control the focus, as Tab would; nothing when it takes no focus.
    void SetFocus();

protected:
    TControl(const std::string& Name, std::unique_ptr<TControlBackend> Backend);

    [[noreturn]] void BadProperty(const std::string& Name, const std::string& Value) const;

private:
    friend struct TBackendAccess;

    std::unique_ptr<TControlBackend> FBackend;
    std::vector<std::string> FPressKeys;
};

// A text area the user may edit. Tab and Shift+Tab leave it for the next or the previous
// control, as they leave the grid: no tab character is typed into it. A line longer than
// the text area is wide wraps at its edge wherever that falls (Qt), or runs on past it with
// the view following the caret (Windows): the toolkits' wrapping at word boundaries takes
// time with the square of a line's length.
class TMemo : public TControl {
public:
    TMemo(const std::string& Name, TForm& Form);

    void SetProperty(const std::string& Name, const std::string& Value) override;

    void Clear();
    // The whole text, lines ending in "\n" as they were set.
    std::string Text() const;
    // Replaces the whole text in one step: converted once into one buffer and handed over
    // once. Afterwards the cursor and the view are at the start and nothing can be undone.
    void SetText(const std::string& Text);
    // The letters and lines the text area holds, without copying its text.
    TTextSize Size() const;
    // What this text area costs in memory and holds at most, as measured on this toolkit.
    static const TTextAreaCost& Cost();
    // Lines of the text; a final line break opens no further line.
    int LineCount() const;
    std::string Line(int Index) const;

private:
    TMemoBackend& Edit() const;
};

enum class TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

// A text that serves as a button: it never takes the focus. OnClick runs when the left
// button went down and comes up over the control, before OnMouseUp.
//
// Press() is a click without the mouse (a key of the form, the press action of assistive
// technology): OnMouseDown with the left button at the control's middle, OnClick, then
// OnMouseUp, each through the error display, so the control looks pressed for the time of
// the press when the handlers make it so. A press asked for while one runs (from a message
// box of its handlers) is refused.
//
// What OnMouseDown shows is on the screen before anything else of the control runs: where
// the toolkit draws only between its events (the browser), the click, the mouse-up and
// whatever comes after wait, in their order, for the frame that shows it.
//
// To assistive technology it is a push button named by its caption, whose press action
// presses it (soon after the request, from the message loop) and whose key bindings are
// its PressKeys(); it shows as pressed while its border is sunken.
class TStaticText : public TControl {
public:
    TStaticText(const std::string& Name, TForm& Form);

    void SetProperty(const std::string& Name, const std::string& Value) override;
    bool BindEvent(const std::string& Event, const TMethod& Handler) override;
    bool Pressable() const override { return true; }
    bool Press() override;

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

    std::string Caption() const;
    void SetCaption(const std::string& Caption);
    TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TStaticBorderStyle Style);

private:
    friend class TStaticTextBackend;

    TStaticTextBackend& Text() const;
    // A mouse button went down or came up over the control (Inside: within its bounds).
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y, bool Inside);
    // What the toolkit showed is on the screen now: the steps that waited for it run.
    void ScreenShown();

    // Runs Step now, or after the steps before it once what they showed is on the screen.
    void Sequence(std::function<void()> Step);
    // OnMouseDown with its handler, after which the steps wait for the screen if need be.
    void Down(TMouseButton Button, TShiftState Shift, int X, int Y);

    TStaticBorderStyle FBorderStyle = TStaticBorderStyle::sbsNone;
    bool FLeftDown = false;
    bool FPressing = false;
    bool FAwaiting = false;                   // for the screen to show what OnMouseDown did
    std::deque<std::function<void()>> FSteps; // what waits for it
};

class TStatusBar : public TControl {
public:
    TStatusBar(const std::string& Name, TForm& Form);

    void SetProperty(const std::string& Name, const std::string& Value) override;

    int PanelCount() const { return static_cast<int>(FPanelWidths.size()); }
    int PanelWidth(int Index) const;
    std::string PanelText(int Index) const;
    bool AlignedBottom() const { return FAlignBottom; }

private:
    TStatusBarBackend& Bar() const;

    std::vector<int> FPanelWidths;
    bool FAlignBottom = false;
};

} // namespace platform
