#include "platform/gui/TerminationSignals.h"

namespace platform {

bool CloseOnTerminationSignals() {
    // A Windows program of the window subsystem has no console to hear these from; the
    // end of the user's session comes as a message instead (TApplication::SetSessionEndSteps).
    return false;
}

} // namespace platform
