// The operating system outside platform/, in a file that another target builds.
#include <unistd.h>
