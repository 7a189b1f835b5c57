// Input as the user gives it, for the tests of windows on either backend: keys and mouse
// buttons delivered through the toolkit the way it gets real ones, so that they take the
// same roads (the focus, the window-wide keys, the grid's editor, the message loop).
// Every call returns once the toolkit has handled what it delivered. Only tests link it.
#pragma once

#include "platform/gui/Classes.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class TControl;
class TForm;
} // namespace platform

namespace platform::input {

enum class TKey {
    Return,
    Enter, // the keypad's
    Escape,
    Tab,
    Backspace,
    F2,
    F5,
    Up,
    Down,
    PageUp,
    PageDown,
};

// Presses and releases Key where the focus is, with the modifiers Held (ssShift, ssCtrl,
// ssAlt) down.
void Key(TKey Key, TShiftState Held = 0);
// Holds Key down long enough for Repeats repeats of the keyboard, then releases it.
void KeyHeld(TKey Key, TShiftState Held, int Repeats);
// Types the characters of Text (ASCII) where the focus is, a key press for each.
void Type(const std::string& Text);

// A mouse button pressed, released or both at X, Y inside Control; the control's middle
// when X and Y are negative.
void MousePress(TControl& Control, TMouseButton Button, int X = -1, int Y = -1);
void MouseRelease(TControl& Control, TMouseButton Button, int X = -1, int Y = -1);
void Click(TControl& Control, TMouseButton Button = TMouseButton::mbLeft, int X = -1, int Y = -1);
// Two clicks of the left button in the system's double-click time.
void DoubleClick(TControl& Control, int X, int Y);

// The control of Form that has the focus (it or a part of it), nullptr when none has.
TControl* FocusedControl(const TForm& Form);

// Handles messages until Form is the active window; false when it is not within seconds.
bool WaitForActive(TForm& Form);
// Handles messages until Done() answers true or Seconds have passed; Done()'s last answer.
bool WaitUntil(const std::function<bool()>& Done, double Seconds = 5);
// Runs Step from the message loop, once it next handles messages.
void Later(std::function<void()> Step);
// Another window of the program takes the focus from Form a while and then gives it back,
// as the system's message box does; false when either did not become the active window.
bool TakeTheFocusAWhile(TForm& Form);
// Whether any window of the program is visible on the screen.
bool AnyWindowVisible();
// Whether the program's windows show the busy pointer now.
bool BusyPointer();
// The part of the screen that a form is centred on.
TRect CentringArea();

// What assistive technology (a screen reader) learns of a control.
enum class TRole { PushButton, StatusBar, Other };
struct TAccessibleView {
    TRole Role = TRole::Other;
    std::string Name; // UTF-8
    bool Focusable = false;
    bool Pressed = false;
    int ChildCount = 0;
    std::vector<std::string> Actions;     // what it can be asked to do
    std::vector<std::string> KeyBindings; // the keys that do its action, as shown to the user
    std::string Text; // UTF-8, lines ending in "\n": the text it reads out of a text area
};
TAccessibleView Describe(const TControl& Control);
// Asks the control for its action (a button's press) as assistive technology asks it: the
// answer comes at once, the action from the message loop.
bool DoAction(TControl& Control);

} // namespace platform::input
