// Fault: the shared runtime reaches up into the desktop program.
#pragma once

#include <memory>

#include "host/desktop/DesktopHostServices.h"
