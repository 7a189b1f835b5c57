// A header of a layer above, named in angle brackets.
#include <store/UZQIniFile.h>
