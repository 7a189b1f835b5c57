// A base header that includes a header of a layer above its own.
#include "store/UZQStringMap.h"
