// A backend's header: its toolkit belongs here.
#include <QWidget>
