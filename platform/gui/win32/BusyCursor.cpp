#include "platform/gui/BusyCursor.h"

#include "platform/gui/win32/Win32Backend.h"

namespace platform {

namespace {

int GBusy = 0;             // how many live
HCURSOR GBefore = nullptr; // the pointer before the first

} // namespace

namespace win32 {

bool Busy() {
    return GBusy > 0;
}

} // namespace win32

TBusyCursor::TBusyCursor() {
    // At once: the step that follows handles no message that would set it.
    if (GBusy++ == 0)
        GBefore = SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514))); // the hourglass
}

TBusyCursor::~TBusyCursor() {
    if (--GBusy == 0)
        SetCursor(GBefore);
}

} // namespace platform
