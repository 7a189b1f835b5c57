// The window layer's seam outside platform/gui.
#include "platform/gui/Backend.h"
