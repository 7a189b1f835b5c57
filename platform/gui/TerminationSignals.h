// SIGTERM, SIGINT and SIGHUP end the program the normal way: an open modal box is closed as
// if its OK button had been pressed, and the main form is closed as if by the user, so that
// the forms are destroyed and the library shut down as at every other end.
#pragma once

namespace platform {

// Watches the three signals from now on (the application object must exist; the watch
// lives as long as it). A signal that arrives before the message loop runs is acted on
// when the loop, or any modal box, starts. Returns false when the signals cannot be
// watched; they then keep their default action.
bool CloseOnTerminationSignals();

} // namespace platform
