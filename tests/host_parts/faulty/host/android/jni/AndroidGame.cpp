// Fault: the phone reaches into the desktop's runtime; its own folder's header is fine.
#include "AndroidGame.h"
#include "host/common/LaunchOptions.h"
