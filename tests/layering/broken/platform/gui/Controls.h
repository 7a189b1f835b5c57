// A toolkit's type in the neutral window layer.
#include <QWidget>
