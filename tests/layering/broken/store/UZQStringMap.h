// A header that needs what its target links PRIVATE.
#include "objects/UZQObjects.h"
