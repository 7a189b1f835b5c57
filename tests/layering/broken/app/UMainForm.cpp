// The window program reaching into a backend instead of the neutral window layer.
#include "platform/gui/qt/QtBackend.h"
