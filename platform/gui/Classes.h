// What every form and control of the window layer shares: a component name, the event
// types that a design binds to the handlers of a form class, and a rectangle.
#pragma once

#include <functional>
#include <string>
#include <variant>

namespace platform {

// A named part of a form (the form itself or one of its controls). The name is the one of
// the design and never changes.
class TComponent {
public:
    explicit TComponent(std::string Name) : FName(std::move(Name)) {}
    virtual ~TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& Name() const { return FName; }

private:
    std::string FName;
};

// A rectangle in pixels: a control's inside its form's client area.
struct TRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TRect&) const = default;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Keys and buttons held during a mouse event.
enum TShiftFlag : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
};
using TShiftState = unsigned;

using TNotifyEvent = std::function<void(TComponent* Sender)>;
using TMouseEvent =
    std::function<void(TComponent* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
// Texts in code page 1251. Raising refuses the edit (see TValueListEditor).
using TValidateEvent = std::function<void(TComponent* Sender, int ACol, int ARow,
                                          const std::string& KeyName, const std::string& KeyValue)>;

// A handler as a form class publishes it by name (TForm::FindMethod); monostate: none.
using TMethod = std::variant<std::monostate, TNotifyEvent, TMouseEvent, TValidateEvent>;

} // namespace platform
