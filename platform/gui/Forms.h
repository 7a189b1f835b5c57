// A form built from its stored design: the design is data (TFormDesign), the form class
// adds handlers and publishes them by name (FindMethod), and the application object
// creates and destroys it in two phases (see Application.h).
//
// Geometry follows the program's own platform: Left and Top are the outer frame's
// position, Width and Height its outer size, the frame and title bar included, in the
// screen's pixels. The minimum outer size holds for every change of size, and a size read
// back and set again gives the same window.
#pragma once

#include "platform/gui/Classes.h"
#include "platform/gui/Controls.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

enum class TControlKind { ValueListEditor, Memo, StaticText, StatusBar };

// A design entry: a property and its value, or an event and the handler's name. Texts in
// UTF-8.
struct TDesignValue {
    std::string Name;
    std::string Value;
};

// Bounds in pixels inside the form's client area, at 96 dots per inch (a screen of more
// scales them). Anchors keep the distance to the named edges when the form is resized: both
// edges of an axis stretch the control, the far one alone moves it, and with neither it
// keeps its place on that axis. TabOrder < 0: the control takes no focus.
struct TControlDesign {
    std::string Name;
    TControlKind Kind;
    int Left, Top, Width, Height;
    unsigned Anchors;
    int TabOrder;
    std::vector<TDesignValue> Properties; // the control's own, see Controls.h
    std::vector<TDesignValue> Events;     // event name ("OnClick") -> handler name
};

// A key of the whole window: wherever the focus is in the form, the key presses the
// control named (TControl::Press, which must be Pressable) and the focus stays where it
// is, an edited grid cell staying edited and unvalidated. A key is held modifiers, each
// "Ctrl+", "Shift+" or "Alt+", then a key name: "F1" to "F12", "Return" (the keypad's
// Enter too), a capital letter or a digit. Held down, it presses once: the keyboard's
// repeats press nothing. It acts only while the form is the active window, never under a
// message box.
//
// Tab and Shift+Tab, wherever the focus is in the form, move it to the next or the previous
// control in tab order (round at the ends; from no control to the first or the last one).
// A form that is a part of a page (the browser's) goes not round: past the last control
// and before the first, Tab and Shift+Tab leave it for the page's own elements.
struct TFormKey {
    std::string Key;
    std::string Control;
};

// Sizes at 96 dots per inch, like the controls'.
struct TFormDesign {
    std::string Name;
    std::string Caption; // UTF-8
    int Left, Top, Width, Height;
    int ClientWidth, ClientHeight;
    int MinWidth, MinHeight; // outer, 0: none
    std::string FontName;
    int FontHeight;                   // pixels
    bool ScreenCenter;                // centred on the screen when first shown
    std::vector<TDesignValue> Events; // "OnCreate" -> handler name
    std::vector<TFormKey> Keys;
    std::vector<TControlDesign> Controls;
};

class TApplication;
class TFormBackend;

class TForm : public TComponent {
public:
    // Builds the window and its controls from Design (which must outlive the form). A
    // design that names an unknown property, value or key throws std::logic_error.
    explicit TForm(const TFormDesign& Design);
    ~TForm() override;

    // Phase two of creation: runs the OnCreate handler through the error display.
    virtual void AfterConstruction();
    // Phase one of destruction: runs the OnDestroy handler through the error display.
    virtual void BeforeDestruction();

    // Code page 1251.
    std::string Caption() const;
    void SetCaption(const std::string& Caption);

    // The outer frame; sizes are limited by the minimum size as any change of size.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int Value);
    void SetTop(int Value);
    void SetWidth(int Value);
    void SetHeight(int Value);
    void SetBounds(int Left, int Top, int Width, int Height);
    // The area inside the frame, where the controls are.
    int ClientWidth() const;
    int ClientHeight() const;

    // Shows the form (centred on the screen the first time when its design says so) and
    // gives the focus to its first control in tab order.
    void Show();
    bool Visible() const;
    // As if the user closed the window: it hides, and the main form's close ends the
    // message loop.
    void Close();

    // The control of the design called Name, or nullptr when there is none of type T.
    template <class T> T* FindComponent(const std::string& ComponentName) const {
        for (const auto& Control : FControls)
            if (Control->Name() == ComponentName)
                return dynamic_cast<T*>(Control.get());
        return nullptr;
    }

    const TFormDesign& Design() const { return FDesign; }

protected:
    // The handler published under Name; monostate when the class has none. The form base
    // publishes nothing.
    virtual TMethod FindMethod(const std::string& Name);

private:
    friend class TApplication;
    friend class TFormBackend;
    friend struct TBackendAccess;

    void BuildControls();
    void BuildKeys();
    void BindEvents(); // called by the application between construction and AfterConstruction
    // Places the controls for a client area of that size, at Dpi dots per inch.
    void PlaceControls(int ClientWidth, int ClientHeight, int Dpi);
    // The window-wide key of index Index (the design's order) went down; Repeat: the
    // keyboard repeats it while it is held.
    void KeyPressed(std::size_t Index, bool Repeat);
    // Tab (Shift+Tab: Backward) in the form; false when no control takes the focus.
    bool TabPressed(bool Backward);

    const TFormDesign& FDesign;
    std::unique_ptr<TFormBackend> FBackend;
    std::vector<std::unique_ptr<TControl>> FControls; // in the design's order
    std::vector<TControl*> FTabOrder;                 // the controls that take the focus
    std::vector<TControl*> FKeys;                     // what each window-wide key presses
    TNotifyEvent FOnCreate;
    TNotifyEvent FOnDestroy;
    bool FShownOnce = false;
};

} // namespace platform
