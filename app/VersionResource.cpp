// The version block of the program, from the build's one version number.
#include "platform/os/VersionInfo.h"

TARABAR_VERSION_RESOURCE(TARABAR_VERSION_MAJOR, TARABAR_VERSION_MINOR, TARABAR_VERSION_PATCH,
                         TARABAR_VERSION_TWEAK);
