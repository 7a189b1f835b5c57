// An operating-system header above platform/: it is not on the standard library's list.
#include <dirent.h>
#include <vector>
