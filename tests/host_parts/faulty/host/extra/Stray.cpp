// Fault: a folder no part claims.
#include "engine/base/Log.h"
