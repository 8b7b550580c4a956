// Fault: another part's header by name alone, through an include path into its folder.
#pragma once

#include "GameRuntime.h"
