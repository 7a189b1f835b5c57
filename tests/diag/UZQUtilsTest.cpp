#include "diag/UZQUtils.h"
