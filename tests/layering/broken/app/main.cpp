// The same in the program's entry, which has a layer of its own.
#include <sched.h>
