// Fault: the autoplay reaches up into the program that runs it.
#include "host/common/GameRuntime.h"
#include "host/desktop/DesktopApp.h"
