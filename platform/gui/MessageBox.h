// The message box of the program's own platform: a modal box with a caption, a text, an
// icon and one OK button. Texts are code page 1251.
#pragma once

#include <functional>
#include <string>

namespace platform {

inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr int IDOK = 1;

// Shows Text under Caption in a modal box and waits for OK (on Windows the box is owned by
// the active window, else by the program's hidden one; elsewhere it has no owner).
// Type: MB_ICONERROR gives the error icon, anything else no icon; the box always has the
// one OK button. Returns IDOK. With a hook installed the hook is called instead and its
// result returned.
int MessageBox(const std::string& Text, const std::string& Caption, unsigned Type);

// Stands in for the modal box (tests read the text that would be shown). Gets the same
// arguments as MessageBox. An empty hook restores the real box. Returns the previous hook.
using TMessageBoxHook =
    std::function<int(const std::string& Text, const std::string& Caption, unsigned Type)>;
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook Hook);

} // namespace platform
