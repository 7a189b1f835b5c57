// Ending by signal: SIGTERM, SIGINT and SIGHUP are turned into bytes on a pipe, so that the
// message loop learns of them and can end the program the normal way (a signal handler
// itself may do next to nothing).
#pragma once

namespace platform {

// Installs the handlers of the three signals, once per process; later calls change nothing
// and return the same descriptor. Returns the reading end of the pipe, to be watched for
// reading: one byte (the signal number) arrives per signal. Returns -1 when the pipe cannot
// be made; the signals then keep their default action.
int WatchTerminationSignals();

// Empties the pipe without blocking. Returns the last signal number read, 0 when none was
// pending (or the signals are not watched).
int TakeTerminationSignal();

} // namespace platform
