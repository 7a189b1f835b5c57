// A backend's header: its toolkit and the system's header beside it belong here.
#include <commctrl.h>
#include <windows.h>
