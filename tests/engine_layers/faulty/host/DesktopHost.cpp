// Fixture: the common host reaches its JNI back end.
#include "engine/host/DesktopHost.h"
#include "engine/host/JniHost.h"
