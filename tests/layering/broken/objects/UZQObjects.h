// The toolkit outside its backend in platform/gui.
#include <QString>
