// The operating system's headers belong to platform/os.
#include <dirent.h>
#include <unistd.h>
