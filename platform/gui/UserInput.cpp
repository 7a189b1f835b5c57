// What the tests' input reads the same way on every backend.
#include "platform/gui/UserInput.h"

#include "platform/gui/Forms.h"

namespace platform::input {

TControl* FocusedControl(const TForm& Form) {
    for (const TControlDesign& Design : Form.Design().Controls)
        if (auto* Control = Form.FindComponent<TControl>(Design.Name);
            Control && Control->Focused())
            return Control;
    return nullptr;
}

} // namespace platform::input
