// The neutral window layer reaching into a backend.
#include "platform/gui/win32/Win32Backend.h"
