// The toolkit outside platform/gui.
#include <QString>
