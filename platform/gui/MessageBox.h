// The message box of the program's own platform: a modal box with a caption, a text, an
// icon and one OK button. Texts are code page 1251. The names are the layer's own, not the
// system's macros (MB_OK, IDOK, MessageBox), so this header and <windows.h> go together in
// any order.
#pragma once

#include <functional>
#include <string>

namespace platform {

// The box's kind: mbOk alone, or with mbIconError for the error icon.
inline constexpr unsigned mbOk = 0x00;
inline constexpr unsigned mbIconError = 0x10;
// What the box answers: its OK button was pressed.
inline constexpr int idOk = 1;

// Shows Text under Caption in a modal box and waits for OK (on Windows the box is owned by
// the active window, else by the program's hidden one; elsewhere it has no owner).
// Type: mbIconError gives the error icon, anything else no icon; the box always has the
// one OK button. Returns idOk. With a hook installed the hook is called instead and its
// result returned.
int ShowMessageBox(const std::string& Text, const std::string& Caption, unsigned Type);

// Stands in for the modal box (tests read the text that would be shown). Gets the same
// arguments as ShowMessageBox. An empty hook restores the real box. Returns the previous
// hook.
using TMessageBoxHook =
    std::function<int(const std::string& Text, const std::string& Caption, unsigned Type)>;
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook Hook);

} // namespace platform
