// The program may use the QA driver and the runtime; a folder that is no part is a fault.
#include "DesktopApp.h"
#include "Scene/MainGame.h"
#include "host/qa/QaDriver.h"
#include "host/tools/Helper.h"
