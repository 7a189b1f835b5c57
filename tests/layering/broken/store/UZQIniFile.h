// A header of the store layer.
#include <string>
