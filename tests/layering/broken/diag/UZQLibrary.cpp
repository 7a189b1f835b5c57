// Uses the base without linking it, links the object framework PUBLIC for a source
// alone, and includes a header that is not there.
#include "diag/Missing.h"
#include "diag/UZQUtils.h"
#include "objects/UZQObjects.h"
